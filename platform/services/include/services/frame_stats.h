#pragma once
// Frame statistics per scene, for --stats and the window's F3 readout: how long frames took
// (median and 95th percentile), how many screens of pixels they covered and how many draw
// submissions they made, on average.

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/renderer.h"

namespace services {

struct SceneSummary {
    std::string scene;
    uint64_t frames = 0;
    double frameMsMedian = 0.0;
    double frameMsP95 = 0.0;
    double fill = 0.0;
    double draws = 0.0;
    // The mean share of the window's width and height drawn (a window that draws smaller when
    // frames run long); unset where frames have no window.
    std::optional<double> scale;
    // Game seconds per wall second while the scene ran in a window (1 keeps up with real time);
    // unset without a wall clock.
    std::optional<double> clock;
};

// "stats Level_1 frames=600 frame_ms_median=1.25 frame_ms_p95=2.5 fill=3.1 draws=14", and
// " scale=0.75 clock=1" after it in a window.
std::string formatStatsLine(const SceneSummary& summary);

class FrameStats {
  public:
    void addFrame(const std::string& scene, double frameSeconds,
                  const engine::FrameFigures& figures, std::optional<double> scale = {});
    // `gameSeconds` stepped in `wallSeconds` of real time.
    void addClock(const std::string& scene, double gameSeconds, double wallSeconds);
    // In the order the scenes first ran.
    std::vector<SceneSummary> summaries() const;
    std::optional<SceneSummary> summaryOf(const std::string& scene) const;

  private:
    struct Scene {
        std::string name;
        uint64_t frames = 0;
        double fill = 0.0;
        double draws = 0.0;
        double scales = 0.0;
        uint64_t scaled = 0;  // frames that said their scale
        double gameSeconds = 0.0;
        double wallSeconds = 0.0;
        // Frame times counted by whole microseconds: as exact as the clock, and as large as
        // their spread, not as the run is long.
        std::map<uint32_t, uint64_t> micros = {};
    };
    static SceneSummary summarise(const Scene& scene);
    Scene& sceneNamed(const std::string& scene);
    std::vector<Scene> scenes_;
};

// One line per scene, flushed.
void printStats(const FrameStats& stats, std::FILE* out);

}  // namespace services
