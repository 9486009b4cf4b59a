#pragma once
// How much of a window's resolution to draw at: when frames stay over their budget the game is
// drawn smaller, down to the design size, and scaled up to the window in one copy; when there is
// room again it goes back up. Sizes in between are the design size moved part of the way toward
// the window's: at the design size itself every picture lands texel for pixel. When frames there
// still leave less room than the sizes aim for, the copy up stops filtering (its cost halves, at
// some smoothness), until there is plenty of room again.

#include <optional>
#include <vector>

#include "engine/math.h"

namespace services {

class DrawScale {
  public:
    // Frames are judged a handful at a time, by their median; very slow ones two at a time,
    // once they have taken this long.
    static constexpr int kFramesJudged = 12;
    static constexpr int kSlowFramesJudged = 2;
    static constexpr double kSlowSeconds = 0.3;

    explicit DrawScale(double budgetSeconds = 1.0 / 60.0);

    // The window's size in pixels.
    void setWindow(engine::Size window);
    // A presented frame's time, drawn at drawnSize(), and the share of its pixels it drew
    // anew (a frame where little moved may redraw only that); true when the size or the
    // copy's filtering changes for the next.
    bool addFrame(double seconds, double redrawn = 1.0);
    // The size to draw at, in pixels: the window's, or smaller (never below the design size,
    // nor above the window).
    engine::Size drawnSize() const;
    // The drawn width's share of the window's, for the statistics.
    double scale() const;
    // Whether the copy of a smaller drawing up to the window is filtered.
    bool filteredCopy() const { return filtered_; }

  private:
    struct Frame {
        double seconds;
        double redrawn;
    };
    engine::Size at(double level) const;
    bool settle(double wantedArea);
    static std::optional<double> medianOf(std::vector<Frame>& frames, double redrawn);

    double budget_;
    engine::Size window_{0, 0};
    // 0: the design size, 1: the window's.
    double level_ = 1.0;
    bool filtered_ = true;
    std::vector<Frame> frames_;
    double framesSeconds_ = 0.0;
};

}  // namespace services
