/*
 * Checks how a director switches scenes, fades between them, gates touches, pauses and captures
 * offscreen, one fixed step at a time. Thirty steps make 0.5 s of game time, so delays and fades
 * translate into exact step numbers. Scenes are handed over by ownership, while raw pointers to
 * their layers stay behind for adding pictures, timers and listeners. Those pointers hold only as
 * long as the scene does.
 */
#include "engine_fixture.h"

namespace enginetest {

// Scene layers are traced by their class name, without namespaces.
class Main_Screen : public Layer {};
class Level_Screen : public Layer {};

namespace {

// The scene owns the layer; `out` receives a raw pointer to it that stays usable after the scene
// is moved into the director.
template <class L>
std::unique_ptr<Scene> sceneWith(L** out = nullptr) {
    auto scene = Scene::create();
    L* layer = scene->addChild(std::make_unique<L>());
    if (out != nullptr)
        *out = layer;
    return scene;
}

using DirectorTest = EngineTest;

TEST_F(DirectorTest, ReplacementTakesEffectAtTheNextStepAndFreesTheOldScene) {
    Probe::alive = 0;
    Main_Screen* first = nullptr;
    director->runWithScene(sceneWith(&first));
    first->addChild(std::make_unique<Probe>());
    Scene* firstScene = director->getRunningScene();
    // Ten steps of 1/60 s put the replacement at 0.167 in the trace below.
    step(10);
    EXPECT_FALSE(director->isReplacementPending());
    director->replaceScene(sceneWith<Level_Screen>());
    EXPECT_TRUE(director->isReplacementPending());
    EXPECT_EQ(director->getRunningScene(), firstScene);
    EXPECT_EQ(Probe::alive, 1);
    step();
    EXPECT_FALSE(director->isReplacementPending());
    // The new scene was allocated while the old one was alive, so the addresses differ. firstScene
    // dangles by now and is only compared.
    EXPECT_NE(director->getRunningScene(), firstScene);
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{"0.000 scene Main_Screen", "0.167 scene Level_Screen"}));
}

TEST_F(DirectorTest, FadeFreezesTheOldSceneUnderRisingBlackThenShowsTheNewOne) {
    drawEverything();
    files.addPicture("old", 8, 8);
    files.addPicture("new", 8, 8);
    Probe::alive = 0;
    Main_Screen* oldLayer = nullptr;
    director->runWithScene(sceneWith(&oldLayer));
    oldLayer->addChild(Sprite::create("old"));
    oldLayer->addChild(std::make_unique<Probe>());
    int oldFired = 0;
    // Due after 18 steps, well inside the 60-step fade, so it would fire if the old scene's timers
    // kept running.
    oldLayer->scheduleOnce([&](float) { ++oldFired; }, 0.3, "old");
    step();

    Level_Screen* newLayer = nullptr;
    auto next = sceneWith(&newLayer);
    newLayer->addChild(Sprite::create("new"));
    int newFiredAt = -1;
    newLayer->scheduleOnce([&](float) { newFiredAt = steps(); }, 0.5, "new");
    int touched = 0;
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return ++touched > 0; };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, newLayer);
    director->replaceScene(TransitionFade::create(1.0, std::move(next)));

    struct Frame {
        int after;          // steps since the fade began (0 = its first step)
        std::string shown;  // empty: all black, nothing under the overlay is drawn
        int overlay;        // -1 = none drawn (an overlay of alpha 0 shows nothing)
    };
    // Alpha climbs over the first 30 steps and falls over the next 30: step 15 gives 15/30 * 255 =
    // 127.5, step 29 gives 246.5 and step 59 gives 8.5. The check below allows 1 for rounding.
    const Frame frames[] = {{0, "old", -1},   {15, "old", 128}, {29, "old", 247}, {30, "", 255},
                            {45, "new", 128}, {59, "new", 9},   {60, "new", -1}};
    // The value steps() has once the fade's first step is done.
    const int start = steps() + 1;
    for (const Frame& f : frames) {
        while (steps() < start + f.after) {
            // A tap takes two steps, from start + 10 to start + 12, so it ends before the next
            // checked frame at 15.
            if (steps() == start + 10)
                tap({512, 384});
            else
                step();
        }
        SCOPED_TRACE(f.after);
        ASSERT_FALSE(renderer.quads.empty());
        EXPECT_EQ(renderer.quads.front().texture, f.shown);
        EXPECT_EQ(renderer.quads.size(), f.shown.empty() ? 1u : f.overlay < 0 ? 1u : 2u);
        const auto& last = renderer.quads.back();
        if (f.overlay < 0) {
            EXPECT_FALSE(last.texture.empty());
        } else {
            EXPECT_TRUE(last.texture.empty());
            EXPECT_NEAR(last.vertices[0].color.a, f.overlay, 1);
        }
        EXPECT_EQ(director->isTransitionRunning(), f.after < 60);
        EXPECT_EQ(Probe::alive, f.after < 60 ? 1 : 0);
    }
    EXPECT_EQ(oldFired, 0);
    EXPECT_EQ(newFiredAt, start + 29);  // the fade's first step already counts
    EXPECT_EQ(touched, 0);              // dropped, never delivered late
    EXPECT_TRUE(director->getEventDispatcher().isEnabled());
    tap({512, 384});
    EXPECT_EQ(touched, 1);
}

