#pragma once
// One SDL window: its renderer, and its input as the engine's touches, keys and lifecycle.
// The frame loop that drives a game in it belongs to the front end.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/image.h"
#include "engine/math.h"
#include "engine/renderer.h"

namespace sdl {

struct WindowConfig {
    // 0 x 0: the largest 4:3 window that fits the display's usable area.
    int width = 1024;
    int height = 768;
    bool fullscreen = false;
    // One of renderDriverNames(); empty: SDL's choice. One that fails to start falls back to
    // SDL's choice with a log line.
    std::string renderer;
};

// The render drivers SDL has on this machine ("opengl", "opengles2", "software", ...).
std::vector<std::string> renderDriverNames();

// What the window's events become.
class WindowListener {
  public:
    virtual ~WindowListener() = default;
    // A press, drag or lift in view coordinates (frame pixels, y down); a press that is not
    // taken (false) is not followed by its moves and lift.
    virtual bool touch(engine::InputKind kind, engine::Vec2 viewPoint) = 0;
    // Escape and the back button, as key code 6.
    virtual void key(engine::InputKind kind, int code) = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual void closeRequested() = 0;
    virtual void frameResized(engine::Size frame) = 0;
    // F3.
    virtual void statsKey() {}
};

class Window {
  public:
    // Null when SDL can't open a window, with the reason in `whyNot` (one log line when it is
    // null). Without a display nothing opens: SDL's invisible fallbacks are not used unless the
    // environment asks for them (SDL_VIDEODRIVER). The window starts hidden.
    static std::unique_ptr<Window> open(const WindowConfig& config,
                                        const std::string& title = "Quenbrook",
                                        std::string* whyNot = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    engine::Renderer* renderer();
    // "renderer NAME flags=... max_texture=WxH": which of SDL's renderers draws the window.
    std::string rendererDescription() const;
    const std::string& rendererName() const;
    // Design-sized render textures drawn by this window's renderer (the software renderer
    // where it has none); they must not outlive the window.
    std::function<std::unique_ptr<engine::Renderer>()> offscreenRendererFactory();

    engine::Size frameSize() const;
    void setTitle(const std::string& title);
    // The picture the desktop shows for the window (straight RGBA); an empty one changes nothing.
    void setIcon(const engine::Image& picture);
    void show();
    // Above the other windows.
    void raise();

    // Hands every pending event to `listener`; with `waitSeconds` > 0 it first waits that long
    // at most for one to come.
    void pumpEvents(WindowListener& listener, double waitSeconds = 0.0);
    // Forgets a press in progress; true when there was one (its touch should be cancelled).
    bool releasePress();

    // While set, drawing is skipped (steps whose picture nobody sees).
    void setDiscarding(bool discarding);
    // Frames from the next on are drawn at `pixels` and scaled up to the frame in one copy
    // (when smaller than the frame, and the renderer can); the frame's size or zero draws it
    // whole. Overlays and read-back stay at the frame's size.
    void setDrawnSize(engine::Size pixels);
    // Whether that copy up is filtered (smoother) or not (about half the cost).
    void setCopyFiltered(bool filtered);
    // The size the last frame was drawn at, in pixels.
    engine::Size drawnSize() const;
    // A plain rectangle over the frame, in frame pixels (y down), unblended.
    void fillFrameRect(const engine::Rect& framePixels, engine::Color4B colour);
    // Shows what was drawn since the last present; a frame drawn smaller may be shown only
    // when the next draws, or at finishPresent.
    void present();
    // The frame presented is on the window now (before the loop waits for a while).
    void finishPresent();
    // The share of the window's pixels the last frame presented drew anew: 1 unless it was
    // drawn smaller and shown only where it changed.
    double lastRedrawnShare() const;
    // Whether a frame drawn smaller is shown only where it changed (the rest of the window
    // left as it was) rather than swapped in whole.
    bool showsChangedPartsOnly() const;

    struct Impl;
    // Only open() can make an Impl, so only open() makes windows.
    explicit Window(std::unique_ptr<Impl> impl);

  private:
    std::unique_ptr<Impl> impl_;
};

// A modal question with No and Yes buttons; true for Yes (false when no box can be shown).
bool askYesNo(const std::string& title, const std::string& question);

}  // namespace sdl
