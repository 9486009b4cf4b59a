// F11 on an X server without a window manager: the window itself covers the screen, and a
// second F11 puts it back.

#include <gtest/gtest.h>

#include <SDL.h>

#include "sdl/window.h"
#include "x_display.h"

namespace {

class Sizes : public sdl::WindowListener {
  public:
    bool touch(engine::InputKind, engine::Vec2) override { return false; }
    void key(engine::InputKind, int) override {}
    void background() override {}
    void foreground() override {}
    void closeRequested() override {}
    void frameResized(engine::Size frame) override { last = frame; }
    engine::Size last{0, 0};
};

void pressF11() {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
    }
}

// Events until the frame is `size`, a few hundred passes at most (X answers in one or two).
bool frameBecomes(sdl::Window& window, Sizes& sizes, engine::Size size) {
    for (int pass = 0; pass < 300; ++pass) {
        window.pumpEvents(sizes, 0.01);
        if (window.frameSize() == size && sizes.last == size)
            return true;
    }
    return false;
}

TEST(FullScreenWithoutWindowManager, F11CoversTheScreenAndF11Again) {
    const qbwindow::XServer server;  // 1280 x 1024, no window manager
    ASSERT_FALSE(server.display().empty());
    sdl::WindowConfig config;
    config.renderer = "software";
    auto window = sdl::Window::open(config, "fullscreen");
    ASSERT_NE(window, nullptr);
    window->show();
    Sizes sizes;
    pressF11();
    EXPECT_TRUE(frameBecomes(*window, sizes, {1280, 1024}));
    EXPECT_EQ(qbwindow::grabWindow("fullscreen").width, 1280);
    pressF11();
    EXPECT_TRUE(frameBecomes(*window, sizes, {1024, 768}));
    EXPECT_EQ(qbwindow::grabWindow("fullscreen").width, 1024);
}

}  // namespace
