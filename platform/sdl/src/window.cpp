#include "sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "desktop/banner_strip.h"
#include "desktop/options.h"
#include "desktop/run_ticks.h"
#include "engine/events.h"
#include "engine/log.h"
#include "geometry_renderer.h"
#include "sdl/factories.h"

namespace sdl {
namespace {

constexpr int kMaxStepsPerFrame = 5;

// Screenshot paths come from the command line: relative ones start at the working folder, as in
// headless runs (the file system would put them in the writable folder).
bool writeFile(const engine::Services& services, const std::string& path,
               const std::vector<uint8_t>& bytes) {
    if (services.files != nullptr) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
        return !ec && services.files->writeFileAtomically(absolute.string(), bytes);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool saveScreenshot(engine::Director& director, const std::string& path, int bannerPx) {
    const engine::Services& services = director.getServices();
    engine::Image image = director.renderToImage();
    const auto* view = director.getOpenGLView();
    desktop::paintBannerStrip(image, bannerPx,
                              view != nullptr ? view->getFrameSize().height : 0.0f);
    const auto png = image.empty() || services.images == nullptr
                         ? std::nullopt
                         : services.images->encodePng(image);
    if (!png || !writeFile(services, path, *png)) {
        engine::log("sdl", "could not save a screenshot to %s", path.c_str());
        return false;
    }
    return true;
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Without a display SDL would fall back to drivers that draw where nobody sees it: only those
// that show a window are tried, unless the environment names one. True when a display (or a
// named driver) is there to try.
bool chooseVideoDrivers() {
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr)
        return true;
    std::string drivers;
    if (isSet("DISPLAY"))
        drivers += "x11,";
    if (isSet("WAYLAND_DISPLAY"))
        drivers += "wayland,";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, (drivers + "KMSDRM").c_str());
    return !drivers.empty();
}

}  // namespace

struct Window::Impl {
    WindowPtr window;
    std::unique_ptr<GeometryRenderer> renderer;
    int bannerPx = 0;
    bool subsystem = false;

    // Loop state.
    engine::Director* director = nullptr;
    engine::Application* app = nullptr;
    bool quit = false;
    bool background = false;
    bool hadFocus = false;
    bool mouseDown = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;
    uint64_t ticks = 0;

