/*
 * Pins down on which step a timer fires, in what order callbacks run within a step, and how
 * pausing, the time scale and removal affect them. A step is a sixtieth of a second, so an
 * interval of 0.1 means six steps. The callbacks write step numbers or names into local logs,
 * which are then compared whole, so an extra or missing firing fails as surely as a late one.
 */
#include "engine_fixture.h"

namespace enginetest {
namespace {

using SchedulerTest = EngineTest;

TEST_F(SchedulerTest, TimersFireAtExactMultiplesWithoutDrift) {
    struct Case {
        double interval;
        unsigned repeat;
        double delay;
        int steps;
        std::vector<int> firedAt;  // step numbers (1-based); a step may appear twice
    };
    // A repeat count of 2 means three firings. A delay replaces the first interval: 0.5 then 0.25
    // gives steps 30 and 45. With 0.01 the due times are 0.01 to 0.05 and the steps end near
    // 0.017, 0.033 and 0.05, hence one, two and two firings.
    const Case cases[] = {
        {0.1, kRepeatForever, 0.0, 30, {6, 12, 18, 24, 30}},
        {0.25, 2, 0.0, 120, {15, 30, 45}},
        {0.25, 1, 0.5, 120, {30, 45}},
        {0.0, 3, 0.0, 10, {1, 2, 3, 4}},
        {0.0, kRepeatForever, 0.1, 9, {6, 7, 8, 9}},
        {0.01, 4, 0.0, 10, {1, 2, 2, 3, 3}},  // shorter than a step: each firing on its own
    };
    for (const Case& c : cases) {
        Layer* layer = runLayer();
        std::vector<int> fired;
        layer->schedule([&](float) { fired.push_back(steps() - firstStep); }, "t", c.interval,
                        c.repeat, c.delay);
        // The step count runs on from case to case, so each case counts from its own start. The
        // callback reads this when it fires, not when it is scheduled.
        firstStep = steps();
        step(c.steps);
        EXPECT_EQ(fired, c.firedAt) << "interval " << c.interval << " delay " << c.delay;
        // Retires the layer while the vector its timer writes to still exists; the endless timers
        // would otherwise outlive it.
        director->replaceScene(Scene::create());
        step();
    }
}

TEST_F(SchedulerTest, ThousandsOfStepsStillFireOnTheExactStep) {
    Layer* layer = runLayer();
    std::vector<int> fired;
    layer->schedule([&](float) { fired.push_back(steps()); }, "t", 0.1);
    // 6000 steps are 100 seconds, or 1000 intervals. 0.1 has no exact binary form, so adding up
    // rounded times could slip a firing to a neighbouring step.
    step(6000);
    ASSERT_EQ(fired.size(), 1000u);
    for (size_t k = 0; k < fired.size(); ++k)
        ASSERT_EQ(fired[k], static_cast<int>(6 * (k + 1)));
}

TEST_F(SchedulerTest, OnceWithNoDelayFiresOnTheNextStepEvenFromInsideATimer) {
    Layer* layer = runLayer();
    std::vector<std::string> log;
    layer->scheduleOnce(
        [&](float) {
            log.push_back("outer@" + std::to_string(steps()));
            layer->scheduleOnce([&](float) { log.push_back("inner@" + std::to_string(steps())); },
                                0.0, "inner");
        },
        0.0, "outer");
    step(4);
    // The inner timer waits for the following step even with no delay, so a callback that
    // reschedules itself can't loop within one step.
    EXPECT_EQ(log, (std::vector<std::string>{"outer@1", "inner@2"}));
}

TEST_F(SchedulerTest, StartIsWhenTheSceneStartsRunning) {
    auto scene = Scene::create();
    Layer* layer = scene->addChild(Layer::createLayer());
    int firedAt = -1;
    layer->scheduleOnce([&](float) { firedAt = steps(); }, 0.5, "later");
    step(20);  // not running yet: the clock doesn't start
    director->runWithScene(std::move(scene));
    step(40);
    // The 20 steps before the scene runs don't count, and half a second is 30 more.
    EXPECT_EQ(firedAt, 50);
}

TEST_F(SchedulerTest, TimersOfSeveralNodesFireInDueOrderActionsAndUpdatesFirst) {
    struct Ticker : Layer {
        std::vector<std::string>* log = nullptr;
        void update(float) override { log->push_back("update"); }
    };
    auto scene = Scene::create();
    auto* a = scene->addChild(std::make_unique<Ticker>());
    auto* b = scene->addChild(Node::createNode());
    director->runWithScene(std::move(scene));
    std::vector<std::string> log;
    // Set before updates are switched on, since update() writes through this pointer.
    a->log = &log;
    a->scheduleUpdate();
    a->scheduleOnce([&](float) { log.push_back("a 0.012"); }, 0.012, "x");
    b->scheduleOnce([&](float) { log.push_back("b 0.010"); }, 0.010, "x");
    a->scheduleOnce([&](float) { log.push_back("a 0.010"); }, 0.010, "y");
    b->runAction(callFunc([&] { log.push_back("action"); }));
    step();
    // All three timers fall due within the first step of about 0.017 seconds. The earlier due time
    // goes first whatever the order of scheduling; of the two at 0.010, b's was scheduled first.
    // Both nodes use the key "x" without replacing each other's timer.
    EXPECT_EQ(log, (std::vector<std::string>{"action", "update", "b 0.010", "a 0.010", "a 0.012"}));
}

TEST_F(SchedulerTest, UnschedulingFromInsideCallbacksIsSafe) {
    Layer* layer = runLayer();
    int self = 0, other = 0;
    layer->schedule(
        [&](float) {
            ++self;
            // The timer drops itself while its own callback is still running, and the lines after
            // this still use what it captured.
            layer->unschedule("self");
            layer->unschedule("other");  // due in this same step: must not fire now
        },
        "self", 0.05);
    layer->schedule([&](float) { ++other; }, "other", 0.05);
    // Fires on step 60 and removes itself along with the rest, well inside the 120 steps run.
    layer->schedule([&](float) { layer->unscheduleAllCallbacks(); }, "all", 1.0);
    step(120);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(layer->isScheduled("all"));
}

TEST_F(SchedulerTest, PausedNodesAndTheTimeScaleShiftFireTimes) {
    Layer* layer = runLayer();
    int firedAt = -1;
    layer->scheduleOnce([&](float) { firedAt = steps(); }, 1.0, "t");
    step(30);
    layer->pause();
    step(30);
    layer->resume();
    director->getScheduler().setTimeScale(0.5f);
    // Steps 1 to 30 use up half the second and the 30 paused ones none of it, so the timer is due
    // on step 30 + 30 + 60 = 120.
    step(59);  // the half second left takes 60 steps at half speed
    EXPECT_EQ(firedAt, -1);
    step();
    EXPECT_EQ(firedAt, 120);
    EXPECT_DOUBLE_EQ(director->getGameSeconds(), 2.0);  // the time scale leaves game time alone
    director->getScheduler().setTimeScale(1.0f);
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

// What a tester can't see on screen is traced when it changes, and only then.
TEST_F(SchedulerTest, TimeScaleAndInputGateChangesAreTracedOnce) {
    step();
    // Drops whatever was traced up to here, so the comparison sees just the changes below.
    trace.lines.clear();
    auto& scheduler = director->getScheduler();
    auto& gate = director->getEventDispatcher();
    scheduler.setTimeScale(0.6f);
    scheduler.setTimeScale(0.6f);
    gate.setEnabled(false);
    gate.setEnabled(false);
    step();
    gate.setEnabled(true);
    scheduler.setTimeScale(1.0f);
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{"0.017 state timescale 0.6", "0.017 state input closed",
                                        "0.033 state input open", "0.033 state timescale 1"}));
}

}  // namespace
}  // namespace enginetest
