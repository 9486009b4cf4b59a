#include "sdl/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#ifdef QB_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <cstdlib>

#include "driver_pin.h"
#include "engine/director.h"
#include "engine/log.h"
#include "geometry_renderer.h"
#include "part_presenter.h"
#include "sdl/factories.h"

namespace sdl {
namespace {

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

int renderDriverIndex(const std::string& name) {
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name)
            return i;
    }
    return -1;
}

// The renderer named, else SDL's own choice (hardware first, then software).
RendererPtr createRenderer(SDL_Window* window, const std::string& name) {
    if (!name.empty()) {
        const int index = renderDriverIndex(name);
        RendererPtr chosen{index >= 0 ? SDL_CreateRenderer(window, index, SDL_RENDERER_PRESENTVSYNC)
                                      : nullptr};
        if (chosen)
            return chosen;
        engine::log("sdl", "renderer %s did not start (%s); using SDL's default", name.c_str(),
                    index >= 0 ? SDL_GetError() : "not on this machine");
    }
    RendererPtr renderer{
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)};
    if (!renderer)
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    return renderer;
}

std::string flagNames(Uint32 flags) {
    std::string names;
    const auto add = [&](Uint32 flag, const char* name) {
        if ((flags & flag) != 0)
            names += names.empty() ? name : std::string("|") + name;
    };
    add(SDL_RENDERER_SOFTWARE, "software");
    add(SDL_RENDERER_ACCELERATED, "accelerated");
    add(SDL_RENDERER_PRESENTVSYNC, "vsync");
    add(SDL_RENDERER_TARGETTEXTURE, "targettexture");
    return names.empty() ? "none" : names;
}

// The largest 4:3 frame inside the display's usable area (title bar and panels left out).
void fitToDisplay(int& width, int& height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        width = 1024;
        height = 768;
        return;
    }
    // The window's own borders aren't known before it opens: leave room for a title bar.
    constexpr int kTitleBar = 32;
    const int h = std::max(1, usable.h - kTitleBar);
    width = std::min(usable.w, h * 4 / 3);
    height = width * 3 / 4;
}

// A window manager on X says so on the root window; without one nobody acts on SDL's request
// for full screen (the window keeps its size while SDL draws for the screen's).
bool withoutWindowManager(SDL_Window* window) {
#ifdef QB_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* const x = info.info.x11.display;
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data);
    const bool found = status == Success && data != nullptr && count == 1;
    if (data != nullptr)
        XFree(data);
    return !found;
#else
    (void)window;
    return false;
#endif
}

}  // namespace

struct Window::Impl {
    WindowPtr window;
    std::unique_ptr<GeometryRenderer> renderer;
    // Null: frames are swapped in whole.
    std::unique_ptr<PartPresenter> presenter;
    // A frame presented in part, shown when the next is about to draw on the output (the
    // rasterizer copies it up meanwhile), or when the loop waits.
    struct Unshown {
        std::optional<std::vector<IntRect>> parts;  // nullopt: all of it
        IntRect output;                             // the window's pixels when it was drawn
    };
    std::optional<Unshown> unshown;
    // Of the last frame presented: the share of its pixels drawn anew.
    double redrawn = 1.0;
    // What the window shows is not the last frame (it was uncovered and X lost it, or the
    // last frame could not be shown): the next one is shown whole.
    bool showWhole = false;
    std::string rendererName;
    bool subsystem = false;

    // Input state: the one press in progress (mouse or first finger).
    WindowListener* listener = nullptr;
    bool hadFocus = false;
    bool mouseDown = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;

    // Full screen made by hand (no window manager), and the window's place before it.
    bool coversScreenByHand = false;
    SDL_Rect before{};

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

    void toggleFullscreen() {
        if (coversScreenByHand || withoutWindowManager(window.get())) {
            toggleCoveringTheScreen();
            return;
        }
        const bool full = (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    // Full screen as a borderless window over the whole display, and back to where it was:
    // without a window manager X moves and sizes the window as asked.
    void toggleCoveringTheScreen() {
        SDL_Window* const w = window.get();
        if (coversScreenByHand) {
            SDL_SetWindowBordered(w, SDL_TRUE);
            SDL_SetWindowSize(w, before.w, before.h);
            SDL_SetWindowPosition(w, before.x, before.y);
            coversScreenByHand = false;
            return;
        }
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &screen) != 0)
            return;
        SDL_GetWindowPosition(w, &before.x, &before.y);
        SDL_GetWindowSize(w, &before.w, &before.h);
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowPosition(w, screen.x, screen.y);
        SDL_SetWindowSize(w, screen.w, screen.h);
        coversScreenByHand = true;
    }

