// The run-and-jump game on the virtual clock: the countdown and its gates, scrolling, coin
// groups, catching, the jump and its slow motion, and the end of the run.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "levels/Level_2.h"
#include "overlays/StarPopup.h"
#include "overlays/setting_panel.h"
#include "run_fixture.h"

namespace {

// Screen points of the popup buttons, pressed as a finger would. They have to follow the popups'
// layouts if those change.
constexpr engine::Vec2 kExitYes{812, 544};
constexpr engine::Vec2 kPopupLevelList{320, 175};
constexpr engine::Vec2 kPopupReplay{515, 175};
// Coins in a group stand two widths apart, and a coin leaves once its x is one width past the left
// edge.
constexpr float kCoinWidth = 96;
// Where the body's catch box starts, once mirrored: 1024 - 637.
constexpr float kBodyX = 387;

// A label can be hidden by scale or by opacity, so both have to be above zero.
bool showing(const engine::Node* node) {
    return node->getScaleX() > 0.0f && node->getOpacity() > 0;
}

// Brings the run to the states the tests start from. Coins are placed by hand next to the car, so
// the outcome does not hang on the random groups, the first of which comes 3 s after scrolling
// starts.
class RunAndJumpTest : public RunFixture {
  protected:
    // Scrolling runs; no coin is out yet.
    void toScrolling() {
        showRun();
        at(kScrollingStarts + kStep);
    }

    // A jump that has just left the ground.
    void jump() {
        h.touchDown(kSky);
        h.touchUp(kSky);
    }

    // The car in the air near the top of a jump, and a high coin right on it.
    void catchHighCoinInTheAir() {
        jump();
        // Above 200 of the 250 units a jump rises, the car reaches the high lane. The coin is
        // added only then, so it can't be caught on the way up.
        ASSERT_TRUE(h.stepUntil([&] { return run->carLayer->getPositionY() > 200; }, 1.0));
        // At x 407 the coin overlaps the body, whose catch box starts at 387, so a single step
        // catches it.
        run->addCoin(static_cast<int>(kBodyX + 20), 400);
        h.step();
    }

    // Touches open again on the level-complete popup, the car on the ground.
    void toPopupTakingTouches() {
        toScrolling();
        // Setting the count to 29 makes the next coin the last one, without playing the whole run.
        run->coinsCollected = Run_And_Jump::kCoinsToFinish - 1;
        run->addCoin(static_cast<int>(kBodyX + 20), 210);
        h.step();
        ASSERT_EQ(run->coinsCollected, Run_And_Jump::kCoinsToFinish);
        // The popup comes 1.1 s after the last coin and takes touches 1 s later; the extra step
        // gets past that moment.
        h.advance(1.1 + 1.0 + kStep);
        ASSERT_NE(L2_star, nullptr);
        ASSERT_TRUE(gateOpen());
    }

    // The press reaches the road as well, so the car jumps; the scene goes at full speed.
    void pressMidJump(engine::Vec2 button) {
        h.touchDown(button);
        h.touchUp(button);
        // Makes sure the press really started a jump. Without slow motion the check after the
        // scene change would prove nothing.
        ASSERT_FLOAT_EQ(timeScale(), Run_And_Jump::kJumpTimeScale);
        ASSERT_TRUE(h.stepUntil([&] { return h.runningLayer<Run_And_Jump>() == nullptr; }, 1.0));
        // The time scale outlives the scene, so a run that leaves without restoring it would slow
        // down whatever comes next.
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    }

