/*
 * Runs actions on nodes of a live scene and checks where the nodes end up and on which step
 * callbacks fire. Time moves only through step(n), in fixed steps of 1/60 s, so a duration
 * translates directly into a step count: 0.5 s is 30 steps. That makes exact expectations
 * possible, including for time left over inside a step. The easing curves are also checked on
 * their own, without a scene.
 */
#include "engine_fixture.h"

namespace enginetest {
namespace {

// The node is created through the layer, so `layer` must stay declared before `node`: members are
// initialised in declaration order. Both are borrowed pointers; the scene tree owns the objects.
class ActionsTest : public EngineTest {
  protected:
    ActionsTest() : layer(runLayer()), node(layer->addChild(Node::createNode())) {}
    Layer* layer;
    Node* node;
};

// 0.1 s is 6 steps, so 3000 steps hold exactly 500 rounds, firing at 6, 12, 18 and so on. If each
// round dropped its rounding remainder, the later ones would slip by a step.
TEST_F(ActionsTest, RepeatedSequencesHandLeftoverTimeOnSoTheyNeverDrift) {
    std::vector<int> fired;
    node->runAction(
        repeatForever(sequence(delayTime(0.1), callFunc([&] { fired.push_back(steps()); }))));
    step(3000);
    ASSERT_EQ(fired.size(), 500u);
    for (size_t k = 0; k < fired.size(); ++k)
        ASSERT_EQ(fired[k], static_cast<int>(6 * (k + 1)));

    // A long chain of short moves ends on its step, exactly where it should.
    std::vector<ActionPtr> chain;
    // Each move lasts 3 steps, so 30 of them take 90 and add up to (30, 60). 0.05 has no exact
    // binary form, and the summed error must not push the end to step 91.
    for (int i = 0; i < 30; ++i)
        chain.push_back(moveBy(0.05, {1, 2}));
    int doneAt = -1;
    chain.push_back(callFunc([&] { doneAt = steps(); }));
    Node* mover = layer->addChild(Node::createNode());
    const int start = steps();
    mover->runAction(sequence(std::move(chain)));
    step(100);
    EXPECT_EQ(doneAt - start, 90);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 30);
    EXPECT_FLOAT_EQ(mover->getPositionY(), 60);
}

// A step lasts about 0.0167 s, so the 0.005 s move ends inside the first one. The first callback
// sees 100, the zero-length move makes it 105, and the remaining 0.0117 s gives the last move
// about 0.7, ending near 105.7.
TEST_F(ActionsTest, InstantElementsTakeEffectAtTheirPlaceWithinAStep) {
    std::vector<float> seen;
    node->runAction(
        sequence(moveBy(0.005, {100, 0}), callFunc([&] { seen.push_back(node->getPositionX()); }),
                 moveBy(0.0, {5, 0}), callFunc([&] { seen.push_back(node->getPositionX()); }),
                 moveBy(1.0, {60, 0})));
    step();
    ASSERT_EQ(seen, (std::vector<float>{100, 105}));
    // The 1/60 - 0.005 s left over already moved the last element.
    EXPECT_NEAR(node->getPositionX(), 105 + 60 * (1.0 / 60 - 0.005), 1e-3);
}

TEST_F(ActionsTest, RepeatCountsAreExactAndZeroLengthBodiesRunOncePerStep) {
    struct Case {
        const char* name;
        std::function<ActionPtr(std::function<void()>)> make;
        int steps;
        int expected;
    };
    // A body without length uses up one step per round, which keeps an endless repeat from looping
    // forever within a step: 5 instant repeats have run 3 times after 3 steps. In the last row a
    // round is 18 steps, so 35 steps hold one and the second would end at 36.
    const Case cases[] = {
        {"3 x 0.1 s", [](auto f) { return repeat(sequence(delayTime(0.1), callFunc(f)), 3); }, 60,
         3},
        {"5 x instant", [](auto f) { return repeat(callFunc(f), 5); }, 3, 3},
        {"5 x instant, later", [](auto f) { return repeat(callFunc(f), 5); }, 10, 5},
        {"forever instant", [](auto f) { return repeatForever(callFunc(f)); }, 7, 7},
        {"forever zero move",
         [](auto f) {
             return repeatForever(sequence(moveBy(0, {1, 0}), callFunc(f)));
         },
         4, 4},
        {"0 times", [](auto f) { return repeat(callFunc(f), 0); }, 3, 0},
        {"2 x 0.3 s in 0.25 steps",
         [](auto f) { return repeat(sequence(delayTime(0.3), callFunc(f)), 2); }, 35, 1},
    };
    for (const Case& c : cases) {
        int count = 0;
        Node* n = layer->addChild(Node::createNode());
        n->runAction(c.make([&count] { ++count; }));
        step(c.steps);
        EXPECT_EQ(count, c.expected) << c.name;
        // The endless actions hold a reference to `count`, so the node must go before this round's
        // variable does.
        n->removeFromParent();
        step();
    }
}

// The fade is the longest at 60 steps. At step 30 the move is complete, yet the callback after the
// spawn must still wait.
TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestElement) {
    int doneAt = -1;
    const int start = steps();
    node->runAction(sequence(spawn(moveBy(0.5, {30, 0}), fadeTo(1.0, 0), callFunc([] {})),
                             callFunc([&] { doneAt = steps(); })));
    step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(doneAt, -1);
    step(30);
    EXPECT_EQ(doneAt - start, 60);
    EXPECT_EQ(node->getOpacity(), 0);
}