    void onWindowEvent(const SDL_WindowEvent& e) {
        switch (e.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                listener->frameResized(frameSize());
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                listener->background();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Without a window manager focus may never come; only a real loss counts.
                if (hadFocus)
                    listener->background();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                hadFocus = true;
                listener->foreground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
                listener->foreground();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                showWhole = true;  // the back buffer still has it all
                break;
            case SDL_WINDOWEVENT_CLOSE:
                listener->closeRequested();
                break;
            default:
                break;
        }
    }

    // Only a presenter leaves a frame unshown.
    void showUnshown() {
        if (!unshown)
            return;
        const Unshown frame = std::move(*unshown);
        unshown.reset();
        const bool shown =
            presenter->show(frame.parts && !showWhole ? std::span<const IntRect>(*frame.parts)
                                                      : std::span<const IntRect>(&frame.output, 1),
                            frame.output);
        showWhole = !shown;
        if (presenter->failed()) {
            engine::log("sdl", "X refused to show part of a frame; frames are swapped in whole");
            renderer->setCopyingChangesOnly(false);
        }
    }

    void onEvent(const SDL_Event& e) {
        using engine::InputKind;
        switch (e.type) {
            case SDL_QUIT:
                listener->closeRequested();
                break;
            case SDL_WINDOWEVENT:
                onWindowEvent(e.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                onKey(e.key);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !fingerDown && !mouseDown) {
                    mouseDown = listener->touch(InputKind::TOUCH_DOWN,
                                                toView(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown) {
                    listener->touch(InputKind::TOUCH_MOVE,
                                    toView(float(e.motion.x), float(e.motion.y)));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    listener->touch(InputKind::TOUCH_UP,
                                    toView(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                onFinger(e.tfinger);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                renderer->forgetTargetContents();  // the frames the targets kept are gone
                break;
            default:
                break;
        }
    }

    void onKey(const SDL_KeyboardEvent& e) {
        if (e.repeat != 0)
            return;
        const SDL_Keycode key = e.keysym.sym;
        if (key == SDLK_F11 || key == SDLK_F3) {
            if (e.type == SDL_KEYDOWN && key == SDLK_F11)
                toggleFullscreen();
            if (e.type == SDL_KEYDOWN && key == SDLK_F3)
                listener->statsKey();
            return;
        }
        if (key != SDLK_ESCAPE && key != SDLK_AC_BACK)
            return;
        listener->key(
            e.type == SDL_KEYDOWN ? engine::InputKind::KEY_DOWN : engine::InputKind::KEY_UP,
            static_cast<int>(engine::KeyCode::BACK));
    }

    // The first finger is the one touch; others are ignored until it lifts.
    void onFinger(const SDL_TouchFingerEvent& e) {
        const engine::Size frame = frameSize();
        const engine::Vec2 at{e.x * frame.width, e.y * frame.height};
        if (e.type == SDL_FINGERDOWN) {
            if (fingerDown || mouseDown)
                return;
            fingerDown = listener->touch(engine::InputKind::TOUCH_DOWN, at);
            finger = e.fingerId;
            return;
        }
        if (!fingerDown || e.fingerId != finger)
            return;
        if (e.type == SDL_FINGERMOTION) {
            listener->touch(engine::InputKind::TOUCH_MOVE, at);
        } else {
            fingerDown = false;
            listener->touch(engine::InputKind::TOUCH_UP, at);
        }
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowConfig& config, const std::string& title,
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
    // The game draws flat pictures in order and never tests depth or stencil. Without those
    // buffers a software GL rasterizer takes its fast paths: opaque rectangles are copied
    // rather than shaded, and what an opaque picture covers is not drawn at all.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (config.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int width = config.width;
    int height = config.height;
    if (width <= 0 && height <= 0)
        fitToDisplay(width, height);
    impl->window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, std::max(1, width),
                                        std::max(1, height), flags));
    if (!impl->window)
        return fail(std::string("no window: ") + SDL_GetError());
    RendererPtr renderer = createRenderer(impl->window.get(), config.renderer);
    if (!renderer)
        return fail(std::string("no renderer: ") + SDL_GetError());
    keepGraphicsDriversMapped();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    impl->rendererName = info.name;
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    impl->presenter = PartPresenter::find(impl->window.get(), renderer.get());
    impl->renderer = std::make_unique<GeometryRenderer>(
        std::move(renderer), nullptr, nullptr,
        software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear, software);
    impl->renderer->setCopyingChangesOnly(impl->presenter != nullptr);
    if (impl->presenter != nullptr)
        impl->renderer->setBeforeDrawingOnOutput([m = impl.get()] { m->showUnshown(); });
    return std::make_unique<Window>(std::move(impl));
}

engine::Renderer* Window::renderer() {
    return impl_->renderer.get();
}

std::string Window::rendererDescription() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl_->renderer->sdlRenderer(), &info);
    return std::string("renderer ") + info.name + " flags=" + flagNames(info.flags) +
           " max_texture=" + std::to_string(info.max_texture_width) + "x" +
           std::to_string(info.max_texture_height);
}

const std::string& Window::rendererName() const {
    return impl_->rendererName;
}

std::vector<std::string> renderDriverNames() {
    std::vector<std::string> names;
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0)
            names.emplace_back(info.name);
    }
    return names;
}