    // One voice is picked at random from these seven, so the tests count them together. A name
    // that differs from the played file by a letter would silently count as 0.
    int voices() const {
        int n = 0;
        for (const char* voice : {"perfect.mp3", "Vary_Good.mp3", "Well_Done.mp3", "amzing.mp3",
                                  "Excellent.mp3", "GOOD_JOB.mp3", "owsome.mp3"}) {
            n += played(voice);
        }
        return n;
    }
};

TEST_F(RunAndJumpTest, TheMirroredCarStandsStillWithAllItsPartsUntilTheStart) {
    showRun();
    ASSERT_NE(RUN_setting, nullptr);
    EXPECT_EQ(L2_star, nullptr);
    EXPECT_EQ(h.trace().textsOf("overlay"), (std::vector<std::string>{"setting_panel"}));
    // Listed x on the table, seen at 1024 - x on the road.
    const std::vector<std::pair<int, float>> listed{{1, 610},  {4, 674},  {5, 460}, {6, 637},
                                                    {10, 579}, {11, 734}, {14, 746}};
    // Part numbers start at 1 and the array at 0. Part 6, listed at 637, shows at 1024 - 637 =
    // 387, which is where the catch box of the body starts.
    for (const auto& [part, x] : listed) {
        const auto* sprite = run->carParts[static_cast<size_t>(part - 1)];
        EXPECT_FLOAT_EQ(run->carLayer->convertToWorldSpace(sprite->getPosition()).x, 1024 - x)
            << "part " << part;
    }
    // The sprites keep a positive scale of their own, so the mirroring must not be looked for in
    // the parts.
    for (const auto* part : run->carParts)
        EXPECT_FLOAT_EQ(part->getScaleX(), 1.0f);
    EXPECT_EQ(run->carParts[8]->getFileName(), "L2_bottle_car_9.png");
    // Part 14 reuses the picture of part 1, so a picture's number can't be worked out from the
    // part's index.
    EXPECT_EQ(run->carParts[13]->getFileName(), "L2_bottle_car_1.png");

    at(kScrollingStarts - kStep);
    for (const auto* part : run->carParts)
        EXPECT_EQ(part->getNumberOfRunningActions(), 0u);
    // The coin panel doesn't exist until the start, so code running during the countdown must not
    // touch it. The single step below creates it and sets the parts moving.
    EXPECT_EQ(run->coinPanel, nullptr);
    h.step();
    EXPECT_GT(run->carParts[0]->getNumberOfRunningActions(), 0u);
    EXPECT_GT(run->carParts[3]->getNumberOfRunningActions(), 0u);
    ASSERT_NE(run->coinCountLabel, nullptr);
    EXPECT_EQ(run->coinCountLabel->getString(), "0");
}

TEST_F(RunAndJumpTest, CountdownShowsOneTwoThreeGoAfterTheHintFades) {
    showRun();
    EXPECT_EQ(run->hintLabel->getString(), "Tap on the screen to JUMP");
    struct Moment {
        double t;
        const char* label;  // the one countdown label showing, or null
        bool hintShown;
    };
    // The moments lie between changes, and 3.9 and 4.9 both show "2" to prove that it stays up. An
    // empty moment at each end covers the time before "1" and after "Go".
    const std::vector<Moment> timeline{
        {1.4, nullptr, true}, {2.9, nullptr, true}, {3.2, "1", false},  {3.9, "2", false},
        {4.9, "2", false},    {5.5, "3", false},    {6.8, "Go", false}, {7.7, nullptr, false}};
    for (const auto& m : timeline) {
        at(m.t);
        std::vector<std::string> shown;
        for (const auto* label : run->countLabels) {
            // Labels are made as the countdown reaches them, so the early moments still find null
            // entries.
            if (label != nullptr && showing(label))
                shown.push_back(label->getString());
        }
        const auto expected =
            m.label == nullptr ? std::vector<std::string>{} : std::vector<std::string>{m.label};
        // Comparing the whole list also catches two numbers showing at once, which looking for the
        // expected one would miss.
        EXPECT_EQ(shown, expected) << "at " << m.t;
        EXPECT_EQ(run->hintLabel->getOpacity() > 0, m.hintShown) << "at " << m.t;
    }
    std::vector<std::string> texts;
    // By now all four have been made, so no null check is needed, and the ones already hidden
    // still hold their text.
    for (const auto* label : run->countLabels)
        texts.push_back(label->getString());
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "3", "Go"}));
    // The hint stays, transparent.
    EXPECT_EQ(run->hintLabel->getParent(), run);
}

TEST_F(RunAndJumpTest, NoTouchOrBackKeyCountsBeforeTheRoadStarts) {
    showRun();
    // The last moment is four steps early because the taps and the key take steps themselves; the
    // road must still be closed when they are done.
    for (const double t : {0.5, 1.5, 3.5, kScrollingStarts - 4 * kStep}) {
        at(t);
        EXPECT_FALSE(gateOpen()) << "at " << t;
        tapScreen();
        h.key(6);
    }
    EXPECT_EQ(played("Jump.mp3"), 0);
    EXPECT_FALSE(isExitPopupVisible);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(run->scrollBackground2->getNumberOfRunningActions(), 0u);

    // This one step reaches the start, where the touch gate and the scrolling both have to open.
    h.step();
    EXPECT_TRUE(gateOpen());
    EXPECT_GT(run->scrollBackground2->getNumberOfRunningActions(), 0u);
    // "3" is still up and the car already jumps.
    tapScreen();
    EXPECT_EQ(played("Jump.mp3"), 1);
    h.key(6);
    h.advance(0.5);
    EXPECT_TRUE(isExitPopupVisible);
    h.key(6);
    // The flag falls with the key press itself, without waiting for the popup's closing animation.
    EXPECT_FALSE(isExitPopupVisible);
}

