#include "part_presenter.h"

#include <algorithm>
#include <optional>
#include <string_view>

#ifdef QB_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace sdl {

#ifdef QB_HAVE_X11
namespace {

// GLX entry points, looked up through SDL's GL library: nothing of GL is linked in.
using CurrentDisplay = Display* (*)();
using CurrentDrawable = XID (*)();
using QueryExtensions = const char* (*)(Display*, int);
using CopySubBuffer = void (*)(Display*, XID, int, int, int, int);
using GetString = const unsigned char* (*)(unsigned);
using Flush = void (*)();
constexpr unsigned kGlRenderer = 0x1F01;

template <typename F>
F glFunction(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

bool hasWord(std::string_view list, std::string_view word) {
    for (size_t at = list.find(word); at != std::string_view::npos; at = list.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' '))
            return true;
    }
    return false;
}

// What X said of the requests made while it is set, instead of ending the program.
class XErrorTrap {
  public:
    explicit XErrorTrap(Display* x) : x_(x) {
        XSync(x_, False);
        failed_ = false;
        previous_ = XSetErrorHandler(&XErrorTrap::note);
    }
    ~XErrorTrap() { XSetErrorHandler(previous_); }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;
    bool failed() {
        XSync(x_, False);
        return failed_;
    }

  private:
    static int note(Display*, XErrorEvent*) {
        failed_ = true;
        return 0;
    }
    static inline bool failed_ = false;
    Display* x_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

class GlxPartPresenter : public PartPresenter {
  public:
    GlxPartPresenter(SDL_Window* window, SDL_GLContext context, CurrentDisplay display,
                     CurrentDrawable drawable, CopySubBuffer copy, Flush flush)
        : window_(window),
          context_(context),
          display_(display),
          drawable_(drawable),
          copy_(copy),
          flush_(flush) {}

    void startRasterizing() override {
        if (SDL_GL_GetCurrentContext() == context_)
            flush_();
    }

    bool show(std::span<const IntRect> parts, const IntRect& output) override {
        if (failed_)
            return false;
        // A rectangle past the back buffer makes X refuse the copy: after a resize, the frame
        // drawn before it is not shown.
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        if (width != output.width() || height != output.height())
            return false;
        // The copy flushes the current context first: it must be this window's.
        if (SDL_GL_GetCurrentContext() != context_ && SDL_GL_MakeCurrent(window_, context_) != 0)
            return false;
        Display* const x = display_();
        const XID drawable = drawable_();
        if (x == nullptr || drawable == 0)
            return false;
        const std::optional<IntRect> around = boxAround(parts, output);
        if (!around)
            return true;  // nothing changed
        XErrorTrap trap(x);
        // GL counts rows from the bottom.
        copy_(x, drawable, around->left, output.bottom - around->bottom, around->width(),
              around->height());
        failed_ = trap.failed();
        return !failed_;
    }

    bool failed() const override { return failed_; }

  private:
    // Each copy waits for the rasterizer and costs a round of X requests: one copy of the box
    // around all parts is cheaper than a copy of each.
    static std::optional<IntRect> boxAround(std::span<const IntRect> parts, const IntRect& output) {
        std::optional<IntRect> around;
        for (const IntRect& p : parts) {
            const IntRect in{std::max(p.left, output.left), std::max(p.top, output.top),
                             std::min(p.right, output.right), std::min(p.bottom, output.bottom)};
            if (in.width() <= 0 || in.height() <= 0)
                continue;
            around = around
                         ? IntRect{std::min(around->left, in.left), std::min(around->top, in.top),
                                   std::max(around->right, in.right),
                                   std::max(around->bottom, in.bottom)}
                         : in;
        }
        return around;
    }

    SDL_Window* window_;
    SDL_GLContext context_;
    CurrentDisplay display_;
    CurrentDrawable drawable_;
    CopySubBuffer copy_;
    Flush flush_;
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<PartPresenter> PartPresenter::find(SDL_Window* window, SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::string_view(info.name).substr(0, 6) != "opengl" ||
        SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11)
        return nullptr;
    SDL_GLContext const context = SDL_GL_GetCurrentContext();
    const auto glString = glFunction<GetString>("glGetString");
    const auto display = glFunction<CurrentDisplay>("glXGetCurrentDisplay");
    const auto drawable = glFunction<CurrentDrawable>("glXGetCurrentDrawable");
    const auto extensions = glFunction<QueryExtensions>("glXQueryExtensionsString");
    const auto copy = glFunction<CopySubBuffer>("glXCopySubBufferMESA");
    const auto flush = glFunction<Flush>("glFlush");
    if (context == nullptr || glString == nullptr || display == nullptr || drawable == nullptr ||
        extensions == nullptr || copy == nullptr || flush == nullptr || display() == nullptr)
        return nullptr;
    // A GPU's swap flips buffers and costs little; only a rasterizer on the CPU copies.
    const auto* const name = reinterpret_cast<const char*>(glString(kGlRenderer));
    const std::string_view gl = name != nullptr ? name : "";
    if (gl.find("llvmpipe") == std::string_view::npos &&
        gl.find("softpipe") == std::string_view::npos)
        return nullptr;
    Display* const x = display();
    const char* const glx = extensions(x, DefaultScreen(x));
    if (glx == nullptr || !hasWord(glx, "GLX_MESA_copy_sub_buffer"))
        return nullptr;
    return std::make_unique<GlxPartPresenter>(window, context, display, drawable, copy, flush);
}

#else

std::unique_ptr<PartPresenter> PartPresenter::find(SDL_Window*, SDL_Renderer*) {
    return nullptr;
}

#endif

}  // namespace sdl