TEST_F(DirectorTest, TheInputGateCarriesAcrossScenesAndDropsInsteadOfDeferring) {
    runLayer();
    director->getEventDispatcher().setEnabled(false);
    Main_Screen* layer = nullptr;
    director->replaceScene(sceneWith(&layer));
    step();
    int began = 0;
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return ++began > 0; };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
    tap({10, 10});
    EXPECT_EQ(began, 0);
    director->getEventDispatcher().setEnabled(true);
    // A touch merely held back while the gate was shut would arrive in this step.
    step();
    EXPECT_EQ(began, 0);
    tap({10, 10});
    EXPECT_EQ(began, 1);
}

TEST_F(DirectorTest, InTheBackgroundNoTimePasses) {
    Layer* layer = runLayer();
    int fired = 0;
    layer->schedule([&](float) { ++fired; }, "t", 0.5);
    step(30);
    director->stopAnimation();
    // Counted as time, these 300 steps would add 5 s and ten more firings.
    step(300);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(director->getGameSeconds(), 0.5);
    director->startAnimation();
    step(30);
    EXPECT_EQ(fired, 2);
}

TEST_F(DirectorTest, RenderTexturesCaptureOffscreenAndSaveAtomically) {
    std::vector<std::string> drawn;
    int made = 0;
    director.reset();
    services.makeOffscreenRenderer = [&]() -> std::unique_ptr<Renderer> {
        auto r = std::make_unique<RecordingRenderer>();
        r->drawnInto = &drawn;
        ++made;
        return r;
    };
    director = std::make_unique<Director>(services);
    files.addPicture("a", 4, 4);
    files.addPicture("b", 4, 4);
    Layer* layer = runLayer();
    layer->addChild(Sprite::create("a"));
    Node* hidden = layer->addChild(Sprite::create("b"));
    auto rt = RenderTexture::create(1024, 768);
    // The second argument is a node to leave out, so only "a" is drawn. No step has run: the
    // capture draws by itself.
    rt->capture(director->getRunningScene(), hidden);
    EXPECT_FALSE(rt->getImage().empty());
    EXPECT_EQ(drawn, (std::vector<std::string>{"a"}));
    EXPECT_EQ(rt->saveToFile("ScreenShot.png"), "/data/ScreenShot.png");
    EXPECT_TRUE(files.written.contains("/data/ScreenShot.png"));
    // A refused write shows as an empty path. Neither save makes another renderer.
    files.writable = false;
    EXPECT_EQ(rt->saveToFile("ScreenShot.png"), "");
    EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace enginetest