TEST_F(RunAndJumpTest, TheTwoBackgroundsFollowEachOtherWithoutAGap) {
    toScrolling();
    const engine::Vec2 start = run->scrollBackground2->getPosition();
    // Background 2 waits on screen while background 1 goes round behind it.
    h.advance(3.5 - 2 * kStep);
    // Just under 3.5 s have passed, the time one picture takes to cross the 1024 units, and
    // background 2 has not moved yet.
    EXPECT_EQ(run->scrollBackground2->getPosition(), start);
    const auto x1 = [&] { return run->scrollBackground1->getPositionX(); };
    const auto x2 = [&] { return run->scrollBackground2->getPositionX(); };
    float lastLeft = std::min(x1(), x2());
    std::set<bool> orders;
    // Fifteen seconds are more than four crossings of 3.5 s, enough for each picture to be sent
    // round behind the other.
    for (int i = 0; i < 60 * 15; ++i) {
        h.step();
        const float left = std::min(x1(), x2());
        // Centres one picture width apart mean the two neither overlap nor leave a strip between
        // them.
        ASSERT_NEAR(std::abs(x1() - x2()), 1024.0f, 0.01f) << "step " << i;
        // The left picture has to reach the screen's left edge and the right one its right edge.
        // With the left centre at 300 they cover -212 to 1836.
        ASSERT_LE(left - 512, 0.01f) << "step " << i;
        ASSERT_GE(left + 1024 + 512, 1024 - 0.01f);
        // When the left picture goes round, the other becomes the leftmost and the value jumps up.
        // Such steps are left out; otherwise the road moves 1024 / 3.5 units a second, about 4.9 a
        // step.
        if (left < lastLeft) {
            EXPECT_NEAR(lastLeft - left, 1024.0 / 3.5 * kStep, 0.01);
        }
        lastLeft = left;
        orders.insert(x1() < x2());
    }
    // Both pictures lead in turn, so they meet in both orders.
    EXPECT_EQ(orders.size(), 2u);
}

TEST_F(RunAndJumpTest, GroupDistancesNeverComeCloserThanAHundred) {
    showRun();
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        // Fixed seeds make a failing sequence repeatable, and the message names the one to rerun.
        h.director().getRandom().seed(seed);
        int previous = 0;
        for (int i = 0; i < 40; ++i) {
            const int next = run->randomNoGenerator(previous);
            ASSERT_GE(std::abs(next - previous), 100) << "seed " << seed;
            // A distance is either a plain draw from 1200 to 1800 or exactly 100 below the
            // previous one. The latter can chain downwards, so the lower end of the range is no
            // limit.
            ASSERT_TRUE((next >= 1200 && next <= 1800) || next == previous - 100);
            previous = next;
        }
    }
    // A draw near the previous value is pushed just below it.
    std::set<int> after1500;
    // Draws around 1500 all turn into 1400. Two thousand tries over some 600 values make it very
    // likely that the close ones come up.
    for (int i = 0; i < 2000; ++i)
        after1500.insert(run->randomNoGenerator(1500));
    EXPECT_TRUE(after1500.contains(1400));
    EXPECT_EQ(std::count_if(after1500.begin(), after1500.end(),
                            [](int v) { return v > 1400 && v <= 1600; }),
              0);
    // ... which may be below the drawn range.
    std::set<int> after1250;
    for (int i = 0; i < 2000; ++i)
        after1250.insert(run->randomNoGenerator(1250));
    // 1250 - 100 = 1150. The set is sorted, so its first element is the smallest distance seen.
    EXPECT_EQ(*after1250.begin(), 1150);
}

