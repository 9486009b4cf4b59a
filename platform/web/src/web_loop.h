#pragma once
// The game in a page: the browser's animation frame pays wall time into the same fixed-step
// clock as a window's loop, and every frame presents the last step's picture.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/director.h"
#include "sdl/window.h"
#include "services/fixed_step_clock.h"
#include "services/frame_stats.h"
#include "services/script_player.h"

namespace web {

struct LoopOptions {
    // Stops stepping after this many ticks (0: never), then prints the figures if asked.
    uint64_t runForTicks = 0;
    bool stats = false;
    // Steps per animation frame regardless of the wall clock (0: real time); scripted runs in
    // tests go faster so.
    int fixedStepsPerFrame = 0;
    // Runs before every tick; the input script plays here.
    std::function<void()> beforeTick;
    // Runs once per animation frame, before its steps (sound waits for the first gesture).
    std::function<void()> beforeFrame;
};

class WebLoop : public services::ScriptTarget {
  public:
    WebLoop(sdl::Window& window, engine::Director& director, LoopOptions options);
    ~WebLoop() override;
    WebLoop(const WebLoop&) = delete;
    WebLoop& operator=(const WebLoop&) = delete;

    // Launches `app` and hands the loop to the browser: returns at once, the frames follow.
    bool start(engine::Application& app);

    uint64_t ticks() const override { return ticks_; }
    engine::Vec2 designToView(engine::Vec2 designPoint) const override;
    void queueTouch(engine::InputKind kind, engine::Vec2 viewPoint) override;
    void queueKey(engine::InputKind kind, int code) override;
    void enterBackground() override;
    void enterForeground() override;
    bool isInBackground() const { return background_; }
    engine::Director& director() { return director_; }

  private:
    class Events;
    // One animation frame; false ends the loop.
    bool frame(double nowMs);
    void fitToPage();
    void finish();

    sdl::Window& window_;
    engine::Director& director_;
    LoopOptions options_;
    std::unique_ptr<Events> events_;
    services::FixedStepClock clock_;
    services::FrameStats stats_;
    engine::Application* app_ = nullptr;
    uint64_t ticks_ = 0;
    double lastMs_ = -1.0;
    bool background_ = false;
    bool shown_ = false;
};

}  // namespace web