// Each action has to add its own change instead of writing an absolute value. That gives x = 10 +
// 100, y = 10 + 40 with the jump back at its base, and rotation = 5 + 90 - 30 = 65.
TEST_F(ActionsTest, RelativeActionsRunningTogetherAddUp) {
    node->setPosition(10, 10);
    node->setRotation(5);
    node->runAction(moveBy(1.0, {100, 0}));
    node->runAction(moveBy(0.5, {0, 40}));
    node->runAction(jumpBy(1.0, {0, 0}, 80, 2));
    node->runAction(rotateBy(1.0, 90));
    node->runAction(rotateBy(0.5, -30));
    step(60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 110);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50);
    EXPECT_FLOAT_EQ(node->getRotation(), 65);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, AbsoluteActionsEndExactlyOnTheirTargets) {
    auto bar = ProgressTimer::create(Sprite::createEmpty());
    ProgressTimer* progress = layer->addChild(std::move(bar));
    progress->setPercentage(40);
    node->setRotation(350);
    node->setOpacity(200);
    node->runAction(rotateTo(0.7, 10));
    node->runAction(fadeTo(0.7, 77));
    node->runAction(scaleTo(0.7, 0.3f, 1.7f));
    node->runAction(tintTo(0.7, {1, 2, 3}));
    node->runAction(moveTo(0.7, {0.1f, 0.7f}));
    progress->runAction(progressTo(1.0, 90));
    step(21);
    // Half way the short way round (350 -> 360), and the fade half way too.
    EXPECT_NEAR(node->getRotation(), 360, 0.01);
    // Half way from 200 to 77 is 138.5; the tolerance allows for rounding to a whole opacity.
    EXPECT_NEAR(node->getOpacity(), 139, 1);
    step(9);
    EXPECT_FLOAT_EQ(progress->getPercentage(), 65);
    step(12);
    // 0.7 s is 42 steps, reached here. The exact comparisons require the last step to set the
    // target itself, since summed fractions could miss 0.3f by a bit. The rotation also ends as
    // 10, not as the 370 that the short way round leads to.
    EXPECT_EQ(node->getRotation(), 10);
    EXPECT_EQ(node->getOpacity(), 77);
    EXPECT_EQ(node->getScaleX(), 0.3f);
    EXPECT_EQ(node->getScaleY(), 1.7f);
    EXPECT_EQ(node->getColor(), (Color3B{1, 2, 3}));
    EXPECT_EQ(node->getPosition(), (Vec2{0.1f, 0.7f}));
    step(18);
    EXPECT_EQ(progress->getPercentage(), 90);
}

TEST_F(ActionsTest, JumpAddsHeightTimesFourFOneMinusFPerJump) {
    node->runAction(jumpBy(1.0, {100, 20}, 50, 2));
    const std::pair<int, Vec2> expected[] = {
        {15, {25, 5 + 50.0f * 4 * 0.5f * 0.5f}},  // top of the first jump
        {15, {50, 10}},                           // between the jumps
        {6, {60, 12 + 50.0f * 4 * 0.2f * 0.8f}},
        {24, {100, 20}},
    };
    for (const auto& [n, p] : expected) {
        step(n);
        EXPECT_NEAR(node->getPositionX(), p.x, 1e-3);
        EXPECT_NEAR(node->getPositionY(), p.y, 1e-3);
    }
}

