#include "changed_area.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sdl {
namespace {

// Changes are gathered on tiles this wide; all boxes are drawn in one pass, so many small ones
// cost little more than their pixels.
constexpr int kTile = 16;
// More than this many boxes, or more than this share of the target, and it is drawn whole.
constexpr size_t kMostBoxes = 128;
constexpr double kMostShare = 0.6;
// Triangles that went or came are found this far ahead, by this many matching after them.
constexpr size_t kLookAhead = 32;
constexpr size_t kInStep = 2;

class Tiles {
  public:
    Tiles(int width, int height)
        : columns_((width + kTile - 1) / kTile),
          rows_((height + kTile - 1) / kTile),
          marked_(size_t(columns_) * rows_, 0) {}

    void mark(const PixelRect& r) {
        if (r.width() <= 0 || r.height() <= 0)
            return;
        for (int y = r.top / kTile; y <= (r.bottom - 1) / kTile; ++y)
            std::fill_n(marked_.begin() + y * columns_ + r.left / kTile,
                        (r.right - 1) / kTile - r.left / kTile + 1, 1);
    }

    // Runs of marked tiles row by row; a run under one of the same span above lengthens it.
    std::vector<PixelRect> boxes(int width, int height) const {
        std::vector<PixelRect> boxes;
        std::vector<size_t> open;  // boxes that reach the row above
        std::vector<size_t> stillOpen;
        for (int y = 0; y < rows_; ++y) {
            stillOpen.clear();
            for (int x = 0; x < columns_;) {
                if (!marked_[size_t(y) * columns_ + x]) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < columns_ && marked_[size_t(y) * columns_ + x])
                    ++x;
                const PixelRect span{start * kTile, y * kTile, std::min(x * kTile, width),
                                     std::min((y + 1) * kTile, height)};
                const auto above = std::find_if(open.begin(), open.end(), [&](size_t i) {
                    return boxes[i].left == span.left && boxes[i].right == span.right;
                });
                if (above != open.end()) {
                    boxes[*above].bottom = span.bottom;
                    stillOpen.push_back(*above);
                } else {
                    boxes.push_back(span);
                    stillOpen.push_back(boxes.size() - 1);
                }
            }
            open.swap(stillOpen);
        }
        return boxes;
    }

  private:
    int columns_;
    int rows_;
    std::vector<uint8_t> marked_;
};

}  // namespace

static_assert(sizeof(SDL_Vertex) == 2 * sizeof(SDL_FPoint) + sizeof(SDL_Color),
              "compared byte for byte: no padding");

bool DrawnTriangle::sameDrawing(const DrawnTriangle& other) const {
    // SDL_Vertex is floats and bytes without padding: equal bytes draw alike.
    return sameState(other) && std::memcmp(corners.data(), other.corners.data(),
                                           sizeof(SDL_Vertex) * corners.size()) == 0;
}

PixelRect reachOf(const DrawnTriangle& triangle, int width, int height) {
    float x0 = triangle.corners[0].position.x;
    float x1 = x0;
    float y0 = triangle.corners[0].position.y;
    float y1 = y0;
    for (const SDL_Vertex& v : triangle.corners) {
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y))
            return {0, 0, width, height};
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    // Clamped as floats first: a far-off corner must not overflow an int.
    const auto clampTo = [](float at, int most) {
        return static_cast<int>(std::clamp(at, 0.0f, static_cast<float>(most)));
    };
    const PixelRect reach{
        clampTo(std::floor(x0) - 1.0f, width), clampTo(std::floor(y0) - 1.0f, height),
        clampTo(std::ceil(x1) + 1.0f, width), clampTo(std::ceil(y1) + 1.0f, height)};
    if (reach.width() <= 0 || reach.height() <= 0)
        return {};
    return reach;
}

namespace {

// The point of a-b where its `axis` coordinate is `at`, the rest in proportion.
SDL_Vertex crossing(const SDL_Vertex& a, const SDL_Vertex& b, int axis, float at) {
    const float from = axis == 0 ? a.position.x : a.position.y;
    const float to = axis == 0 ? b.position.x : b.position.y;
    const float s = (at - from) / (to - from);
    const auto lerp = [s](float p, float q) { return p + (q - p) * s; };
    const auto lerpByte = [s](uint8_t p, uint8_t q) {
        return p == q ? p : static_cast<uint8_t>(std::lround(p + (float(q) - float(p)) * s));
    };
    SDL_Vertex v;
    v.position = {axis == 0 ? at : lerp(a.position.x, b.position.x),
                  axis == 1 ? at : lerp(a.position.y, b.position.y)};
    v.color = {lerpByte(a.color.r, b.color.r), lerpByte(a.color.g, b.color.g),
               lerpByte(a.color.b, b.color.b), lerpByte(a.color.a, b.color.a)};
    v.tex_coord = {lerp(a.tex_coord.x, b.tex_coord.x), lerp(a.tex_coord.y, b.tex_coord.y)};
    return v;
}

}  // namespace

