/*
 * Runs the game in a window at a fixed step. Each round of the loop pumps window events, asks the
 * clock how many steps are due, takes them, and presents at most one frame for the lot. Time is
 * counted in ticks, which go on while the game is in the background, so recordings, screenshots
 * and the end of the run share one count. Touches and keys pass through the loop to be recorded
 * before the dispatcher gets them. At the end runInWindow ties window, services, director and game
 * together in the order they depend on each other.
 */
#include "desktop/window_loop.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/log.h"
#include "engine/texture_cache.h"
#include "sdl/factories.h"
#include "sdl/loop_listener.h"
#include "services/banner_strip.h"
#include "services/fixed_step_clock.h"
#include "services/run_ticks.h"

namespace desktop {
namespace {

using WallClock = std::chrono::steady_clock;

double secondsBetween(WallClock::time_point from, WallClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Screenshot paths come from the command line: relative ones start at the working folder, as in
// headless runs (the file system would put them in the writable folder).
bool writeFile(const engine::Services& services, const std::string& path,
               const std::vector<uint8_t>& bytes) {
    // Without a file system the stream opens the path itself, and a relative one again starts at
    // the working folder.
    if (services.files != nullptr) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
        return !ec && services.files->writeFileAtomically(absolute.string(), bytes);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

// The window's events, turned into the game's input and lifecycle.
class WindowLoop::Events : public sdl::LoopListener<WindowLoop> {
  public:
    using LoopListener::LoopListener;
    void closeRequested() override { loop_.quit_ = true; }
    void statsKey() override { loop_.toggleReadout(); }
};

// The picture writer's function keeps a reference to the director's services, so the director has
// to outlive the loop; runInWindow declares it first for that.
WindowLoop::WindowLoop(sdl::Window& window, engine::Director& director, const Options& options)
    : window_(window),
      director_(director),
      options_(options),
      events_(std::make_unique<Events>(*this)),
      screenshots_(options, director.getServices().images,
                   [&services = director.getServices()](const std::string& path,
                                                        const std::vector<uint8_t>& bytes) {
                       return writeFile(services, path, bytes);
                   }) {}

WindowLoop::~WindowLoop() = default;

// The readout exists only while it is shown; present() tests the pointer.
void WindowLoop::toggleReadout() {
    if (readout_ != nullptr) {
        readout_.reset();
    } else {
        readout_ = std::make_unique<StatsReadout>();
    }
}

engine::Vec2 WindowLoop::designToView(engine::Vec2 designPoint) const {
    return director_.getOpenGLView()->designToView(designPoint);
}

// The recording gets the point in design coordinates, which don't depend on the window's size,
// stamped with the ticks counted so far; the dispatcher gets it in view coordinates. In the
// background the touch is dropped and not recorded either.
void WindowLoop::queueTouch(engine::InputKind kind, engine::Vec2 viewPoint) {
    if (background_)
        return;
    if (auto* recording = recorder())
        recording->touch(ticks_, kind, director_.getOpenGLView()->viewToDesign(viewPoint));
    director_.getEventDispatcher().queue(engine::InputEvent{kind, 0, viewPoint, {}});
}

void WindowLoop::queueKey(engine::InputKind kind, int code) {
    if (background_)
        return;
    if (auto* recording = recorder())
        recording->key(ticks_, kind, code);
    director_.getEventDispatcher().queue(
        engine::InputEvent{kind, 0, {}, static_cast<engine::KeyCode>(code)});
}

// A second call changes nothing, so the app hears of each change once. A press still held is
// cancelled first: queueTouch drops what comes after background_ is set, and the game would be
// left with a touch that never ends.
void WindowLoop::enterBackground() {
    if (background_)
        return;
    // Before the gate to the queue closes.
    if (window_.releasePress())
        queueTouch(engine::InputKind::TOUCH_CANCEL, {});
    if (auto* recording = recorder())
        recording->background(ticks_);
    background_ = true;
    if (app_ != nullptr)
        app_->applicationDidEnterBackground();
}

void WindowLoop::enterForeground() {
    if (!background_)
        return;
    if (auto* recording = recorder())
        recording->foreground(ticks_);
    background_ = false;
    if (app_ != nullptr)
        app_->applicationWillEnterForeground();
}

// Returns 1 when the app fails to launch or a screenshot could not be saved, otherwise 0. The app
// has to stay alive for the whole call, since the lifecycle events reach it through app_.
int WindowLoop::run(engine::Application& app, const TickHook& beforeTick) {
    app_ = &app;
    ticks_ = 0;
    if (director_.getOpenGLView() == nullptr)
        director_.setOpenGLView(engine::GLView::create("Quenbrook"));
    // The view needs its size before the app launches, so that the launch code can already lay out
    // against it.
    director_.getOpenGLView()->setFrameSize(window_.frameSize());
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching())
        return 1;
    window_.setTitle(director_.getOpenGLView()->getViewName());
    window_.show();

    // Without a time limit the end tick is the largest count there is, so the run goes on until it
    // is told to quit.
    endTick_ = options_.runFor ? services::dueTick(*options_.runFor) : UINT64_MAX;

    services::FixedStepClock clock(engine::kStepSeconds);
    auto last = WallClock::now();
    while (!quit_ && ticks_ < endTick_) {
        // Taken before the events are pumped. An event may change the state in this same round, so
        // runSteps checks it again before each step.
        const bool idle = background_ || director_.isAnimationStopped();
        if (idle)
            window_.finishPresent();
        // Nothing to draw: sleep until an event or the next tick.
        window_.pumpEvents(*events_, idle ? clock.untilNextStep() : 0.0);
        // Closing the window ends the run here, before another step is taken.
        if (quit_)
            break;
        const auto now = WallClock::now();
        const double elapsed = secondsBetween(last, now);
        // The clock advances while idle too, which keeps ticks and the script going in the
        // background. Zero means no step is due yet.
        const int due = clock.advance(elapsed);
        last = now;
        // Idle time is left out, since no game time passes to set against it in the statistics.
        if (!idle)
            wallSinceFrame_ += elapsed;
        if (due == 0) {
            if (!idle) {
                window_.finishPresent();
                // The floor of 1 ms keeps the loop from spinning when a step is almost due: with
                // 0.0002 s left it sleeps 0.001 s.
                std::this_thread::sleep_for(
                    std::chrono::duration<double>(std::max(0.001, clock.untilNextStep())));
            }
            continue;
        }
        const auto frameStart = WallClock::now();
        // The size has to be set before the steps, because the last of them draws the frame.
        chooseDrawnSize(due);
        if (runSteps(due, beforeTick)) {
            present();
            recordFrame(secondsBetween(frameStart, WallClock::now()));
        }
        noteLostTime(clock.droppedSeconds());
    }
    window_.finishPresent();
    // The flag forces a report for the scene still running, which has seen no change of scene to
    // trigger one.
    noteLostTime(clock.droppedSeconds(), true);
    // The picture taken at exit is drawn whole, like every other screenshot.
    window_.setDrawnSize({});
    const bool allSaved =
        screenshots_.finish([this](const std::string& path) { saveScreenshot(path); });
    if (options_.stats)
        services::printStats(stats_, stdout);
    app_ = nullptr;
    return allSaved ? 0 : 1;
}

// Takes up to `due` ticks and returns whether there is a new frame to present. With 3 due, the
// first two steps run with drawing discarded and the third draws. If the run ends after the
// second, nothing was drawn and the result is false.
bool WindowLoop::runSteps(int due, const TickHook& beforeTick) {
    bool drawn = false;  // whether the last step taken drew its frame
    bool stepped = false;
    for (int i = 0; i < due && !quit_ && ticks_ < endTick_; ++i) {
        // The hook runs before the count goes up, so input it injects is recorded with the ticks
        // already finished. When it returns false the run ends and this tick is not counted.
        if (beforeTick && !beforeTick(*this)) {
            quit_ = true;
            break;
        }
        // Counted even when the game is paused or in the background; only the step below is left
        // out then.
        ++ticks_;
        if (!background_ && !director_.isAnimationStopped()) {
            // Only the last step of a presented frame needs its picture.
            drawn = i + 1 == due;
            window_.setDiscarding(!drawn);
            director_.step();
            ++stepsSinceFrame_;
            stepped = true;
        }
        screenshots_.takeDue(ticks_, [this](const std::string& path) { saveScreenshot(path); });
    }
    // The loop can end on a discarded step, and what is drawn next must reach the window.
    window_.setDiscarding(false);
    return stepped && drawn;
}

// The window's renderer draws the frame of the moment and it is read back before anything is
// shown; encoded and written on the picture writer's thread.
void WindowLoop::saveScreenshot(const std::string& path) {
    // A screenshot may fall on a step whose drawing is discarded; runSteps sets the flag again for
    // its next step.
    window_.setDiscarding(false);
    engine::Image image = director_.renderFrameWith(*window_.renderer());
    if (image.empty()) {
        // Never a black picture: the software renderer draws this one.
        if (!readBackFailed_) {
            readBackFailed_ = true;
            engine::log("desktop",
                        "could not read the window's frame back; screenshots are "
                        "drawn by the software renderer");
        }
        // Made at the first failed read-back and kept for later ones. It draws at the design size,
        // not the window's.
        if (captureRenderer_ == nullptr)
            captureRenderer_ = sdl::makeSoftwareRenderer(&director_.getTextureCache(),
                                                         static_cast<int>(engine::kDesignWidth),
                                                         static_cast<int>(engine::kDesignHeight));
        if (captureRenderer_ != nullptr)
            image = director_.renderFrameWith(*captureRenderer_);
    }
    const auto* view = director_.getOpenGLView();
    services::paintBannerStrip(image, options_.bannerPx,
                               view != nullptr ? view->getFrameSize().height : 0.0f);
    screenshots_.pictures().save(std::move(image), path);
}

// The readout shows figures up to the previous frame, as recordFrame runs after this, and nothing
// while the scene has no summary. The strip is filled later and so covers the readout where they
// meet.
void WindowLoop::present() {
    if (readout_ != nullptr) {
        if (const auto summary = stats_.summaryOf(director_.getRunningSceneName()))
            readout_->show(*summary, *window_.renderer(), director_.getTextureCache(),
                           window_.frameSize(), window_.drawnSize());
    }
    if (options_.bannerPx > 0) {
        // In a frame 800 high, a strip of 50 starts at 750 and reaches the edge.
        const engine::Size frame = window_.frameSize();
        const auto strip = static_cast<float>(options_.bannerPx);
        window_.fillFrameRect({0, frame.height - strip, frame.width, strip},
                              services::kBannerStripColour);
    }
    window_.present();
}

// Once per scene, when it ends: game time the clock had to give up in it.
void WindowLoop::noteLostTime(double droppedSeconds, bool runEnded) {
    const std::string& scene = director_.getRunningSceneName();
    if (!runEnded && scene == lossScene_)
        return;
    // The clock's figure is a total for the run, so the scene's share is the growth since it
    // began: 0.5 s then and 0.8 s now gives 0.3 s, logged under the old scene's name.
    const double lost = droppedSeconds - droppedBefore_;
    if (lost > 0.0 && !lossScene_.empty()) {
        engine::log("desktop",
                    "%s fell behind real time: %.2f s of game time lost to frames over %.0f ms",
                    lossScene_.c_str(), lost, services::FixedStepClock::kMaxCatchUpSeconds * 1000);
    }
    lossScene_ = scene;
    droppedBefore_ = droppedSeconds;
}

// Smaller while frames run long; a frame that will be captured is drawn whole.
void WindowLoop::chooseDrawnSize(int due) {
    const engine::Size frame = window_.frameSize();
    drawScale_.setWindow(frame);
    // Looks ahead over the steps about to be taken: at tick 100 with 2 due, a screenshot due by
    // tick 102 makes this frame whole.
    const bool whole =
        !options_.drawSmallerWhenSlow || screenshots_.isDueBy(ticks_ + static_cast<uint64_t>(due));
    window_.setDrawnSize(whole ? frame : drawScale_.drawnSize());
    window_.setCopyFiltered(drawScale_.filteredCopy());
}

// A frame is the steps it took, its drawing and its present.
void WindowLoop::recordFrame(double seconds) {
    const engine::Size frame = window_.frameSize();
    const engine::Size drawn = window_.drawnSize();
    stats_.addFrame(director_.getRunningSceneName(), seconds, director_.getFrameFigures(),
                    frame.width > 0 ? drawn.width / frame.width : 1.0);
    drawScale_.addFrame(seconds, window_.lastRedrawnShare());
    // Sets game time against wall time since the last recorded frame. Both sums carry over rounds
    // that presented nothing, so they are cleared together, and only here.
    stats_.addClock(director_.getRunningSceneName(),
                    static_cast<double>(stepsSinceFrame_) * engine::kStepSeconds, wallSinceFrame_);
    stepsSinceFrame_ = 0;
    wallSinceFrame_ = 0.0;
}

// The game fills in its services before the director is built from them; the renderer comes from
// the open window. Muting is applied last and overrides whatever audio the game set. game.ended()
// runs while loop and director still exist.
int runInWindow(const Options& options, engine::Services services, WindowedGame& game) {
    std::string whyNot;
    sdl::WindowConfig config;
    if (options.windowGiven) {
        config.width = options.windowWidth;
        config.height = options.windowHeight;
    } else {
        config.width = config.height = 0;  // as large as the display fits
    }
    config.fullscreen = options.fullscreen;
    config.renderer = options.renderer;
    const auto window = sdl::Window::open(config, "Quenbrook", &whyNot);
    if (!window) {
        std::fprintf(stderr, "quenbrook: %s\n", whyNot.c_str());
        return 1;
    }
    if (services.log != nullptr)
        services.log->write("sdl", window->rendererDescription());
    game.windowOpened(*window, services);
    services.renderer = window->renderer();
    services.makeOffscreenRenderer = window->offscreenRendererFactory();
    if (options.mute)
        services.audio = nullptr;
    engine::Director director(services);
    WindowLoop loop(*window, director, options);
    const int code = loop.run(game.launch(loop),
                              [&game](WindowLoop& running) { return game.beforeTick(running); });
    game.ended(loop);
    return code;
}

}  // namespace desktop
