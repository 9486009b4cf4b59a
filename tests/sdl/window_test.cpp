// The front end's window loop on SDL's dummy video driver: launch, input mapping, lifecycle, exit.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "desktop/options.h"
#include "desktop/window_loop.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/layer.h"
#include "memory_files.h"
#include "sdl/factories.h"

namespace {

// The fixture owns this record; the app and its layer write to it through raw pointers, so it is
// still there to check once the run has ended.
struct Seen {
    std::vector<std::string> lifecycle;
    std::vector<std::pair<std::string, engine::Vec2>> touches;
    std::vector<engine::KeyCode> keys;
    engine::Size frameAtLaunch;
};

class RecordingLayer : public engine::Layer {
  public:
    explicit RecordingLayer(Seen* seen) : seen_(seen) {}
    void onKeyReleased(engine::KeyCode key, engine::Event*) override { seen_->keys.push_back(key); }

    // Called once the layer is in the scene, because the listener is registered against this node.
    // The callbacks capture this, so they are good only while the layer lives.
    void listen() {
        setKeyboardEnabled(true);
        auto listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            seen_->touches.emplace_back("began", t->getLocationInView());
            return true;
        };
        listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
            seen_->touches.emplace_back("moved", t->getLocationInView());
        };
        listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
            seen_->touches.emplace_back("ended", t->getLocationInView());
        };
        listener->onTouchCancelled = [this](engine::Touch* t, engine::Event*) {
            seen_->touches.emplace_back("cancelled", t->getLocationInView());
        };
        engine::Director::getInstance()
            ->getEventDispatcher()
            .addEventListenerWithSceneGraphPriority(listener, this);
    }

  private:
    Seen* seen_;
};

class TinyApp : public engine::Application {
  public:
    explicit TinyApp(Seen* seen) : seen_(seen) {}
    bool applicationDidFinishLaunching() override {
        engine::Director* const director = engine::Director::getInstance();
        seen_->frameAtLaunch = director->getOpenGLView()->getFrameSize();
        auto scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create({200, 0, 0, 255}));
        auto layer = std::make_unique<RecordingLayer>(seen_);
        layer->init();
        // The move hands the layer to the scene, so listen is called through the pointer addChild
        // returns; the local is empty by then.
        scene->addChild(std::move(layer))->listen();
        director->runWithScene(std::move(scene));
        return true;
    }
    void applicationDidEnterBackground() override {
        seen_->lifecycle.push_back("background");
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        seen_->lifecycle.push_back("foreground");
        engine::Director::getInstance()->startAnimation();
    }

  private:
    Seen* seen_;
};

// SDL copies the event into its queue, so the address of a by-value parameter is enough.
void push(SDL_Event event) {
    SDL_PushEvent(&event);
}

SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.button.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The button mask stays zero, so the event itself can't tell a drag from a hover; that has to come
// from the button events pushed before it.
SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.key.type = type;
    e.key.keysym.sym = code;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.window.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// The tiny app in the window, a hook before each tick.
class TinyGame : public desktop::WindowedGame {
  public:
    TinyGame(TinyApp& app, desktop::WindowLoop::TickHook hook)
        : app_(app), hook_(std::move(hook)) {}
    engine::Application& launch(desktop::WindowLoop&) override { return app_; }
    // False ends the loop. With no hook each tick is let through, and the run then needs a time
    // limit or another way to end.
    bool beforeTick(desktop::WindowLoop& loop) override { return !hook_ || hook_(loop); }

  private:
    TinyApp& app_;
    desktop::WindowLoop::TickHook hook_;
};

class WindowLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        options.windowGiven = true;
        options.windowWidth = 512;
        options.windowHeight = 384;
        // Only a borrowed pointer: codec stays the owner and must live as long as the run.
        services.images = codec.get();
    }

    int run(desktop::WindowLoop::TickHook beforeTick = {}) {
        TinyGame game(app, std::move(beforeTick));
        return desktop::runInWindow(options, services, game);
    }

    // Runs for `ticks` ticks, calling `atTick` before each.
    int runTicks(uint64_t ticks, const std::function<void(uint64_t)>& atTick = {}) {
        // The counters are taken before the limit is checked, so they also cover the final call.
        // With ticks = 3 the hook sees 0, 1, 2 and 3, refuses the last, and leaves ticksSeen at 3
        // after three full ticks.
        return run([&](desktop::WindowLoop& window) {
            ticksSeen = window.ticks();
            stepsSeen = window.director().getStepCount();
            if (ticksSeen >= ticks)
                return false;
            if (atTick)
                atTick(ticksSeen);
            return true;
        });
    }

    desktop::Options options;
    std::unique_ptr<engine::ImageCodec> codec = sdl::makeImageCodec();
    engine::Services services;
    Seen seen;
    TinyApp app{&seen};
    uint64_t ticksSeen = 0;
    uint64_t stepsSeen = 0;
};