TEST_F(RunAndJumpTest, CoinGroupsComeEveryThreeSecondsOnTheirLanes) {
    // The seed fixes the draws, which lets the test demand that all three group sizes turn up
    // within twelve groups.
    h.director().getRandom().seed(7);
    toScrolling();
    std::set<int> sizes;
    // Tags run on from group to group, so the same counter finds the coins of all twelve.
    int tag = Run_And_Jump::kCoinTagBase;
    for (int group = 0; group < 12; ++group) {
        const int before = run->coinsSpawned;
        at(kScrollingStarts + 3.0 * (group + 1) - kStep);
        // One step before the group is due nothing may have come; the next step brings it whole.
        // Positions are read in that same step, before the coins have moved.
        ASSERT_EQ(run->coinsSpawned, before) << "group " << group;
        h.step();
        const int n = run->coinsSpawned - before;
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 3);
        sizes.insert(n);
        // The first coin stands at twice the group distance. For 1200 that is 2400, and two more
        // coins would follow at 2592 and 2784, all beyond the right edge.
        float x = 2.0f * static_cast<float>(run->lastGroupDistance);
        for (int i = 0; i < n; ++i, ++tag) {
            const auto* coin = run->coinWithTag(tag);
            ASSERT_NE(coin, nullptr) << "tag " << tag;
            EXPECT_EQ(coin->getLocalZOrder(), 101);
            EXPECT_FLOAT_EQ(coin->getPositionX(), x) << "tag " << tag;
            // The size of a group also chooses its lane, so coins of one group share a height.
            EXPECT_FLOAT_EQ(coin->getPositionY(), Run_And_Jump::kLanes[n - 1]);
            x += 2 * kCoinWidth;
        }
    }
    EXPECT_EQ(sizes.size(), 3u);
}

TEST_F(RunAndJumpTest, AMissedCoinRemovesItselfOffTheLeftEdgeUncounted) {
    toScrolling();
    const auto* coin = run->addCoin(1024, 400);
    const int tag = coin->getTag();
    // 1024 + 96 units at 1024 units per 3.5 s.
    h.advance(3.5 * (1024 + kCoinWidth) / 1024 - kStep);
    // The way of 1120 units takes 3.5 * 1120 / 1024, about 3.83 s. One step short of that the coin
    // must still exist, so it is not removed while part of it shows.
    ASSERT_EQ(run->coinWithTag(tag), coin);
    EXPECT_NEAR(coin->getPositionX(), -kCoinWidth, 5.0f);
    h.step();
    EXPECT_EQ(run->coinWithTag(tag), nullptr);
    EXPECT_EQ(run->coinsCollected, 0);
    EXPECT_EQ(played("Pickup_Coin.mp3"), 0);
}

TEST_F(RunAndJumpTest, CoinsTouchingTogetherAreCaughtOneAFrameLowestTagFirst) {
    toScrolling();
    // The later tag is nearer the car's back, so position does not decide.
    auto* first = run->addCoin(static_cast<int>(kBodyX + 40), 210);
    auto* second = run->addCoin(static_cast<int>(kBodyX - 20), 210);
    // Both coins, at x 427 and 367, overlap the car in this step, yet only one may be taken. The
    // second stays catchable and follows a step later.
    h.step();
    EXPECT_EQ(first->getOpacity(), Run_And_Jump::kCoinCaught);
    EXPECT_EQ(second->getOpacity(), Run_And_Jump::kCoinCatchable);
    EXPECT_EQ(played("Pickup_Coin.mp3"), 1);
    h.step();
    EXPECT_EQ(second->getOpacity(), Run_And_Jump::kCoinCaught);
    EXPECT_EQ(played("Pickup_Coin.mp3"), 2);
    // Caught coins fly into the counter and are never counted again.
    h.advance(1.0);
    EXPECT_EQ(run->coinsCollected, 2);
    EXPECT_EQ(run->coinCountLabel->getString(), "2");
    // The coin ends at the counter with scale 0 and is not removed, so its pointer can still be
    // read here.
    EXPECT_EQ(first->getPosition(), designPoint(512 - 40, 720));
    EXPECT_FLOAT_EQ(first->getScaleX(), 0.0f);
}

TEST_F(RunAndJumpTest, RoadCoinsAreDrivenIntoAndAirCoinsNeedAJump) {
    toScrolling();
    // Far enough apart that each passes the car on its own.
    const auto* road = run->addCoin(700, 210);
    run->addCoin(1100, 325);
    run->addCoin(1500, 400);
    h.advance(6.0);
    // In 6 s the coins travel about 1755 units, enough to carry the last from 1500 past -96. The
    // first random group starts at 2400 or more after 3 s and is still beyond x 1500, so it can't
    // add to the count.
    EXPECT_EQ(road->getOpacity(), Run_And_Jump::kCoinCaught);
    EXPECT_EQ(run->coinsCollected, 1);
    // The two in the air have gone by and left.
    EXPECT_EQ(run->coinWithTag(Run_And_Jump::kCoinTagBase + 1), nullptr);
    EXPECT_EQ(run->coinWithTag(Run_And_Jump::kCoinTagBase + 2), nullptr);
}

