#pragma once
// Plays an input script into a headless platform, on its clock.

#include <cstdint>
#include <vector>

#include "desktop/input_script.h"
#include "headless/headless_platform.h"

namespace headless {

class ScriptPlayer {
  public:
    ScriptPlayer(desktop::InputScript script, HeadlessPlatform& platform);
    // Injects every event due by the platform's clock; call before each step. A point is
    // converted to view coordinates of the frame at the moment it is injected.
    void injectDue();
    bool isFinished() const;

    // The step at which an event written for `seconds` is injected.
    static uint64_t dueTick(double seconds);

  private:
    struct PendingUp {
        uint64_t tick;
        engine::Vec2 viewPoint;
    };
    void inject(const desktop::ScriptEvent& event);

    desktop::InputScript script_;
    HeadlessPlatform& platform_;
    size_t next_ = 0;
    std::vector<PendingUp> pendingUps_;
};

}  // namespace headless