TEST_F(WindowLoop, LaunchesWithTheWindowsFrameAndEndsOnRequest) {
    EXPECT_EQ(runTicks(3), 0);
    EXPECT_EQ(stepsSeen, 3u);
    EXPECT_EQ(seen.frameAtLaunch, (engine::Size{512, 384}));
}

// The one window open in this process.
SDL_Window* theWindow() {
    // The tests aren't given the window's id, so ids are tried from 1 up. The bound makes the
    // search end in null when no window is open.
    for (Uint32 id = 1; id < 1000; ++id) {
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            return w;
    }
    return nullptr;
}

TEST_F(WindowLoop, ResizingStretchesTheDesignOverTheNewFrame) {
    engine::Size frameAfter;
    run([&](desktop::WindowLoop& window) {
        // Resized once, then watched until tick 6: frameAfter is overwritten on each call, so the
        // value left is the one from the last call, after the resize has had five ticks to arrive.
        if (window.ticks() == 1)
            SDL_SetWindowSize(theWindow(), 800, 300);
        frameAfter = window.director().getOpenGLView()->getFrameSize();
        return window.ticks() < 6;
    });
    // The shape goes from 4:3 to 8:3, so a frame held to the old proportions would fail here.
    EXPECT_EQ(frameAfter, (engine::Size{800, 300}));
}

TEST_F(WindowLoop, ClicksBecomeTouchesInFramePixels) {
    runTicks(4, [](uint64_t tick) {
        if (tick != 1)
            return;
        push(mouseMotion(5, 5));  // no button held: not a touch
        push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
        push(mouseMotion(30, 40));
        push(mouseButton(SDL_MOUSEBUTTONUP, 50, 60));
    });
    using Touch = std::pair<std::string, engine::Vec2>;
    const std::vector<Touch> expected{
        {"began", {10, 20}}, {"moved", {30, 40}}, {"ended", {50, 60}}};
    EXPECT_EQ(seen.touches, expected);
}

TEST_F(WindowLoop, EscapeIsTheBackKey) {
    runTicks(4, [](uint64_t tick) {
        if (tick != 1)
            return;
        push(key(SDL_KEYDOWN, SDLK_ESCAPE));
        push(key(SDL_KEYUP, SDLK_ESCAPE));
        // Only releases are recorded, so Escape and the back key give one entry each; this letter
        // would show up as a third if it were passed on as a key.
        push(key(SDL_KEYUP, SDLK_a));
        push(key(SDL_KEYUP, SDLK_AC_BACK));
    });
    EXPECT_EQ(seen.keys,
              (std::vector<engine::KeyCode>{engine::KeyCode::BACK, engine::KeyCode::BACK}));
}

TEST_F(WindowLoop, MinimisingSendsTheGameToTheBackgroundAndCancelsAHeldPress) {
    runTicks(12, [](uint64_t tick) {
        if (tick == 1) {
            push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
            push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
            // A second minimise must not send the game to the background twice: the expected list
            // has one entry for the pair.
            push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
        }
        if (tick == 6) {
            push(windowEvent(SDL_WINDOWEVENT_RESTORED));
            push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));  // already in front
        }
        if (tick == 8)
            push(mouseButton(SDL_MOUSEBUTTONUP, 30, 40));  // its press was cancelled
    });
    EXPECT_EQ(seen.lifecycle, (std::vector<std::string>{"background", "foreground"}));
    using Touch = std::pair<std::string, engine::Vec2>;
    // The cancel comes with (0, 0), not the point of the press, and the release at tick 8 adds
    // nothing.
    EXPECT_EQ(seen.touches, (std::vector<Touch>{{"began", {10, 20}}, {"cancelled", {0, 0}}}));
    // The hook is still called while minimised, or tick 6 could not come to restore the window; it
    // is the director's step count that falls behind.
    EXPECT_LT(stepsSeen, ticksSeen);  // no steps while minimised
}

