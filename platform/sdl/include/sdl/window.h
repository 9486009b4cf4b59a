#pragma once
// The game in an SDL window: wall-clock time fed to the director in fixed steps.

#include <functional>
#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/events.h"
#include "engine/services.h"

namespace desktop {
struct Options;
}

namespace sdl {

// One SDL window and its renderer. Open it before making the director: the director draws
// through renderer() and makes offscreen renderers with offscreenRendererFactory().
class Window {
  public:
    // Runs before every tick (1/60 s of wall time, counted from launch, background included);
    // returning false ends the run with exit code 0.
    using TickHook = std::function<bool(Window&)>;

    // Null when SDL can't open a window, with the reason in `whyNot` (one log line when it is
    // null). Without a display nothing opens: SDL's invisible fallbacks are not used unless the
    // environment asks for them (SDL_VIDEODRIVER). Uses --window, --fullscreen and --banner.
    static std::unique_ptr<Window> open(const desktop::Options& options,
                                        const std::string& title = "Quenbrook",
                                        std::string* whyNot = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    engine::Renderer* renderer();
    // Design-sized software renderers over the running director's texture cache.
    static std::function<std::unique_ptr<engine::Renderer>()> offscreenRendererFactory();

    // Gives the director a view with this window's frame (unless it has one), launches `app`,
    // and runs until the window closes, the hook says stop or --run-for seconds of ticks have
    // passed. Writes the --screenshot-at and --screenshot pictures. Returns the exit code.
    int run(engine::Director& director, engine::Application& app, const desktop::Options& options,
            const TickHook& beforeTick = {});

    // --- for the tick hook, during run() ---
    engine::Director& director();
    uint64_t ticks() const;
    // Input as a finger would give it: view coordinates, frame pixels, y down. Dropped while in
    // the background.
    void queueTouch(engine::InputKind kind, engine::Vec2 viewPoint);
    void queueKey(engine::InputKind kind, int code);
    void enterBackground();
    void enterForeground();
    bool isInBackground() const;
    // Ends the run after the current tick, like closing the window.
    void close();

    struct Impl;
    // Only open() can make an Impl, so only open() makes windows.
    explicit Window(std::unique_ptr<Impl> impl);

  private:
    std::unique_ptr<Impl> impl_;
};

// A modal question with No and Yes buttons; true for Yes (false when no box can be shown).
bool askYesNo(const std::string& title, const std::string& question);

// Everything at once: opens the window, makes the director over `services` (renderers set
// here; no audio under --mute), runs `app`. Returns the exit code (1 when no window opens).
int runWindowed(const desktop::Options& options, engine::Services services,
                engine::Application& app, const Window::TickHook& beforeTick = {});

}  // namespace sdl