// A finger that taps while a high coin is this far ahead of the car's nose (or, negative,
// already over the car) catches it.
TEST_F(RunAndJumpTest, ATapAsAHighCoinComesCatchesIt) {
    // The nose lies 130 units ahead of where the body's catch box starts, at x 517.
    constexpr float kNose = kBodyX + 130;
    for (const float ahead : {180.0f, 100.0f, 0.0f, -100.0f, -180.0f}) {
        // Each distance gets a harness of its own, so no coin, jump or time scale carries over
        // from the case before.
        qbtest::Harness own;
        own.show(Run_And_Jump::createScene());
        auto* fresh = own.runningLayer<Run_And_Jump>();
        own.advance(kScrollingStarts + kStep);
        const auto* coin = fresh->addCoin(1200, 400);
        // For 180 ahead the tap comes at x 697, about 1.7 s after the coin is added; for -180 it
        // comes at x 337, after about 3 s.
        ASSERT_TRUE(own.stepUntil([&] { return coin->getPositionX() - kNose <= ahead; }, 5.0));
        own.tap(kSky);
        own.advance(2.0);
        EXPECT_EQ(fresh->coinsCollected, 1) << ahead << " ahead";
    }
}

TEST_F(RunAndJumpTest, AJumpSlowsTheGameUntilItLandsAndTheZoomLocksTaps) {
    toScrolling();
    jump();
    EXPECT_EQ(played("Jump.mp3"), 1);
    EXPECT_FLOAT_EQ(timeScale(), Run_And_Jump::kJumpTimeScale);
    h.advance(0.5);
    tapScreen();  // mid-air
    // 0.8 s of game time at 60 %: 80 steps, counted from the touch.
    int steps = 2 + 30 + 2;
    // Slow motion stretches the jump: 0.8 / 0.6 is 1.33 s on the clock, or 80 steps. The limit of
    // 200 ends the loop if the time scale never returns.
    while (timeScale() != 1.0f && steps < 200) {
        h.step();
        ++steps;
    }
    EXPECT_EQ(steps, 80);
    EXPECT_FLOAT_EQ(run->carLayer->getPositionY(), 0.0f);
    // The tap in mid-air was dropped, not stored, or a second jump would have sounded on landing.
    EXPECT_EQ(played("Jump.mp3"), 1);
    // The zoom still runs for 0.2 s: taps do nothing until it ends.
    tapScreen();
    EXPECT_EQ(played("Jump.mp3"), 1);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    // The end of the zoom is awaited by its action rather than by a time, since that is what keeps
    // the taps locked.
    ASSERT_TRUE(
        h.stepUntil([&] { return run->worldLayer->getNumberOfRunningActions() == 0; }, 0.3));
    EXPECT_FLOAT_EQ(run->worldLayer->getScale(), 1.0f);
    tapScreen();
    EXPECT_EQ(played("Jump.mp3"), 2);
}

TEST_F(RunAndJumpTest, TheJumpRisesTwoHundredFiftyAndZoomsTheWorld) {
    toScrolling();
    jump();
    float peak = 0;
    float zoom = 1;
    for (int i = 0; i < 80; ++i) {
        // Sampled once a step, so the highest reading may fall slightly short of the true top; the
        // tolerances allow for that.
        peak = std::max(peak, run->carLayer->getPositionY());
        zoom = std::max(zoom, run->worldLayer->getScale());
        h.step();
    }
    EXPECT_NEAR(peak, 250.0f, 0.5f);
    EXPECT_NEAR(zoom, 1.1f, 0.001f);
    EXPECT_FLOAT_EQ(run->carLayer->getPositionX(), 0.0f);
}