ClippedPolygon clipToBox(const DrawnTriangle& triangle, const PixelRect& box) {
    ClippedPolygon polygon;
    std::copy(triangle.corners.begin(), triangle.corners.end(), polygon.corners.begin());
    polygon.count = 3;
    // One side of the box at a time: axis, edge, and whether inside is below it.
    struct Side {
        int axis;
        float at;
        bool keepsBelow;
    };
    const std::array<Side, 4> sides{{{0, float(box.left), false},
                                     {0, float(box.right), true},
                                     {1, float(box.top), false},
                                     {1, float(box.bottom), true}}};
    for (const Side& side : sides) {
        const auto inside = [&](const SDL_Vertex& v) {
            const float c = side.axis == 0 ? v.position.x : v.position.y;
            return side.keepsBelow ? c <= side.at : c >= side.at;
        };
        const bool allInside =
            std::all_of(polygon.corners.begin(), polygon.corners.begin() + polygon.count, inside);
        if (allInside)
            continue;  // uncut: the triangle's own corners stay exact
        ClippedPolygon kept;
        for (int i = 0; i < polygon.count; ++i) {
            const SDL_Vertex& a = polygon.corners[size_t(i)];
            const SDL_Vertex& b = polygon.corners[size_t((i + 1) % polygon.count)];
            if (inside(a))
                kept.corners[size_t(kept.count++)] = a;
            if (inside(a) != inside(b))
                kept.corners[size_t(kept.count++)] = crossing(a, b, side.axis, side.at);
        }
        polygon = kept;
        if (polygon.count < 3)
            return {};
    }
    return polygon;
}

std::optional<std::vector<PixelRect>> changedParts(std::span<const DrawnTriangle> was,
                                                   std::span<const DrawnTriangle> now, int width,
                                                   int height) {
    if (width <= 0 || height <= 0)
        return std::vector<PixelRect>{};
    size_t first = 0;
    while (first < was.size() && first < now.size() && was[first].sameDrawing(now[first]))
        ++first;
    size_t wasEnd = was.size();
    size_t nowEnd = now.size();
    while (wasEnd > first && nowEnd > first && was[wasEnd - 1].sameDrawing(now[nowEnd - 1])) {
        --wasEnd;
        --nowEnd;
    }
    Tiles tiles(width, height);
    const auto alike = [&](size_t i, size_t j) {
        return i < wasEnd && j < nowEnd && was[i].sameDrawing(now[j]);
    };
    // Back in step after triangles went or came: the next few match again.
    const auto inStepAt = [&](size_t i, size_t j) {
        for (size_t k = 0; k < kInStep; ++k) {
            if (!alike(i + k, j + k))
                return false;
        }
        return true;
    };
    size_t i = first;
    size_t j = first;
    while (i < wasEnd && j < nowEnd) {
        if (alike(i, j)) {
            ++i;
            ++j;
            continue;
        }
        size_t gone = 0;
        size_t came = 0;
        for (size_t d = 1; d <= kLookAhead && gone == 0 && came == 0; ++d) {
            if (inStepAt(i + d, j))
                gone = d;
            else if (inStepAt(i, j + d))
                came = d;
        }
        for (; gone > 0; --gone)
            tiles.mark(reachOf(was[i++], width, height));
        for (; came > 0; --came)
            tiles.mark(reachOf(now[j++], width, height));
        if (!alike(i, j)) {  // one drawn in place of the other
            tiles.mark(reachOf(was[i++], width, height));
            tiles.mark(reachOf(now[j++], width, height));
        }
    }
    for (; i < wasEnd; ++i)
        tiles.mark(reachOf(was[i], width, height));
    for (; j < nowEnd; ++j)
        tiles.mark(reachOf(now[j], width, height));
    std::vector<PixelRect> boxes = tiles.boxes(width, height);
    if (boxes.size() > kMostBoxes || areaOf(boxes) > kMostShare * double(width) * height)
        return std::nullopt;
    return boxes;
}

}  // namespace sdl

namespace sdl {

double areaOf(std::span<const PixelRect> boxes) {
    double area = 0.0;
    for (const PixelRect& b : boxes)
        area += double(b.width()) * b.height();
    return area;
}

// Output pixel x samples the target at (x + 0.5) / scale, filtered from the texels either side
// of that: a texel changed reaches the pixels within half a texel of it, and one more for
// rounding.
std::vector<PixelRect> partsOnOutput(std::span<const PixelRect> parts, int fromWidth,
                                     int fromHeight, int toWidth, int toHeight) {
    const double sx = fromWidth > 0 ? double(toWidth) / fromWidth : 1.0;
    const double sy = fromHeight > 0 ? double(toHeight) / fromHeight : 1.0;
    const auto low = [](int texel, double scale) {
        return int(std::floor((texel - 0.5) * scale - 0.5)) - 1;
    };
    const auto high = [](int texel, double scale) {
        return int(std::ceil((texel + 0.5) * scale - 0.5)) + 1;
    };
    std::vector<PixelRect> out;
    out.reserve(parts.size());
    for (const PixelRect& p : parts) {
        const PixelRect widened{std::max(0, low(p.left, sx)), std::max(0, low(p.top, sy)),
                                std::min(toWidth, high(p.right, sx)),
                                std::min(toHeight, high(p.bottom, sy))};
        if (widened.width() > 0 && widened.height() > 0)
            out.push_back(widened);
    }
    return out;
}

}  // namespace sdl
