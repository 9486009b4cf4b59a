#include "web_loop.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "page.h"
#include "sdl/loop_listener.h"

// clang-format off
// Where the game's clock is, for whoever drives the page.
EM_JS(void, showSteps, (double steps), { Module.qbSteps = steps; });
EM_JS(void, fillPage, (), {
    Module.canvas.style.width = '100vw';
    Module.canvas.style.height = '100vh';
});
// clang-format on

namespace web {

// The window's events, turned into the game's input and lifecycle.
class WebLoop::Events : public sdl::LoopListener<WebLoop> {
  public:
    using LoopListener::LoopListener;
    // A page is closed by the browser, not by the game.
    void closeRequested() override {}
};

WebLoop::WebLoop(sdl::Window& window, engine::Director& director, LoopOptions options)
    : window_(window),
      director_(director),
      options_(std::move(options)),
      events_(std::make_unique<Events>(*this)),
      clock_(engine::kStepSeconds) {}

WebLoop::~WebLoop() = default;

engine::Vec2 WebLoop::designToView(engine::Vec2 designPoint) const {
    return director_.getOpenGLView()->designToView(designPoint);
}

void WebLoop::queueTouch(engine::InputKind kind, engine::Vec2 viewPoint) {
    if (background_)
        return;
    director_.getEventDispatcher().queue(engine::InputEvent{kind, 0, viewPoint, {}});
}

void WebLoop::queueKey(engine::InputKind kind, int code) {
    if (background_)
        return;
    director_.getEventDispatcher().queue(
        engine::InputEvent{kind, 0, {}, static_cast<engine::KeyCode>(code)});
}

void WebLoop::enterBackground() {
    if (background_)
        return;
    if (window_.releasePress())
        queueTouch(engine::InputKind::TOUCH_CANCEL, {});
    background_ = true;
    if (app_ != nullptr)
        app_->applicationDidEnterBackground();
}

void WebLoop::enterForeground() {
    if (!background_)
        return;
    background_ = false;
    if (app_ != nullptr)
        app_->applicationWillEnterForeground();
}

// The canvas fills the page; its pixels follow the page's size and the screen's density.
void WebLoop::fitToPage() {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    const engine::Size frame = window_.frameSize();
    if (static_cast<int>(frame.width) == width && static_cast<int>(frame.height) == height)
        return;
    if (SDL_Window* sdlWindow = SDL_GetWindowFromID(1))
        SDL_SetWindowSize(sdlWindow, width, height);
    // SDL sizes the canvas's style too: it keeps filling the page.
    fillPage();
    if (auto* view = director_.getOpenGLView())
        view->setFrameSize(window_.frameSize());
}

bool WebLoop::start(engine::Application& app) {
    app_ = &app;
    if (director_.getOpenGLView() == nullptr)
        director_.setOpenGLView(engine::GLView::create("Quenbrook"));
    fitToPage();
    director_.getOpenGLView()->setFrameSize(window_.frameSize());
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching())
        return false;
    window_.show();
    emscripten_request_animation_frame_loop(
        [](double nowMs, void* self) -> EM_BOOL {
            return static_cast<WebLoop*>(self)->frame(nowMs) ? EM_TRUE : EM_FALSE;
        },
        this);
    return true;
}

bool WebLoop::frame(double nowMs) {
    const auto frameStart = std::chrono::steady_clock::now();
    fitToPage();
    window_.pumpEvents(*events_);
    if (options_.beforeFrame)
        options_.beforeFrame();
    const double elapsed = lastMs_ < 0 ? engine::kStepSeconds : (nowMs - lastMs_) / 1000.0;
    lastMs_ = nowMs;
    const int paid = clock_.advance(elapsed);
    const int due = options_.fixedStepsPerFrame > 0 ? options_.fixedStepsPerFrame : paid;
    bool stepped = false;
    for (int i = 0; i < due; ++i) {
        if (options_.runForTicks != 0 && ticks_ >= options_.runForTicks)
            break;
        if (options_.beforeTick)
            options_.beforeTick();
        ++ticks_;
        if (!background_ && !director_.isAnimationStopped()) {
            // Only the picture of the frame's last step is seen (or of the last step run).
            const bool last = i + 1 == due || ticks_ == options_.runForTicks;
            window_.setDiscarding(!last);
            director_.step();
            stepped = true;
        }
    }
    window_.setDiscarding(false);
    if (stepped) {
        window_.present();
        // The browser draws after the frame's script; with figures asked for, the frame waits
        // for the drawing so that its time is all of it.
        if (options_.stats)
            glFinish();
        stats_.addFrame(
            director_.getRunningSceneName(),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count(),
            director_.getFrameFigures());
        if (!shown_) {
            shown_ = true;
            firstFrameShown();
        }
    }
    showSteps(static_cast<double>(ticks_));
    if (options_.runForTicks != 0 && ticks_ >= options_.runForTicks) {
        finish();
        return false;
    }
    return true;
}

void WebLoop::finish() {
    if (options_.stats)
        services::printStats(stats_, stdout);
    std::fflush(stdout);
    consoleInfo("quenbrook: stopped after " + std::to_string(ticks_) + " steps");
}

}  // namespace web