TEST_F(RunAndJumpTest, TheThirtiethCoinInTheAirStopsTheCarThereAndTheRun) {
    toScrolling();
    run->coinsCollected = Run_And_Jump::kCoinsToFinish - 1;
    catchHighCoinInTheAir();
    ASSERT_EQ(run->coinsCollected, Run_And_Jump::kCoinsToFinish);
    EXPECT_EQ(run->coinCountLabel->getString(), "30");
    // The last coin ends the slow motion at once, although the car never lands to end it the usual
    // way.
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    const float stoppedAt = run->carLayer->getPositionY();
    EXPECT_GT(stoppedAt, 200.0f);
    const auto ground1 = run->scrollBackground1->getPosition();
    const auto ground2 = run->scrollBackground2->getPosition();
    const int spawned = run->coinsSpawned;
    const double caughtAt = h.gameSeconds();

    // The voice after 0.6 s, the popup after 1.1 s.
    advanceTo(caughtAt, 0.6 - kStep);
    EXPECT_EQ(voices(), 0);
    h.step();
    EXPECT_EQ(voices(), 1);
    advanceTo(caughtAt, 1.1 - kStep);
    EXPECT_EQ(L2_star, nullptr);
    h.step();
    ASSERT_NE(L2_star, nullptr);
    EXPECT_EQ(L2_star->getParent(), run);
    EXPECT_EQ(L2_star->getLocalZOrder(), 50);

    // Five seconds would bring at least one more coin group and move the road more than a full
    // picture, so anything still running would show.
    h.advance(5.0);
    EXPECT_FLOAT_EQ(run->carLayer->getPositionY(), stoppedAt);
    EXPECT_EQ(run->scrollBackground1->getPosition(), ground1);
    EXPECT_EQ(run->scrollBackground2->getPosition(), ground2);
    EXPECT_EQ(run->coinsSpawned, spawned);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    // The car itself stays alive.
    EXPECT_GT(run->carParts[0]->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(voices(), 1);
}

TEST_F(RunAndJumpTest, LeavingThroughTheExitPopupMidJumpEndsTheSlowMotion) {
    toScrolling();
    jump();
    h.key(6);  // mid-air
    // The jump's touches, the key and these 45 steps stay well below the jump's 80, so the car is
    // still in the air when the popup is answered.
    h.advance(0.75);
    ASSERT_TRUE(isExitPopupVisible);
    ASSERT_FLOAT_EQ(timeScale(), Run_And_Jump::kJumpTimeScale);
    h.touchDown(kExitYes);
    h.touchUp(kExitYes);
    ASSERT_TRUE(h.stepUntil([&] { return h.runningLayer<Run_And_Jump>() == nullptr; }, 0.1));
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(RunAndJumpTest, ReplayPressedMidJumpStartsLevelTwoAtFullSpeed) {
    // The replay button picks its level from this global, so it has to be set before the popup is
    // used.
    which_level = 2;
    toPopupTakingTouches();
    pressMidJump(kPopupReplay);
    EXPECT_NE(h.runningLayer<Level_2>(), nullptr);
}

TEST_F(RunAndJumpTest, LevelListPressedMidJumpGoesThroughLoadingAtFullSpeed) {
    which_level = 2;
    isFirstTimeLoad = true;  // the game came here through its first loading screen
    toPopupTakingTouches();
    pressMidJump(kPopupLevelList);
    // The level list is reached through a loading scene, so the trace is read twice: right after
    // the change and once loading is over.
    EXPECT_EQ(h.trace().textsOf("scene").back(), "loading_add");
    h.advance(3.5);
    EXPECT_EQ(h.trace().textsOf("scene").back(), "LevelScreen");
}

TEST_F(RunAndJumpTest, AJumpWaitsInTheBackgroundAndLandsAfterwards) {
    toScrolling();
    jump();
    h.advance(0.3);
    // 20 of the jump's 80 steps have run.
    const float height = run->carLayer->getPositionY();
    h.background();
    h.advance(3.0);
    // Three seconds away are far longer than the rest of the jump. The unchanged height shows that
    // actions stand still in the background.
    EXPECT_FLOAT_EQ(run->carLayer->getPositionY(), height);
    h.foreground();
    EXPECT_FLOAT_EQ(timeScale(), Run_And_Jump::kJumpTimeScale);
    // 20 steps before the break and 59 now make 79, one short of landing. The time away is neither
    // counted nor caught up.
    h.step(59);
    EXPECT_FLOAT_EQ(timeScale(), Run_And_Jump::kJumpTimeScale);
    h.step();
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(run->carLayer->getPositionY(), 0.0f);
}

TEST_F(RunAndJumpTest, TheBackKeyOpensTheExitPopupOverTheLevelCompletePopup) {
    toPopupTakingTouches();
    h.key(6);
    h.advance(0.5);
    EXPECT_TRUE(isExitPopupVisible);
    // The settings panel carries the exit popup, so it has to lie above the level-complete popup
    // at 50 or the exit popup would open hidden behind it.
    EXPECT_GT(RUN_setting->getLocalZOrder(), L2_star->getLocalZOrder());
    h.key(6);
    EXPECT_FALSE(isExitPopupVisible);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

}  // namespace