namespace {

// Render textures drawn by the window's own renderer into a texture of its own, so a picture
// taken for sharing looks as the window does. A frame in progress on the window is left alone:
// the window's drawing resumes on its back buffer when the picture is read.
class WindowTextureRenderer : public engine::Renderer {
  public:
    WindowTextureRenderer(GeometryRenderer& window, SDL_Texture* target)
        : window_(window), target_(target) {}
    ~WindowTextureRenderer() override { SDL_DestroyTexture(target_); }
    WindowTextureRenderer(const WindowTextureRenderer&) = delete;
    WindowTextureRenderer& operator=(const WindowTextureRenderer&) = delete;

    bool wantsPixels() const override { return true; }
    bool wantsWholePictures() const override { return window_.wantsWholePictures(); }
    void beginFrame(engine::Color4B clear) override {
        window_.flush();
        SDL_SetRenderTarget(window_.sdlRenderer(), target_);
        wasDiscarding_ = window_.isDiscarding();
        window_.setDiscarding(false);
        // Drawn at the texture's own size, not at the window's smaller drawing size.
        drawnSize_ = window_.drawnSize();
        window_.setDrawnSize({});
        window_.beginFrame(clear);
    }
    void drawTriangles(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                       std::span<const uint16_t> indices, engine::BlendMode blend) override {
        window_.drawTriangles(texture, vertices, indices, blend);
    }
    void endFrame() override { window_.flush(); }
    bool keepsPixelsOf(const engine::Texture& texture) const override {
        return window_.keepsPixelsOf(texture);
    }
    engine::Image readPixels() override {
        engine::Image image = window_.readPixels();
        SDL_SetRenderTarget(window_.sdlRenderer(), nullptr);
        window_.followOutputSize();
        window_.setDiscarding(wasDiscarding_);
        window_.setDrawnSize(drawnSize_);
        return image;
    }
    uint64_t drawCalls() const override { return window_.drawCalls(); }

  private:
    GeometryRenderer& window_;
    SDL_Texture* target_;
    bool wasDiscarding_ = false;
    engine::Size drawnSize_{0, 0};
};

}  // namespace

std::function<std::unique_ptr<engine::Renderer>()> Window::offscreenRendererFactory() {
    GeometryRenderer* const window = impl_->renderer.get();
    return [window]() -> std::unique_ptr<engine::Renderer> {
        SDL_Texture* const target = SDL_CreateTexture(
            window->sdlRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
            static_cast<int>(engine::kDesignWidth), static_cast<int>(engine::kDesignHeight));
        if (target != nullptr)
            return std::make_unique<WindowTextureRenderer>(*window, target);
        engine::log("sdl",
                    "the window's renderer has no render textures (%s); the software "
                    "renderer draws them",
                    SDL_GetError());
        return makeSoftwareRenderer(nullptr, static_cast<int>(engine::kDesignWidth),
                                    static_cast<int>(engine::kDesignHeight));
    };
}

