#pragma once
// The game in an SDL window: wall-clock time fed to the director in fixed steps.

#include <functional>
#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/services.h"

namespace desktop {
struct Options;
}

namespace sdl {

struct WindowHooks {
    // Runs before every step (scripted input, traces); returning false ends the run (exit 0).
    std::function<bool(engine::Director&)> beforeStep;
};

// One SDL window and its renderer. Open it before making the director: the director draws
// through renderer() and makes offscreen renderers with offscreenRendererFactory().
class Window {
  public:
    // Null (and one log line) when SDL can't open a window. Uses --window, --fullscreen and
    // --banner of `options`.
    static std::unique_ptr<Window> open(const desktop::Options& options,
                                        const std::string& title = "Quenbrook");
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    engine::Renderer* renderer();
    // Design-sized software renderers over the running director's texture cache.
    static std::function<std::unique_ptr<engine::Renderer>()> offscreenRendererFactory();

    // Gives the director a view with this window's frame (unless it has one), launches `app`,
    // and runs until the window closes, a hook says stop or --run-for game seconds have passed.
    // Writes --screenshot and --screenshot-at pictures. Returns the exit code.
    int run(engine::Director& director, engine::Application& app, const desktop::Options& options,
            const WindowHooks& hooks = {});

  private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Everything at once: opens the window, makes the director over `services` (renderers set
// here; no audio under --mute), runs it. Returns the exit code (1 when no window opens).
int runWindowed(const desktop::Options& options, engine::Services services,
                engine::Application& app, const WindowHooks& hooks = {});

}  // namespace sdl