TEST_F(ActionsTest, BlinkTogglesAndRestoresVisibilityEvenWhenStopped) {
    std::vector<bool> seen;
    // A blink takes 30 steps, hidden for the first 15. The samples fall at steps 10, 20, 40, 50
    // and 60.
    node->runAction(blink(1.0, 2));
    // Each half of the 0.5 s blink: hidden, then shown.
    for (const int n : {10, 10, 20, 10, 10}) {
        step(n);
        seen.push_back(node->isVisible());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, true}));

    // Starts hidden, to show that a stop brings back the earlier state rather than simply showing
    // the node. With three blinks a second, step 12 lies in the shown half, steps 10 to 20.
    node->setVisible(false);
    Action* b = node->runAction(blink(1.0, 3));
    step(12);
    EXPECT_TRUE(node->isVisible());
    node->stopAction(b);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionsTest, AnimateShowsFramesByFileNameAndTheirSizes) {
    files.addPicture("f1.png", 10, 10);
    files.addPicture("f2.png", 20, 30);
    files.addPicture("start.png", 5, 5);
    Sprite* sprite = layer->addChild(Sprite::create("start.png"));
    auto anim = Animation::create({"f1.png", "f2.png"}, 0.1, 2);
    sprite->runAction(animate(anim));
    std::vector<std::string> shown;
    // Each frame lasts 6 steps, so every sample falls on a change and sees the next frame. The
    // fourth is the end of the second loop, where the last frame stays.
    for (int i = 0; i < 4; ++i) {
        step(6);
        shown.push_back(sprite->getFileName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"f2.png", "f1.png", "f2.png", "f2.png"}));
    EXPECT_EQ(sprite->getContentSize(), (Size{20, 30}));

    anim->setRestoreOriginalFrame(true);
    sprite->setTexture("start.png");
    sprite->runAction(animate(anim));
    step(3);
    EXPECT_EQ(sprite->getFileName(), "f1.png");
    // 33 steps in all, past the 24 the animation needs, so the original picture is back.
    step(30);
    EXPECT_EQ(sprite->getFileName(), "start.png");
}

// Actions given to a node outside the running scene stay idle: 60 steps change nothing. Once the
// scene is on, the first 30 steps move the waiting node and the next 30 move the other one, though
// the sequence belongs to the first.
TEST_F(ActionsTest, ActionsStartWhenTheirSceneStartsAndTargetedOnesMoveAnotherNode) {
    auto scene = Scene::create();
    Node* waiting = scene->addChild(Node::createNode());
    Node* other = scene->addChild(Node::createNode());
    waiting->runAction(sequence(moveBy(0.5, {10, 0}), targeted(other, moveBy(0.5, {0, 40}))));
    waiting->setPosition(100, 0);  // set after the run: the move starts from here
    step(60);
    EXPECT_EQ(waiting->getPosition(), (Vec2{100, 0}));
    director->replaceScene(std::move(scene));
    step(60);
    EXPECT_EQ(waiting->getPosition(), (Vec2{110, 0}));
    EXPECT_EQ(other->getPosition(), (Vec2{0, 40}));
}

