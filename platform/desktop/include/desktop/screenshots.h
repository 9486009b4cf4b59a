#pragma once
// A run's screenshots: the --screenshot-at ones as their ticks come, the --screenshot one when the
// run ends. Both drivers keep them here so they are taken, written and reported the same way.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/options.h"
#include "services/picture_writer.h"

namespace desktop {

struct DueShot {
    uint64_t tick;
    std::string path;
};

// The --screenshot-at shots in the order they fall due.
std::vector<DueShot> shotsInOrder(const Options& options);

class Screenshots {
  public:
    // Draws the frame of the moment and hands it to pictures().save with `path`.
    using Take = std::function<void(const std::string& path)>;

    // Pictures are encoded with `codec` and written by `write` behind the game.
    Screenshots(const Options& options, engine::ImageCodec* codec,
                services::PictureWriter::Write write);

    // Whether a --screenshot-at shot falls due by `tick`.
    bool isDueBy(uint64_t tick) const { return next_ < due_.size() && due_[next_].tick <= tick; }
    // Takes, in order, every --screenshot-at shot due by `tick`.
    void takeDue(uint64_t tick, const Take& take);
    // The run is over: names the shots that never fell due, takes the --screenshot one and waits
    // until everything is written. False when a picture could not be saved. Each trouble is one
    // line on stderr.
    bool finish(const Take& take);

    services::PictureWriter& pictures() { return pictures_; }

  private:
    std::vector<DueShot> due_;
    size_t next_ = 0;
    std::optional<std::string> atExit_;
    services::PictureWriter pictures_;
};

}  // namespace desktop