engine::Size Window::frameSize() const {
    return impl_->frameSize();
}

void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(impl_->window.get(), title.c_str());
}

void Window::setIcon(const engine::Image& picture) {
    const size_t bytes = static_cast<size_t>(std::max(0, picture.width)) *
                         static_cast<size_t>(std::max(0, picture.height)) * 4;
    if (picture.empty() || picture.rgba.size() < bytes)
        return;
    // SDL copies the pixels into the window's icon; the surface only lends them.
    const SurfacePtr surface{SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
        picture.width * 4, SDL_PIXELFORMAT_RGBA32)};
    if (surface)
        SDL_SetWindowIcon(impl_->window.get(), surface.get());
}

void Window::show() {
    SDL_ShowWindow(impl_->window.get());
}

void Window::raise() {
    SDL_RaiseWindow(impl_->window.get());
}

void Window::pumpEvents(WindowListener& listener, double waitSeconds) {
    Impl& m = *impl_;
    m.listener = &listener;
    SDL_Event event;
    if (waitSeconds > 0.0 &&
        SDL_WaitEventTimeout(&event, std::max(1, static_cast<int>(waitSeconds * 1000))) != 0) {
        m.onEvent(event);
    }
    while (SDL_PollEvent(&event) != 0)
        m.onEvent(event);
    m.listener = nullptr;
}

bool Window::releasePress() {
    const bool held = impl_->mouseDown || impl_->fingerDown;
    impl_->mouseDown = impl_->fingerDown = false;
    return held;
}

void Window::setDiscarding(bool discarding) {
    impl_->renderer->setDiscarding(discarding);
}

void Window::setDrawnSize(engine::Size pixels) {
    impl_->renderer->setDrawnSize(pixels);
}

void Window::setCopyFiltered(bool filtered) {
    impl_->renderer->setCopyFiltered(filtered);
}

engine::Size Window::drawnSize() const {
    return impl_->renderer->lastDrawnSize();
}

void Window::fillFrameRect(const engine::Rect& r, engine::Color4B c) {
    SDL_Renderer* const sdl = impl_->renderer->sdlRenderer();
    impl_->renderer->flush();
    impl_->renderer->drawOnOutput();
    const SDL_FRect rect{r.origin.x, r.origin.y, r.size.width, r.size.height};
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(sdl, &rect);
}

// A frame drawn smaller is shown where it changed, when the window can show parts: the back
// buffer keeps the rest for the next frame. It is shown once the next frame has been worked
// out, the rasterizer copying it up meanwhile.
void Window::present() {
    Impl& m = *impl_;
    GeometryRenderer& r = *m.renderer;
    r.flush();
    m.showUnshown();
    GeometryRenderer::CopiedFrame frame = r.takeCopiedFrame();
    if (m.presenter == nullptr || m.presenter->failed() || !frame.copiedUp) {
        SDL_RenderPresent(r.sdlRenderer());
        r.setOutputKept(false);
        m.redrawn = 1.0;
        return;
    }
    SDL_RenderFlush(r.sdlRenderer());
    m.presenter->startRasterizing();
    if (frame.drawnOver)
        frame.changed.reset();
    const engine::Size size = m.frameSize();  // the window's: no target is set now
    const double shown =
        frame.changed ? areaOf(*frame.changed) / (double(size.width) * size.height) : 1.0;
    m.redrawn = std::max(shown, r.lastRedrawnShare());
    m.unshown = Impl::Unshown{std::move(frame.changed),
                              {0, 0, static_cast<int>(size.width), static_cast<int>(size.height)}};
    // Shown or not, the back buffer holds the frame as drawn unless drawn over.
    r.setOutputKept(!frame.drawnOver);
}

void Window::finishPresent() {
    impl_->showUnshown();
}

double Window::lastRedrawnShare() const {
    return impl_->redrawn;
}

bool Window::showsChangedPartsOnly() const {
    return impl_->presenter != nullptr;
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

}  // namespace sdl
