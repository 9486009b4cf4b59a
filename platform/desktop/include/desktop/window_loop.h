#pragma once
// The game in a window, in real time: events in, whole 1/60 s steps on a fixed-step clock,
// one presented frame per pass.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/options.h"
#include "desktop/screenshots.h"
#include "desktop/stats_readout.h"
#include "engine/director.h"
#include "sdl/window.h"
#include "services/draw_scale.h"
#include "services/frame_stats.h"
#include "services/script_player.h"

namespace desktop {

class WindowLoop : public services::ScriptTarget {
  public:
    // Runs before every tick (1/60 s of wall time, counted from launch, background included);
    // returning false ends the run with exit code 0.
    using TickHook = std::function<bool(WindowLoop&)>;

    // Uses --run-for, --screenshot, --screenshot-at and --banner.
    WindowLoop(sdl::Window& window, engine::Director& director, const Options& options);
    ~WindowLoop() override;
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Gives the director a view with the window's frame (unless it has one), launches `app`,
    // and runs until the window closes, the hook says stop or --run-for seconds of ticks have
    // passed. Returns the exit code.
    int run(engine::Application& app, const TickHook& beforeTick = {});

    // --- for the tick hook, during run() ---
    engine::Director& director() { return director_; }
    uint64_t ticks() const override { return ticks_; }
    engine::Vec2 designToView(engine::Vec2 designPoint) const override;
    // Input as a finger would give it: view coordinates, frame pixels, y down. Dropped while in
    // the background.
    void queueTouch(engine::InputKind kind, engine::Vec2 viewPoint) override;
    void queueKey(engine::InputKind kind, int code) override;
    void enterBackground() override;
    void enterForeground() override;
    bool isInBackground() const { return background_; }
    // Ends the run after the current tick, like closing the window.
    void close() { quit_ = true; }
    // Every presented frame so far, by scene.
    const services::FrameStats& stats() const { return stats_; }
    // The frames so far are forgotten (a measurement starts here).
    void forgetFrames() { stats_ = {}; }
    // The F3 readout of the running scene's figures.
    void toggleReadout();
    bool isReadoutShown() const { return readout_ != nullptr; }

  private:
    class Events;
    // Runs the steps due this pass; true when the last one drew a frame to present.
    bool runSteps(int due, const TickHook& beforeTick);
    void saveScreenshot(const std::string& path);
    void present();
    void chooseDrawnSize(int due);
    void recordFrame(double seconds);
    // Logs the game time lost in a scene once it has ended (or the run has).
    void noteLostTime(double droppedSeconds, bool runEnded = false);

    sdl::Window& window_;
    engine::Director& director_;
    const Options& options_;
    std::unique_ptr<Events> events_;
    std::unique_ptr<StatsReadout> readout_;
    Screenshots screenshots_;
    std::unique_ptr<engine::Renderer> captureRenderer_;  // when the window's can't be read
    bool readBackFailed_ = false;
    // Steps taken and real time passed since the last presented frame (for clock=).
    uint64_t stepsSinceFrame_ = 0;
    double wallSinceFrame_ = 0.0;
    services::FrameStats stats_;
    // How much of the window's resolution frames are drawn at.
    services::DrawScale drawScale_;
    engine::Application* app_ = nullptr;
    uint64_t ticks_ = 0;
    uint64_t endTick_ = 0;
    bool quit_ = false;
    bool background_ = false;
    std::string lossScene_;
    double droppedBefore_ = 0.0;
};

// What a run in a window brings to it, stage by stage.
class WindowedGame {
  public:
    virtual ~WindowedGame() = default;
    // The window is open and the director not made yet: the rest of the services may come now.
    virtual void windowOpened(sdl::Window&, engine::Services&) {}
    // The director and the loop are made: the application to launch.
    virtual engine::Application& launch(WindowLoop& loop) = 0;
    // Before every tick; false ends the run with exit code 0.
    virtual bool beforeTick(WindowLoop&) { return true; }
    // The run is over; the loop and the director are still there.
    virtual void ended(WindowLoop&) {}
};

// Opens the window (without one: the reason in one line on stderr, exit code 1), makes the
// director over `services` with the window's renderers (no audio under --mute) and runs `game`
// in the loop. Returns the exit code.
int runInWindow(const Options& options, engine::Services services, WindowedGame& game);

}  // namespace desktop