TEST(Easing, CurvesAtKnownPoints) {
    struct Case {
        const char* name;
        float (*curve)(float);
        float half;
    };
    // `half` is the value at 0.5. The back curves leave the 0 to 1 range there (about -0.088 and
    // 1.088), and the two bounce values mirror each other, adding up to 1.
    const Case cases[] = {
        {"backIn", easing::backIn, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {"backOut", easing::backOut, 1.0f + 0.25f * (-2.70158f * 0.5f + 1.70158f)},
        {"bounceOut", easing::bounceOut, 0.765625f},
        {"bounceIn", easing::bounceIn, 0.234375f},
        {"sineIn", easing::sineIn, 1.0f - std::sqrt(0.5f)},
        {"sineOut", easing::sineOut, std::sqrt(0.5f)},
        {"sineInOut", easing::sineInOut, 0.5f},
        {"backInOut", easing::backInOut, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.curve(0.0f), 0.0f, 1e-5) << c.name;
        EXPECT_NEAR(c.curve(0.5f), c.half, 1e-5) << c.name;
        EXPECT_NEAR(c.curve(1.0f), 1.0f, 1e-5) << c.name;
    }
    EXPECT_LT(easing::backIn(0.2f), 0.0f);   // pulls back first
    EXPECT_GT(easing::backOut(0.8f), 1.0f);  // overshoots
    // Takes a second argument, so it doesn't fit the table's function type.
    EXPECT_NEAR(easing::elasticOut(1.0f, 0.3f), 1.0f, 1e-6);
}

TEST_F(ActionsTest, EasedActionsOvershootOnTheWayAndLandExactly) {
    node->runAction(easeBackOut(moveTo(1.0, {100, 0})));
    // 48 steps are 0.8 of the way, where backOut lies above 1.
    step(48);
    EXPECT_GT(node->getPositionX(), 100);
    step(12);
    EXPECT_EQ(node->getPositionX(), 100);
    node->runAction(easeSineIn(moveBy(1.0, {0, 100})));
    step(30);
    EXPECT_NEAR(node->getPositionY(), 100 * (1 - std::sqrt(0.5f)), 1e-3);
}

// The sequence needs 30 steps and is ended after 10 in five different ways; the sixth lets it
// finish. A stop calls the hook once and never the callback, while a natural end does the reverse.
TEST_F(ActionsTest, StopHooksRunOnceWhenStoppedEarlyAndCallbacksNeverFireAfterwards) {
    enum class How { STOP_ALL, STOP_ONE, BY_TAG, REMOVE_NODE, SCENE_ENDS, FINISHES };
    const How hows[] = {How::STOP_ALL,    How::STOP_ONE,   How::BY_TAG,
                        How::REMOVE_NODE, How::SCENE_ENDS, How::FINISHES};
    for (const How how : hows) {
        // A fresh scene per round, because one of the ways replaces it.
        Layer* l = runLayer();
        Node* n = l->addChild(Node::createNode());
        int hooks = 0, later = 0;
        Action* a = n->runAction(sequence(jumpBy(0.5, {10, 0}, 5, 1), callFunc([&] { ++later; })));
        a->setTag(4);
        a->setOnStop([&] { ++hooks; });
        step(10);
        switch (how) {
            case How::STOP_ALL:
                n->stopAllActions();
                break;
            case How::STOP_ONE:
                n->stopAction(a);
                break;
            case How::BY_TAG:
                n->stopActionByTag(4);
                break;
            case How::REMOVE_NODE:
                // Removal may free the node and its action, so neither pointer is used after the
                // switch.
                n->removeFromParent();
                break;
            case How::SCENE_ENDS:
                director->replaceScene(Scene::create());
                break;
            case How::FINISHES:
                break;
        }
        step(60);
        const bool finished = how == How::FINISHES;
        EXPECT_EQ(hooks, finished ? 0 : 1) << static_cast<int>(how);
        EXPECT_EQ(later, finished ? 1 : 0) << static_cast<int>(how);
        // The hook and callback refer to locals of this round, so the scene is replaced before
        // those go away.
        director->replaceScene(Scene::create());
        step();
    }
}

// The first sequence stops itself from its own first element: the second callback must not run,
// and the hook still counts one. The other node's repeat swaps itself for a move after 3 steps. A
// final x of exactly 30 shows the repeat is really gone, as another round would have started a
// further move.
TEST_F(ActionsTest, StoppingAndRunningActionsFromInsideACallbackIsSafe) {
    int after = 0, hooks = 0;
    Action* a = node->runAction(
        sequence(callFunc([&] { node->stopAllActions(); }), callFunc([&] { ++after; })));
    a->setOnStop([&] { ++hooks; });
    Node* other = layer->addChild(Node::createNode());
    other->runAction(repeatForever(sequence(delayTime(0.05), callFunc([&] {
                                                other->stopAllActions();
                                                other->runAction(moveBy(0.5, {30, 0}));
                                            }))));
    step();
    EXPECT_EQ(after, 0);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    step(40);
    EXPECT_FLOAT_EQ(other->getPositionX(), 30);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RunningActionsCountsTheUnfinishedOnesAndRemoveSelfFreesTheNode) {
    // The counter is shared by all Probe objects, so it is reset before this test makes its own.
    Probe::alive = 0;
    auto* p = layer->addChild(std::make_unique<Probe>());
    p->runAction(moveBy(0.1, {1, 0}));
    p->runAction(delayTime(0.3));
    Action* tagged = p->runAction(sequence(delayTime(0.5), removeSelf()));
    tagged->setTag(9);
    EXPECT_EQ(p->getNumberOfRunningActions(), 3u);
    EXPECT_EQ(p->getActionByTag(9), tagged);
    // The actions last 6, 18 and 30 steps: two are left after step 6 and one after step 29.
    step(6);
    EXPECT_EQ(p->getNumberOfRunningActions(), 2u);
    step(23);
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(p->getNumberOfRunningActions(), 1u);
    step(1);
    // The node is freed on step 30, so `p` is dangling from here and just the counter may be read.
    EXPECT_EQ(Probe::alive, 0);
}

}  // namespace
}  // namespace enginetest
