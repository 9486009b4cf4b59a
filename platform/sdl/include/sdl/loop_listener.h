#pragma once

#include "engine/director.h"
#include "sdl/window.h"

namespace sdl {

// What every frame loop does with its window's events: input and lifecycle go to the loop, a
// new frame size to the director's view. A loop adds what closing and F3 mean for it.
template <class Loop>
class LoopListener : public WindowListener {
  public:
    explicit LoopListener(Loop& loop) : loop_(loop) {}
    bool touch(engine::InputKind kind, engine::Vec2 viewPoint) override {
        if (loop_.isInBackground())
            return false;
        loop_.queueTouch(kind, viewPoint);
        return true;
    }
    void key(engine::InputKind kind, int code) override { loop_.queueKey(kind, code); }
    void background() override { loop_.enterBackground(); }
    void foreground() override { loop_.enterForeground(); }
    void frameResized(engine::Size frame) override {
        if (auto* view = loop_.director().getOpenGLView())
            view->setFrameSize(frame);
    }

  protected:
    Loop& loop_;
};

}  // namespace sdl
