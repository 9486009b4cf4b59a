#pragma once
// Shows parts of a window's back buffer and leaves the back buffer as it is, where the GL is a
// software rasterizer on X: there a swap copies every pixel to the window, and a frame that
// changed a few copies far fewer this way.

#include <SDL.h>

#include <memory>
#include <span>

#include "int_rect.h"

namespace sdl {

class PartPresenter {
  public:
    // Null where parts can't be shown (another GL, no X, no copy of a part): swap there.
    // `renderer` draws on `window` through GL, its context current now.
    static std::unique_ptr<PartPresenter> find(SDL_Window* window, SDL_Renderer* renderer);
    virtual ~PartPresenter() = default;
    // The GL starts on what it was given, rather than when the next frame needs it.
    virtual void startRasterizing() = 0;
    // `parts` of the back buffer onto the window, in pixels from its top-left corner, after
    // what was drawn on `output` (the window's pixels then). The back buffer keeps them,
    // unlike after a swap. False when nothing could be shown: the window has another size
    // now, or X refused.
    virtual bool show(std::span<const IntRect> parts, const IntRect& output) = 0;
    // X refused a copy once: swap from then on.
    virtual bool failed() const = 0;
};

}  // namespace sdl