    ~Impl() {
        renderer.reset();
        window.reset();
        if (subsystem)
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    engine::Size frameSize() const {
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer->sdlRenderer(), &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    // Window coordinates (what mouse events carry) into frame pixels.
    engine::Vec2 toView(float x, float y) const {
        int ww = 0;
        int wh = 0;
        SDL_GetWindowSize(window.get(), &ww, &wh);
        const engine::Size frame = frameSize();
        const float sx = ww > 0 ? frame.width / static_cast<float>(ww) : 1.0f;
        const float sy = wh > 0 ? frame.height / static_cast<float>(wh) : 1.0f;
        return {x * sx, y * sy};
    }

    void queueTouch(engine::InputKind kind, engine::Vec2 viewPoint) {
        if (background)
            return;
        director->getEventDispatcher().queue(engine::InputEvent{kind, 0, viewPoint, {}});
    }

    void queueKey(engine::InputKind kind, engine::KeyCode key = engine::KeyCode::BACK) {
        if (background)
            return;
        director->getEventDispatcher().queue(engine::InputEvent{kind, 0, {}, key});
    }

    void cancelTouch() {
        if (mouseDown || fingerDown)
            queueTouch(engine::InputKind::TOUCH_CANCEL, {});
        mouseDown = fingerDown = false;
    }

    void enterBackground() {
        if (background)
            return;
        cancelTouch();  // before the gate to the queue closes
        background = true;
        app->applicationDidEnterBackground();
    }

    void enterForeground() {
        if (!background)
            return;
        background = false;
        app->applicationWillEnterForeground();
    }

    void toggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    void onWindowEvent(const SDL_WindowEvent& e) {
        switch (e.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (auto* view = director->getOpenGLView())
                    view->setFrameSize(frameSize());
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                enterBackground();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Without a window manager focus may never come; only a real loss counts.
                if (hadFocus)
                    enterBackground();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                hadFocus = true;
                enterForeground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
                enterForeground();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                quit = true;
                break;
            default:
                break;
        }
    }

    void onEvent(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                onWindowEvent(e.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                onKey(e.key);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !fingerDown && !background) {
                    mouseDown = true;
                    queueTouch(engine::InputKind::TOUCH_DOWN,
                               toView(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown) {
                    queueTouch(engine::InputKind::TOUCH_MOVE,
                               toView(float(e.motion.x), float(e.motion.y)));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    queueTouch(engine::InputKind::TOUCH_UP,
                               toView(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                onFinger(e.tfinger);
                break;
            default:
                break;
        }
    }

    void onKey(const SDL_KeyboardEvent& e) {
        if (e.repeat != 0)
            return;
        const SDL_Keycode key = e.keysym.sym;
        if (key == SDLK_F11) {
            if (e.type == SDL_KEYDOWN)
                toggleFullscreen();
            return;
        }
        if (key != SDLK_ESCAPE && key != SDLK_AC_BACK)
            return;
        queueKey(e.type == SDL_KEYDOWN ? engine::InputKind::KEY_DOWN : engine::InputKind::KEY_UP);
    }

    // The first finger is the one touch; others are ignored until it lifts.
    void onFinger(const SDL_TouchFingerEvent& e) {
        const engine::Size frame = frameSize();
        const engine::Vec2 at{e.x * frame.width, e.y * frame.height};
        if (e.type == SDL_FINGERDOWN) {
            if (fingerDown || mouseDown || background)
                return;
            fingerDown = true;
            finger = e.fingerId;
            queueTouch(engine::InputKind::TOUCH_DOWN, at);
            return;
        }
        if (!fingerDown || e.fingerId != finger)
            return;
        if (e.type == SDL_FINGERMOTION) {
            queueTouch(engine::InputKind::TOUCH_MOVE, at);
        } else {
            fingerDown = false;
            queueTouch(engine::InputKind::TOUCH_UP, at);
        }
    }

    void drawBanner() {
        if (bannerPx <= 0)
            return;
        const engine::Size frame = frameSize();
        const SDL_FRect strip{0, frame.height - float(bannerPx), frame.width, float(bannerPx)};
        SDL_SetRenderDrawBlendMode(renderer->sdlRenderer(), SDL_BLENDMODE_NONE);
        const engine::Color4B c = desktop::kBannerStripColour;
        SDL_SetRenderDrawColor(renderer->sdlRenderer(), c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer->sdlRenderer(), &strip);
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const desktop::Options& options, const std::string& title,
                                     std::string* whyNot) {
    const auto fail = [whyNot](const std::string& reason) {
        if (whyNot != nullptr)
            *whyNot = reason;
        else
            engine::log("sdl", "%s", reason.c_str());
        return nullptr;
    };
    // Touches come as fingers and clicks as the mouse, never both for one gesture.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const bool displayChosen = chooseVideoDrivers();
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const std::string reason =
            displayChosen ? std::string("no window on the display (") + SDL_GetError() + ")"
                          : "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
        // When nothing else of SDL runs, what the failed start left behind (a D-Bus
        // connection) goes too.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
        return fail(reason + "; --headless runs without one");
    }
    impl->subsystem = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, std::max(1, options.windowWidth),
                                        std::max(1, options.windowHeight), flags));
    if (!impl->window)
        return fail(std::string("no window: ") + SDL_GetError());
    RendererPtr renderer{SDL_CreateRenderer(impl->window.get(), -1,
                                            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)};
    if (!renderer)
        renderer.reset(SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer)
        return fail(std::string("no renderer: ") + SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    impl->renderer = std::make_unique<GeometryRenderer>(
        std::move(renderer), nullptr, nullptr,
        software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear, software);
    impl->bannerPx = std::max(0, options.bannerPx);
    return std::make_unique<Window>(std::move(impl));
}

engine::Renderer* Window::renderer() {
    return impl_->renderer.get();
}

std::function<std::unique_ptr<engine::Renderer>()> Window::offscreenRendererFactory() {
    return [] {
        return makeSoftwareRenderer(nullptr, static_cast<int>(engine::kDesignWidth),
                                    static_cast<int>(engine::kDesignHeight));
    };
}

engine::Director& Window::director() {
    return *impl_->director;
}
uint64_t Window::ticks() const {
    return impl_->ticks;
}
void Window::queueTouch(engine::InputKind kind, engine::Vec2 viewPoint) {
    impl_->queueTouch(kind, viewPoint);
}
void Window::queueKey(engine::InputKind kind, int code) {
    impl_->queueKey(kind, static_cast<engine::KeyCode>(code));
}
void Window::enterBackground() {
    impl_->enterBackground();
}
void Window::enterForeground() {
    impl_->enterForeground();
}
bool Window::isInBackground() const {
    return impl_->background;
}
void Window::close() {
    impl_->quit = true;
}

int Window::run(engine::Director& director, engine::Application& app,
                const desktop::Options& options, const TickHook& beforeTick) {
    Impl& m = *impl_;
    m.director = &director;
    m.app = &app;
    m.ticks = 0;
    if (director.getOpenGLView() == nullptr) {
        director.setOpenGLView(engine::GLView::create(SDL_GetWindowTitle(m.window.get())));
    }
    director.getOpenGLView()->setFrameSize(m.frameSize());
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching())
        return 1;
    SDL_SetWindowTitle(m.window.get(), director.getOpenGLView()->getViewName().c_str());
    SDL_ShowWindow(m.window.get());

    const std::vector<desktop::DueShot> shots = desktop::shotsInOrder(options);
    size_t nextShot = 0;
    bool allSaved = true;
    const uint64_t endTick = options.runFor ? desktop::dueTick(*options.runFor) : UINT64_MAX;

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double owed = 0.0;  // wall seconds not yet ticked
    while (!m.quit && m.ticks < endTick) {
        const bool idle = m.background || director.isAnimationStopped();
        SDL_Event event;
        if (idle) {
            // Nothing to draw: sleep until an event or the next tick.
            const double untilTick = std::max(0.0, engine::kStepSeconds - owed);
            if (SDL_WaitEventTimeout(&event, std::max(1, int(untilTick * 1000))) != 0) {
                m.onEvent(event);
            }
        }
        while (SDL_PollEvent(&event) != 0)
            m.onEvent(event);
        if (m.quit)
            break;

        const Uint64 now = SDL_GetPerformanceCounter();
        owed += static_cast<double>(now - last) / frequency;
        last = now;
        int due = static_cast<int>(owed / engine::kStepSeconds);
        if (due > kMaxStepsPerFrame) {
            due = kMaxStepsPerFrame;
            owed = 0.0;  // too far behind: drop the rest rather than spiral
        } else {
            owed -= due * engine::kStepSeconds;
        }
        if (due == 0) {
            if (!idle)
                SDL_Delay(std::max<Uint32>(1, Uint32((engine::kStepSeconds - owed) * 1000)));
            continue;
        }
        bool drawn = false;  // whether the last step taken drew its frame
        bool stepped = false;
        for (int i = 0; i < due && !m.quit && m.ticks < endTick; ++i) {
            if (beforeTick && !beforeTick(*this)) {
                m.quit = true;
                break;
            }
            ++m.ticks;
            if (!m.background && !director.isAnimationStopped()) {
                // Only the last step of a presented frame needs its picture.
                drawn = i + 1 == due;
                m.renderer->setDiscarding(!drawn);
                director.step();
                stepped = true;
            }
            while (nextShot < shots.size() && shots[nextShot].tick <= m.ticks) {
                allSaved = saveScreenshot(director, shots[nextShot++].path, m.bannerPx) && allSaved;
            }
        }
        m.renderer->setDiscarding(false);
        if (stepped && drawn) {
            m.drawBanner();
            SDL_RenderPresent(m.renderer->sdlRenderer());
        }
    }
    for (; nextShot < shots.size(); ++nextShot) {
        engine::log("sdl", "the run ended before the screenshot %s was due",
                    shots[nextShot].path.c_str());
    }
    if (options.screenshot)
        allSaved = saveScreenshot(director, *options.screenshot, m.bannerPx) && allSaved;
    m.director = nullptr;
    m.app = nullptr;
    return allSaved ? 0 : 1;
}

bool askYesNo(const std::string& title, const std::string& question) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    const SDL_MessageBoxData box{
        SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), question.c_str(), 2, buttons, nullptr};
    int chosen = 0;
    return SDL_ShowMessageBox(&box, &chosen) == 0 && chosen == 1;
}

int runWindowed(const desktop::Options& options, engine::Services services,
                engine::Application& app, const Window::TickHook& beforeTick) {
    const auto window = Window::open(options);
    if (!window)
        return 1;
    services.renderer = window->renderer();
    services.makeOffscreenRenderer = Window::offscreenRendererFactory();
    if (options.mute)
        services.audio = nullptr;
    engine::Director director(services);
    return window->run(director, app, options, beforeTick);
}

}  // namespace sdl
