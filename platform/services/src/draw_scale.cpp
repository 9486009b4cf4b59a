#include "services/draw_scale.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"

namespace services {
namespace {

// A frame's cost is mostly its pixels. Down aims below the budget and up waits for plenty of
// room, so one change doesn't undo the last. Frames close to the budget go down too: part of a
// frame's cost doesn't shrink with its pixels, so a step down may land short of its aim.
constexpr double kDownAbove = 0.9;
constexpr double kDownTo = 0.8;
constexpr double kUpBelow = 0.5;
constexpr double kUpAtMost = 1.5;  // in pixels per step up
constexpr double kMostlyRedrawn = 0.5;
// Levels come in sixteenths: a drawing target is not remade for every small change.
constexpr double kQuantum = 1.0 / 16.0;

}  // namespace

DrawScale::DrawScale(double budgetSeconds) : budget_(budgetSeconds) {}

void DrawScale::setWindow(engine::Size window) {
    window_ = window;
}

engine::Size DrawScale::at(double level) const {
    const float smallestW = std::min(engine::kDesignWidth, window_.width);
    const float smallestH = std::min(engine::kDesignHeight, window_.height);
    const auto t = static_cast<float>(level);
    return {std::round(smallestW + t * (window_.width - smallestW)),
            std::round(smallestH + t * (window_.height - smallestH))};
}

engine::Size DrawScale::drawnSize() const {
    return at(level_);
}

double DrawScale::scale() const {
    return window_.width > 0 ? drawnSize().width / window_.width : 1.0;
}

// The median frame time of `frames` (reordered), of those that redrew at least `redrawn` of
// their pixels; nullopt when fewer than half of them did.
std::optional<double> DrawScale::medianOf(std::vector<Frame>& frames, double redrawn) {
    const auto kept = std::partition(frames.begin(), frames.end(),
                                     [redrawn](const Frame& f) { return f.redrawn >= redrawn; });
    const auto count = kept - frames.begin();
    if (count == 0 || 2 * count < static_cast<std::ptrdiff_t>(frames.size()))
        return std::nullopt;
    std::nth_element(frames.begin(), frames.begin() + count / 2, kept,
                     [](const Frame& a, const Frame& b) { return a.seconds < b.seconds; });
    return std::max(1e-6, frames[static_cast<size_t>(count / 2)].seconds);
}

bool DrawScale::addFrame(double seconds, double redrawn) {
    frames_.push_back({seconds, redrawn});
    framesSeconds_ += seconds;
    const auto count = static_cast<int>(frames_.size());
    // Very slow frames are judged sooner: a dozen of them would be seconds of slow motion.
    if (count < kFramesJudged && !(count >= kSlowFramesJudged && framesSeconds_ >= kSlowSeconds))
        return false;
    std::vector<Frame> judged;
    judged.swap(frames_);
    framesSeconds_ = 0.0;
    const double median = *medianOf(judged, 0.0);
    const engine::Size now = drawnSize();
    const double area = static_cast<double>(now.width) * now.height;
    if (median > kDownAbove * budget_ && settle(area * kDownTo * budget_ / median))
        return true;
    // As small as it goes and still short of the room aimed for: the copy up goes unfiltered.
    if (median > kDownTo * budget_ && level_ == 0.0 && filtered_) {
        filtered_ = false;
        return true;
    }
    if (median > kDownTo * budget_)
        return false;
    // Room shows in frames that drew most of their pixels: one where nothing moved costs
    // next to nothing at any size, and says nothing of the next.
    const std::optional<double> drawing = medianOf(judged, kMostlyRedrawn);
    if (drawing && *drawing < kUpBelow * budget_ && (level_ < 1.0 || !filtered_)) {
        const bool refiltered = !filtered_;
        filtered_ = true;
        return settle(area * std::min(kUpAtMost, kDownTo * budget_ / *drawing)) || refiltered;
    }
    return false;
}

// The largest level on the grid whose area is at most the one wanted (the smallest level when
// none is).
bool DrawScale::settle(double wantedArea) {
    double next = 0.0;
    for (double level = 1.0; level > 0.0; level -= kQuantum) {
        const engine::Size size = at(level);
        if (static_cast<double>(size.width) * size.height <= wantedArea) {
            next = level;
            break;
        }
    }
    if (next == level_)
        return false;
    level_ = next;
    return true;
}

}  // namespace services