TEST_F(WindowLoop, ScriptedInputIsDroppedInTheBackground) {
    run([](desktop::WindowLoop& window) {
        const uint64_t tick = window.ticks();
        if (tick == 1)
            window.queueTouch(engine::InputKind::TOUCH_DOWN, {1, 2});
        // The touch is lifted before the game leaves the front at tick 3, so no cancel joins the
        // expected list.
        if (tick == 2)
            window.queueTouch(engine::InputKind::TOUCH_UP, {3, 4});
        if (tick == 3)
            window.enterBackground();
        // This key is queued in the background and lost; the same one at tick 6 gets through,
        // which is why a single BACK is expected.
        if (tick == 4)
            window.queueKey(engine::InputKind::KEY_UP, 6);
        if (tick == 5)
            window.enterForeground();
        if (tick == 6)
            window.queueKey(engine::InputKind::KEY_UP, 6);
        return tick < 8;
    });
    using Touch = std::pair<std::string, engine::Vec2>;
    EXPECT_EQ(seen.touches, (std::vector<Touch>{{"began", {1, 2}}, {"ended", {3, 4}}}));
    EXPECT_EQ(seen.keys, (std::vector<engine::KeyCode>{engine::KeyCode::BACK}));
    EXPECT_EQ(seen.lifecycle, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(WindowLoop, F3TogglesTheReadoutAndFramesAreCountedPerScene) {
    std::vector<bool> shown;
    uint64_t frames = 0;
    run([&](desktop::WindowLoop& window) {
        const uint64_t tick = window.ticks();
        if (tick == 1 || tick == 4) {
            push(key(SDL_KEYDOWN, SDLK_F3));
            push(key(SDL_KEYUP, SDLK_F3));
        }
        // Read before the tick handles the key just pushed, so a change shows one entry later: F3
        // at tick 1 gives true from tick 2, F3 at tick 4 gives false from tick 5. Tick 7 is
        // recorded too before the hook returns false, making eight entries.
        shown.push_back(window.isReadoutShown());
        if (const auto s = window.stats().summaryOf("LayerColor"))
            frames = s->frames;
        return tick < 7;
    });
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true, true, false, false, false}));
    EXPECT_GE(frames, 1u);
    EXPECT_TRUE(seen.keys.empty());  // F3 is not the game's
}

TEST_F(WindowLoop, ClosingTheWindowQuits) {
    EXPECT_EQ(runTicks(1000,
                       [](uint64_t tick) {
                           if (tick == 2)
                               push(windowEvent(SDL_WINDOWEVENT_CLOSE));
                       }),
              0);
    // Well under the limit of 1000, which shows that the close ended the run and not the hook.
    EXPECT_LT(stepsSeen, 10u);
}

TEST_F(WindowLoop, RunForAndScreenshotAtExit) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "qb_window_test_shot.png").string();
    // A picture left by an earlier run could otherwise let the test pass without a new one being
    // written.
    std::filesystem::remove(path);
    options.runFor = 3 * engine::kStepSeconds;
    options.screenshot = path;
    EXPECT_EQ(run(), 0);

    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto image = codec->decode(bytes);
    ASSERT_TRUE(image.has_value());
    // The window's own frame, read back from its renderer.
    EXPECT_EQ(image->width, 512);
    EXPECT_EQ(image->height, 384);
    // The centre of 512 by 384, compared exactly, so the saved picture must keep the layer's
    // colour without loss.
    EXPECT_EQ(image->pixel(256, 192), (engine::Color4B{200, 0, 0, 255}));
    std::filesystem::remove(path);
}

// Remembers where pictures were written.
class WrittenFiles : public sdltest::MemoryFiles {
  public:
    // Reports success without touching the disk, so the caller carries on as after a real write.
    // The method is const, hence the mutable list.
    bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>&) const override {
        written.push_back(path);
        return true;
    }
    mutable std::vector<std::string> written;
};

TEST_F(WindowLoop, RelativeScreenshotPathsStartAtTheWorkingFolder) {
    WrittenFiles files;
    services.files = &files;
    options.runFor = 2 * engine::kStepSeconds;
    // Due at time zero, so it is written during the run and comes first in the list; end.png
    // follows at exit.
    options.screenshotsAt = {{0.0, "at.png"}};
    options.screenshot = "end.png";
    EXPECT_EQ(run(), 0);
    const auto here = std::filesystem::current_path();
    EXPECT_EQ(files.written,
              (std::vector<std::string>{(here / "at.png").string(), (here / "end.png").string()}));
}

}  // namespace
