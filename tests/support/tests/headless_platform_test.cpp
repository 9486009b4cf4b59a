/*
 * Drives the headless platform through a Harness and checks what comes out: the step clock,
 * touches and keys, recorded host, audio and trace calls, data folders, scripted input and
 * screenshots. Input is queued and reaches ProbeLayer in a later step, so a test that injects by
 * hand must step the harness before it looks at what the layer wrote down. Expected times are
 * worked out at 60 steps a second, expected positions in a design space of 1024 by 768. Step
 * counts are compared as differences from a baseline, so steps used while showing a scene don't
 * matter.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "services/script_player.h"
#include "support/harness.h"
#include "temp_dir.h"

namespace {

using engine::Vec2;
using qbtest::Harness;

// A full-window layer that writes down what reaches it, and when.
class ProbeLayer : public engine::Layer {
  public:
    // One touch call as the layer saw it. Both coordinate forms are kept so that the conversion
    // between them can be checked, and the step count so that the distance between two calls can.
    struct Touched {
        char what;  // 'b'egan, 'm'oved, 'e'nded
        Vec2 design;
        Vec2 view;
        uint64_t step;
    };

    bool init() override {
        if (!Layer::init())
            return false;
        auto listener = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch; a listener that declines it would not be told of the
        // moves and the end that follow.
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            record('b', t);
            return true;
        };
        listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) { record('m', t); };
        listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) { record('e', t); };
        engine::Director::getInstance()
            ->getEventDispatcher()
            .addEventListenerWithSceneGraphPriority(listener, this);
        setKeyboardEnabled(true);
        scheduleUpdate();
        return true;
    }
    void update(float dt) override {
        ++updates;
        elapsed += dt;
    }
    void onKeyReleased(engine::KeyCode key, engine::Event*) override {
        keys.push_back(static_cast<int>(key));
    }

    std::vector<Touched> touches;
    std::vector<int> keys;
    int updates = 0;
    double elapsed = 0.0;

  private:
    void record(char what, engine::Touch* t) {
        touches.push_back({what, t->getLocation(), t->getLocationInView(),
                           engine::Director::getInstance()->getStepCount()});
    }
};

// The scene, and the probe with it, is handed over to the harness, so the probe has to be looked
// up again afterwards. The result is borrowed: use it only while that scene and the harness last.
ProbeLayer* showProbe(Harness& h) {
    h.show(qbtest::sceneWith(engine::create<ProbeLayer>()));
    return h.runningLayer<ProbeLayer>();
}

// Counts the lifecycle calls the platform makes, and stops the frame loop like the game does.
class CountingApp : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        engine::Director::getInstance()->startAnimation();
    }
    int backgrounds = 0;
    int foregrounds = 0;
};

TEST(VirtualClock, EveryStepIsOneSixtiethOfASecond) {
    Harness h;
    ProbeLayer* probe = showProbe(h);
    ASSERT_NE(probe, nullptr);
    const double start = h.gameSeconds();
    const int updatesAtStart = probe->updates;
    h.step(59);
    EXPECT_NEAR(h.gameSeconds() - start, 59.0 / 60.0, 1e-9);
    h.advance(2.5);  // 150 steps
    EXPECT_NEAR(h.gameSeconds() - start, 209.0 / 60.0, 1e-9);
    EXPECT_EQ(probe->updates - updatesAtStart, 209);
    h.advance(1.0 / 200.0);  // rounds to no step at all
    EXPECT_NEAR(h.gameSeconds() - start, 209.0 / 60.0, 1e-9);
}

// Runs without and with an application attached: CountingApp stops and starts the frame loop
// itself, and the bare platform must freeze game time just the same. Repeated background and
// foreground calls must count once, and the 3 s spent away are not caught up afterwards.
TEST(VirtualClock, NoGameTimePassesInTheBackground) {
    for (const bool withApp : {false, true}) {
        Harness h;
        CountingApp app;
        if (withApp)
            h.platform().attach(&app);
        ProbeLayer* probe = showProbe(h);
        h.advance(1.0);
        const double before = h.gameSeconds();
        const int updates = probe->updates;
        h.background();
        h.background();  // already there: no second call
        h.advance(3.0);
        EXPECT_DOUBLE_EQ(h.gameSeconds(), before);
        EXPECT_EQ(probe->updates, updates);
        h.foreground();
        h.foreground();
        h.advance(0.5);
        EXPECT_NEAR(h.gameSeconds() - before, 0.5, 1e-9);
        EXPECT_EQ(probe->updates, updates + 30);
        // The platform's own clock kept running.
        EXPECT_NEAR(h.platform().clockSeconds(), h.gameSeconds() + 3.0, 1e-9);
        if (withApp) {
            EXPECT_EQ(app.backgrounds, 1);
            EXPECT_EQ(app.foregrounds, 1);
        }
    }
}

// The design space has its origin at the bottom left, the view at the top left, so y is flipped
// before scaling. For 1280x720, x is 512 * 1280 / 1024 = 640 and y is (768 - 384) * 720 / 768 =
// 360: the axes scale by different factors.
TEST(Input, DesignPointsArriveAsViewPointsOfTheFrame) {
    struct Case {
        int frameW, frameH;
        Vec2 design, view;
    };
    // Stretched to fit: the frame may have any shape.
    const Case cases[] = {{1024, 768, {100, 200}, {100, 568}},
                          {2048, 1536, {100, 200}, {200, 1136}},
                          {1280, 720, {512, 384}, {640, 360}}};
    for (const auto& c : cases) {
        headless::HeadlessConfig config;
        config.frameWidth = c.frameW;
        config.frameHeight = c.frameH;
        Harness h(config);
        ProbeLayer* probe = showProbe(h);
        h.tap(c.design);
        ASSERT_EQ(probe->touches.size(), 2u);
        for (const auto& t : probe->touches) {
            EXPECT_NEAR(t.design.x, c.design.x, 1e-3);
            EXPECT_NEAR(t.design.y, c.design.y, 1e-3);
            EXPECT_NEAR(t.view.x, c.view.x, 1e-3);
            EXPECT_NEAR(t.view.y, c.view.y, 1e-3);
        }
    }
}

// A drag of three points is a press at the first, a move to each of the other two and a lift that
// repeats the last, hence "bmme" with the end at (200, 140).
TEST(Input, TapIsDownAndUpOneStepApartAndDragMovesThrough) {
    Harness h;
    ProbeLayer* probe = showProbe(h);
    h.tap({10, 20});
    ASSERT_EQ(probe->touches.size(), 2u);
    EXPECT_EQ(probe->touches[0].what, 'b');
    EXPECT_EQ(probe->touches[1].what, 'e');
    EXPECT_EQ(probe->touches[1].step, probe->touches[0].step + 1);

    probe->touches.clear();
    h.drag({{100, 100}, {150, 120}, {200, 140}});
    std::string order;
    for (const auto& t : probe->touches)
        order += t.what;
    EXPECT_EQ(order, "bmme");
    EXPECT_EQ(probe->touches.back().design, Vec2(200, 140));
}

TEST(Input, KeysReachTheLayerAndTouchesInTheBackgroundAreDropped) {
    Harness h;
    ProbeLayer* probe = showProbe(h);
    h.key(6);
    EXPECT_EQ(probe->keys, std::vector<int>{6});

    h.background();
    h.platform().touchDown(h.platform().designToView({5, 5}));
    h.platform().touchUp(h.platform().designToView({5, 5}));
    h.foreground();
    // Steps after coming back give a touch that had been kept the chance to be delivered; without
    // them the empty list would prove nothing.
    h.step(2);
    EXPECT_TRUE(probe->touches.empty());
}

// A method without an answer yields nullopt but is still written down, so methods() lists four
// calls in order. The absent argument of Show_Banner stays absent rather than turning into an
// empty string.
TEST(Recorders, HostAnswersFromItsTableElseLikeAMissingMethod) {
    headless::RecordingHost host;
    host.answer("Get_Banner_Height", "96");
    EXPECT_EQ(host.callStaticString("a/B", "Get_Banner_Height", "()Ljava/lang/String;"), "96");
    EXPECT_EQ(host.callStaticString("a/B", "Other", "()Ljava/lang/String;"), std::nullopt);
    host.callStaticVoid("a/B", "ShareImageAndroidJNI", "(Ljava/lang/String;)V", "/tmp/s.png");
    host.callStaticVoid("a/B", "Show_Banner", "()V", std::nullopt);
    EXPECT_EQ(host.methods(), (std::vector<std::string>{"Get_Banner_Height", "Other",
                                                        "ShareImageAndroidJNI", "Show_Banner"}));
    EXPECT_EQ(host.calls()[2].argument.value_or(""), "/tmp/s.png");
    EXPECT_EQ(host.calls()[2].signature, "(Ljava/lang/String;)V");
    EXPECT_FALSE(host.calls()[3].argument);
    EXPECT_TRUE(host.calls()[0].returnsString);

    headless::RecordingHost front(&host);  // passes on what it can't answer
    EXPECT_EQ(front.callStaticString("a/B", "Get_Banner_Height", "()Ljava/lang/String;"), "96");
}

// Audible means playing, not paused and at a volume above zero; the last check resumes first, so
// that only the volume can silence it. The missing effect returns 0 yet is listed as played.
// BG_sound.mp3 isn't in the folder either and still counts as audible, so that answer doesn't
// depend on the file.
TEST(Recorders, AudioRemembersEffectsAndWhatMusicIsHeard) {
    const TempDir dir;
    dir.write("tap button.mp3", "x");
    const services::DesktopFileSystem files(dir.path().string(), dir.file("data"));
    headless::RecordingAudio audio(&files);
    EXPECT_NE(audio.playEffect("tap button.mp3", false, 1, 0, 1), 0u);
    EXPECT_EQ(audio.playEffect("missing.mp3", false, 1, 0, 1), 0u);  // plays nothing
    EXPECT_EQ(audio.effectsPlayed(), (std::vector<std::string>{"tap button.mp3", "missing.mp3"}));
    EXPECT_FALSE(audio.isMusicAudible());
    audio.playMusic("BG_sound.mp3", true);
    audio.setMusicVolume(0.12f);
    EXPECT_TRUE(audio.isMusicAudible());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicAudible());
    audio.resumeMusic();
    audio.setMusicVolume(0.0f);
    EXPECT_FALSE(audio.isMusicAudible());
    EXPECT_EQ(audio.musicFile(), "BG_sound.mp3");
}

// What a long run does: the calls go on as they come, none is kept.
TEST(Recorders, ThatDontKeepPassEverythingOn) {
    // The two receivers are declared before the platform, which is given pointers to them, so they
    // outlive it.
    headless::RecordingTrace out;
    headless::RecordingHost answers;
    answers.answer("Get_Banner_Height", "0");
    headless::HeadlessConfig config;
    config.traceForward = &out;
    config.hostForward = &answers;
    config.keepRecords = false;
    headless::HeadlessPlatform platform(config);
    engine::Director& director = platform.director();
    for (int i = 0; i < 100; ++i) {
        director.trace("scene", "Main_Screen");
        EXPECT_EQ(director.getHost().callStaticStringMethod("a/B", "Get_Banner_Height",
                                                            "()Ljava/lang/String;"),
                  "0");
        engine::AudioEngine::getInstance().playEffect("tap button.mp3", false, 1, 0, 1);
    }
    director.getHost().callStaticVoidMethod("a/B", "Show_Banner", "()V");
    EXPECT_TRUE(platform.trace().lines().empty());
    EXPECT_TRUE(platform.host().calls().empty());
    EXPECT_TRUE(platform.audio().calls().empty());
    EXPECT_EQ(out.textsOf("scene").size(), 100u);
    EXPECT_EQ(out.textsOf("sound").size(), 100u);
    EXPECT_EQ(answers.methods().size(), 101u);
}

TEST(Platform, ServicesAreWiredIntoTheDirector) {
    const TempDir assets;
    headless::HeadlessConfig config;
    config.assetDir = assets.path().string();
    config.seed = 77;
    {
        Harness h(config);
        const auto& services = h.director().getServices();
        EXPECT_EQ(services.seed, 77u);
        EXPECT_EQ(services.files->writablePath(), h.platform().dataDir());
        EXPECT_EQ(h.director().getOpenGLView()->getViewName(), "Quenbrook");
        // Scene starts reach the trace.
        showProbe(h);
        EXPECT_EQ(h.trace().textsOf("scene").size(), 1u);
        // Host calls go through the engine's bridge to the recorder.
        h.director().getHost().callStaticVoidMethod("a/B", "Show_Banner", "()V");
        EXPECT_TRUE(h.host().called("Show_Banner"));
        h.director().getSettings()->setBoolForKey("FirstInstall", true);
        // The file is looked for right after the flush, while the harness still runs, so it can't
        // be the shutdown that wrote it.
        h.director().getSettings()->flush();
        EXPECT_TRUE(std::filesystem::exists(h.platform().dataDir() + "/settings.txt"));
    }
}

TEST(Platform, TemporaryDataFolderGoesAwayAndAGivenOneStays) {
    std::string temporary;
    {
        Harness h;
        temporary = h.platform().dataDir();
        EXPECT_TRUE(std::filesystem::is_directory(temporary));
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));

    const TempDir dir;
    headless::HeadlessConfig config;
    config.dataDir = dir.file("data");
    {
        Harness h(config);
        // No flush here: the value must reach settings.txt by the time the harness is gone, where
        // a fresh store reads it from disk.
        h.director().getSettings()->set("FirstInstall", "true");
    }
    EXPECT_EQ(services::FileSettingsStore(dir.file("data/settings.txt")).get("FirstInstall"),
              "true");
}

// A time maps to the first tick not before it: 0.01 * 60 = 0.6 gives 1. The rounding up has to
// forgive floating-point error, or 20.1 s would land on tick 1207.
TEST(ScriptPlayer, EventsAreInjectedAtTheirStep) {
    using services::ScriptPlayer;
    EXPECT_EQ(ScriptPlayer::dueTick(0.0), 0u);
    EXPECT_EQ(ScriptPlayer::dueTick(9.5), 570u);
    EXPECT_EQ(ScriptPlayer::dueTick(20.1), 1206u);  // 20.1 * 60 is a hair above 1206
    EXPECT_EQ(ScriptPlayer::dueTick(0.01), 1u);

    Harness h;
    ProbeLayer* probe = showProbe(h);
    auto script = services::parseInputScript(
        "0.1 tap 10 10\n0.2 down 20 20\n0.2 move 30 30\n"
        "0.25 up 40 40\n0.3 key 6\n");
    ScriptPlayer player(std::get<services::InputScript>(script), h.platform());
    // Injection must come before the step, once per tick. 0.1 s is tick 6, with the tap's lift at
    // 7; 0.2 s is tick 12 for both the press and the move; 0.25 s is tick 15. Counted from the
    // first press that is 0, 1, 6, 6 and 9.
    while (!player.isFinished()) {
        player.injectDue();
        h.step();
    }
    h.step();
    std::string order;
    for (const auto& t : probe->touches)
        order += t.what;
    ASSERT_EQ(order, "bebme");
    // Delivered in the step after injection; the first injection happened at tick 6.
    const uint64_t base = probe->touches[0].step;
    EXPECT_EQ(probe->touches[1].step, base + 1);
    EXPECT_EQ(probe->touches[2].step, base + 6);
    EXPECT_EQ(probe->touches[3].step, base + 6);
    EXPECT_EQ(probe->touches[4].step, base + 9);
    EXPECT_EQ(probe->touches[4].design, Vec2(40, 40));
    EXPECT_EQ(probe->keys, std::vector<int>{6});
}

}  // namespace

namespace {

// The shot is read back from the file and decoded. Rows count from the top, so with 384 rows and a
// 96 px banner the strip covers 288..383: row 383 is grey and row 287, just above it, still shows
// the scene. Without a banner both checks fall on the same pixel.
TEST(Screenshot, DrawsTheRunningSceneAtFrameSizeWithTheBannerStrip) {
    struct Case {
        int frameW, frameH, bannerPx;
    };
    for (const Case c : {Case{1024, 768, 0}, Case{512, 384, 96}}) {
        const TempDir dir;
        headless::HeadlessConfig config;
        config.frameWidth = c.frameW;
        config.frameHeight = c.frameH;
        config.bannerPx = c.bannerPx;
        qbtest::Harness h(config);
        auto scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create({200, 0, 0, 255}));
        h.show(std::move(scene));
        ASSERT_TRUE(h.screenshot(dir.file("shot.png")));

        const std::string png = dir.read("shot.png");
        const auto image = h.platform().images().decode(
            std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.frameW);
        EXPECT_EQ(image->height, c.frameH);
        const engine::Color4B red{200, 0, 0, 255};
        const engine::Color4B strip{64, 64, 64, 255};
        EXPECT_EQ(image->pixel(c.frameW / 2, c.frameH / 2), red);
        EXPECT_EQ(image->pixel(3, c.frameH - 1), c.bannerPx > 0 ? strip : red);
        EXPECT_EQ(image->pixel(3, c.frameH - 1 - c.bannerPx), red);
    }
}

// Steps that draw nothing have no figures; a capture still draws the frame.
TEST(Screenshot, StepsThatDrawNothingStillCaptureTheFrame) {
    headless::HeadlessConfig config;
    config.drawSteps = false;
    qbtest::Harness h(config);
    auto scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({200, 0, 0, 255}));
    h.show(std::move(scene));
    h.step(3);
    EXPECT_EQ(h.director().getFrameFigures().draws, 0u);
    EXPECT_EQ(h.platform().capture().pixel(512, 384), (engine::Color4B{200, 0, 0, 255}));
    h.platform().drawStepsWith(nullptr);  // as before: still nothing
    h.step();
    EXPECT_EQ(h.director().getFrameFigures().draws, 0u);
}

engine::Color4B centreOf(const engine::Image& image) {
    return image.empty() ? engine::Color4B{} : image.pixel(image.width / 2, image.height / 2);
}

std::unique_ptr<engine::Scene> plainScene(engine::Color4B colour) {
    auto scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(colour));
    return scene;
}

// Drawn on another thread while the game goes on, a capture still shows the step it was asked
// at; one at a time, in order; recorders that keep records get it drawn at once.
TEST(Screenshot, ACaptureInTheBackgroundShowsTheStepItWasAskedAt) {
    const engine::Color4B red{200, 0, 0, 255};
    const engine::Color4B blue{0, 0, 200, 255};
    for (const bool keepRecords : {false, true}) {
        SCOPED_TRACE(keepRecords);
        headless::HeadlessConfig config;
        config.keepRecords = keepRecords;
        qbtest::Harness h(config);
        h.show(plainScene(red));
        std::vector<engine::Color4B> seen;
        const auto keep = [&seen](engine::Image image) { seen.push_back(centreOf(image)); };
        h.platform().captureInBackground({}, keep);
        // The scene changes right after the request, with no step by the test in between: a
        // capture that read the live scene later would come out blue instead of red.
        h.show(plainScene(blue));
        h.platform().captureInBackground({}, keep);
        h.show(plainScene(red));
        h.step(5);
        EXPECT_EQ(centreOf(h.platform().capture()), red);
        // Wait here before comparing: a capture drawn on another thread may still be on its way,
        // and its callback writes into seen, which must still exist then.
        h.platform().finishCaptures();
        EXPECT_EQ(seen, (std::vector<engine::Color4B>{red, blue}));
    }
}

// One second is 60 steps, 30 for each half. The overlay darkens the old scene to black and then
// lifts off the new one: after 15 steps red is 200 * (1 - 15/30) = 100, after 29 it is 200 / 30 =
// 6.7, at 30 nothing is left, and at 45 blue has reached 100.
TEST(Screenshot, DuringAFadeShowsTheSceneOfTheHalfUnderTheBlackOverlay) {
    qbtest::Harness h;
    auto scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({200, 0, 0, 255}));
    h.show(std::move(scene));
    auto next = engine::Scene::create();
    next->addChild(engine::LayerColor::create({0, 0, 200, 255}));
    h.director().replaceScene(engine::TransitionFade::create(1.0, std::move(next)));

    struct Frame {
        int after;  // steps since the fade began (0 = its first step)
        engine::Color4B centre;
    };
    const Frame frames[] = {{0, {200, 0, 0, 255}}, {15, {100, 0, 0, 255}}, {29, {7, 0, 0, 255}},
                            {30, {0, 0, 0, 255}},  {45, {0, 0, 100, 255}}, {60, {0, 0, 200, 255}}};
    // The fade begins with the next step, so that one is frame 0. The loop below then steps by the
    // distance still to go: 1, 15, 14, 1, 15 and 15.
    const uint64_t start = h.steps() + 1;
    for (const Frame& f : frames) {
        h.step(static_cast<int>(start + f.after - h.steps()));
        SCOPED_TRACE(f.after);
        const engine::Image image = h.platform().capture();
        ASSERT_FALSE(image.empty());
        for (const auto& [x, y] : {std::pair{512, 384}, std::pair{3, 3}}) {
            const engine::Color4B c = image.pixel(x, y);
            EXPECT_NEAR(c.r, f.centre.r, 2);
            EXPECT_EQ(c.g, 0);
            EXPECT_NEAR(c.b, f.centre.b, 2);
        }
    }
}

}  // namespace

namespace {

// The limit is in seconds: 1.0 s allows 60 steps, of which 30 are used. A condition that doesn't
// come true uses up its 0.5 s, 30 more steps, and returns false, which makes 60 in total.
TEST(Harness, StepUntilStopsAsSoonAsTheConditionHolds) {
    qbtest::Harness h;
    const uint64_t start = h.steps();
    EXPECT_TRUE(h.stepUntil([&] { return h.steps() - start == 30; }, 1.0));
    EXPECT_EQ(h.steps() - start, 30u);
    EXPECT_FALSE(h.stepUntil([] { return false; }, 0.5));
    EXPECT_EQ(h.steps() - start, 60u);
}

}  // namespace
