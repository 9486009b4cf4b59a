/*
 * Gathers frame figures for each scene and turns them into one text line per scene. addFrame and
 * addClock both reach their record through sceneNamed, which adds it on first use, so scenes come
 * out in the order they were first seen. Frame times are kept as counts per whole microsecond
 * rather than as a list of frames. Averages, percentiles and the clock ratio are worked out in
 * summarise, when a summary is asked for.
 */
#include "services/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace services {
namespace {

// Up to three decimals, without trailing zeros: "1.25", "3", "0.004".
std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string s = text;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    // The fixed format always leaves a point, so stripping zeros stops there: "100.000" becomes
    // "100." and then "100".
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // A tiny negative such as -0.0001 prints as "-0.000" and is stripped to "-0".
    return s == "-0" ? "0" : s;
}

// The smallest time at or above the given share of frames.
double percentileMs(const std::map<uint32_t, uint64_t>& micros, uint64_t frames, double share) {
    // The rank counts from 1: of 10 frames, share 0.5 asks for the 5th fastest and 0.95 for
    // ceil(9.5), the 10th. The map is ordered by time, so adding up its counts finds that frame.
    const auto rank = std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(share * frames)));
    uint64_t seen = 0;
    for (const auto& [us, count] : micros) {
        seen += count;
        if (seen >= rank)
            return us / 1000.0;
    }
    return 0.0;
}

}  // namespace

std::string formatStatsLine(const SceneSummary& s) {
    return "stats " + s.scene + " frames=" + std::to_string(s.frames) +
           " frame_ms_median=" + number(s.frameMsMedian) + " frame_ms_p95=" + number(s.frameMsP95) +
           " fill=" + number(s.fill) + " draws=" + number(s.draws) +
           (s.scale ? " scale=" + number(*s.scale) : "") +
           (s.clock ? " clock=" + number(*s.clock) : "");
}

FrameStats::Scene& FrameStats::sceneNamed(const std::string& scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const Scene& s) { return s.name == scene; });
    if (it == scenes_.end()) {
        scenes_.push_back(Scene{.name = scene});
        it = scenes_.end() - 1;
    }
    return *it;
}

void FrameStats::addClock(const std::string& scene, double gameSeconds, double wallSeconds) {
    Scene& s = sceneNamed(scene);
    s.gameSeconds += gameSeconds;
    s.wallSeconds += wallSeconds;
}

void FrameStats::addFrame(const std::string& scene, double frameSeconds,
                          const engine::FrameFigures& figures, std::optional<double> scale) {
    const auto it = &sceneNamed(scene);
    ++it->frames;
    it->fill += figures.fill;
    it->draws += figures.draws;
    if (scale) {
        it->scales += *scale;
        // Counted apart from frames, so that frames without a scale don't pull the average down.
        ++it->scaled;
    }
    // Becomes the map key: 16.6667 ms is counted under 16667. The clamp keeps it within uint32_t,
    // and a negative time counts as 0.
    const double us = std::clamp(std::round(frameSeconds * 1e6), 0.0, 4e9);
    ++it->micros[static_cast<uint32_t>(us)];
}

SceneSummary FrameStats::summarise(const Scene& s) {
    SceneSummary out;
    out.scene = s.name;
    out.frames = s.frames;
    // A scene known only through addClock has no frames; leaving here avoids dividing by zero and
    // leaves its clock unset too.
    if (s.frames == 0)
        return out;
    const auto n = static_cast<double>(s.frames);
    out.frameMsMedian = percentileMs(s.micros, s.frames, 0.5);
    out.frameMsP95 = percentileMs(s.micros, s.frames, 0.95);
    out.fill = s.fill / n;
    out.draws = s.draws / n;
    if (s.scaled > 0)
        out.scale = s.scales / static_cast<double>(s.scaled);
    if (s.wallSeconds > 0.0)
        out.clock = s.gameSeconds / s.wallSeconds;
    return out;
}

std::vector<SceneSummary> FrameStats::summaries() const {
    std::vector<SceneSummary> out;
    for (const Scene& s : scenes_)
        out.push_back(summarise(s));
    return out;
}

std::optional<SceneSummary> FrameStats::summaryOf(const std::string& scene) const {
    for (const Scene& s : scenes_) {
        if (s.name == scene)
            return summarise(s);
    }
    return std::nullopt;
}

void printStats(const FrameStats& stats, std::FILE* out) {
    for (const auto& summary : stats.summaries())
        std::fprintf(out, "%s\n", formatStatsLine(summary).c_str());
    std::fflush(out);
}

}  // namespace services
