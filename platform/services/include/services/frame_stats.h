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
};

// "stats Level_1 frames=600 frame_ms_median=1.25 frame_ms_p95=2.5 fill=3.1 draws=14", and
// " scale=0.75" after it in a window.
std::string formatStatsLine(const SceneSummary& summary);

class FrameStats {
  public:
    void addFrame(const std::string& scene, double frameSeconds,
                  const engine::FrameFigures& figures, std::optional<double> scale = {});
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
        // Frame times counted by whole microseconds: as exact as the clock, and as large as
        // their spread, not as the run is long.
        std::map<uint32_t, uint64_t> micros = {};
    };
    static SceneSummary summarise(const Scene& scene);
    std::vector<Scene> scenes_;
};

// One line per scene, flushed.
void printStats(const FrameStats& stats, std::FILE* out);

}  // namespace services
