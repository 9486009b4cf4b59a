// Level 5 on the virtual clock: its table and z-orders, tool 4's second outline, the two
// look-alike bottles, the bubbles-stars-popup finale and the back key along the way. The tray
// cycle itself is tested once, in tool_tray_test.

#include <array>
#include <string>

#include "journey_points.h"
#include "level_fixture.h"
#include "levels/Hand_Indication.h"
#include "levels/Level_5.h"
#include "overlays/StarPopup.h"

namespace {

using engine::Vec2;

using journey::kItemPopup;
constexpr Vec2 kSlot = journey::kLeftSlot;
// The x lies left of zero, so a tool here stands off the left edge of the screen. The table test
// expects all seven tools at this point before the first one comes.
const Vec2 kWaiting{-137, 504};

// The tests build on one another's stages: showLevel gives the bare scene, showLevelAndStart opens
// the tool cycle, and placeUpTo plays it forward to the tool a test is about.
class Level5Test : public LevelFixture {
  protected:
    // Takes the time right after the scene is shown, so that later calls of advanceTo(start, ...)
    // count from the level's first moment. The level pointer is borrowed from the running scene
    // and must not be used after another scene is shown.
    Level_5* showLevel() {
        h.show(Level_5::createScene());
        start = h.gameSeconds();
        level = h.runningLayer<Level_5>();
        return level;
    }
    // Through the intro to the tap on the item popup.
    Level_5* showLevelAndStart() {
        showLevel();
        advanceTo(start, 4.85);
        h.tap(kItemPopup);
        return level;
    }
    // Opacity is the sign of readiness read here: a tool at kArmed can be picked up, while a
    // waiting one is at kIdle.
    bool armed(int k) const {
        return level->tray->trayTools[k]->getOpacity() == LevelScaffold::kArmed;
    }
    // Steps the clock instead of advancing a fixed time, so it stops on the first frame where the
    // tool is armed. The ASSERT is the reason for the void return type.
    void waitUntilArmed(int k) {
        ASSERT_TRUE(h.stepUntil([&] { return armed(k); }, 2.0));
    }
    // Takes the current tool from its slot and lets go with its centre at `at`.
    void dropAt(Vec2 at) {
        // The touch goes down on the slot, so tool `step` must already be armed there. The tool's
        // centre follows the finger, which makes `at` the centre of its box when it is let go.
        h.touchDown(kSlot);
        h.touchMove(at);
        h.touchUp(at);
    }
    // Places every tool up to `last` on its outline as soon as it is armed.
    void placeUpTo(int last) {
        // A hit moves step on at once, so k is read before the drop. placeUpTo(3) ends with step
        // at 4. After the seventh tool step falls to 0, which is why the loop also tests for at
        // least 1.
        while (level->step >= 1 && level->step <= last) {
            const int k = level->step;
            waitUntilArmed(k);
            dropAt(level->tray->toolShadows[k]->getPosition());
            // Without this stop a missed drop would leave step at k and the loop would try the
            // same tool for ever.
            ASSERT_NE(level->step, k) << "tool " << k << " missed its outline";
        }
    }
    // Called straight after a drop with no time advanced between, so it also demands that the
    // return is immediate and not an animation. The drawing order of 10 is that of a tool on its
    // slot; waiting tools stand at 15.
    void expectBackOnItsSlot(int k) {
        const auto* tool = level->tray->trayTools[k];
        EXPECT_FALSE(level->isDragging);
        EXPECT_EQ(tool->getPosition(), kSlot) << "tool " << k;
        EXPECT_EQ(tool->getOpacity(), LevelScaffold::kArmed) << "tool " << k;
        EXPECT_EQ(tool->getLocalZOrder(), 10) << "tool " << k;
        EXPECT_EQ(level->step, k);
    }

    const TankBubbles& bubbling() const { return level->tankBubbles(); }
    engine::Sprite* extraShadow() const { return level->tray->extraShadows[1]; }

    Level_5* level = nullptr;
    double start = 0.0;
};

TEST_F(Level5Test, TheTableStandsInItsDrawingOrderAndTheEffectsWait) {
    showLevel();
    struct Placed {
        const char* what;
        const engine::Node* node;
        Vec2 at;
        int z;
    };
    // Centres and drawing orders are compared as exact values, and `what` names the row that
    // fails. The orders matter together: the water at 0 lies under the bubbles and fizz at 1,
    // these under the tub rim at 2, and the tank at 5 covers them all.
    const std::array<Placed, 14> table{{
        {"pump", level->tray->placedItems[1], {399, 302}, 0},
        {"tub", level->tray->placedItems[2], {714, 351}, 0},
        {"tank", level->tray->placedItems[3], {707, 452}, 5},
        {"stone", level->tray->placedItems[4], {715, 383}, 0},
        {"first hose", level->tray->placedItems[5], {367, 338}, 10},
        {"first bottle", level->tray->placedItems[6], {578, 462}, 6},
        {"second bottle", level->tray->placedItems[7], {620, 487}, 6},
        {"water", level->tray->extraPieces[1], {713, 364}, 0},
        {"tub rim", level->tray->extraPieces[2], {715, 342}, 2},
        {"second hose", level->tray->extraPieces[3], {501, 372}, 6},
        {"air pipe", level->tray->extraPieces[4], {715, 495}, 5},
        {"second outline", extraShadow(), {735, 449}, 15},
        {"bubbles", bubbling().bubbles, {715, 295}, 1},
        {"fizz", bubbling().beakerBubbles, {715, 418}, 1},
    }};
    for (const Placed& p : table) {
        EXPECT_EQ(p.node->getPosition(), p.at) << p.what;
        EXPECT_EQ(p.node->getLocalZOrder(), p.z) << p.what;
    }
    // Scale 0 is how a piece is kept out of sight until its turn, so these can have their final
    // places from the start.
    for (const auto* hidden :
         {level->tray->placedItems[3], level->tray->extraPieces[2], extraShadow()})
        EXPECT_FLOAT_EQ(hidden->getScale(), 0.0f);
    EXPECT_FALSE(bubbling().bubbles->isActive());
    EXPECT_FALSE(bubbling().beakerBubbles->isActive());
    EXPECT_EQ(level->tray->extraShadows.count(), 1);
    EXPECT_EQ(level->tray->toolTray->getLocalZOrder(), 10);

    // Tools count from 1 and this array from 0, hence k - 1 below: tool 3 reads entry 2, which is
    // 0.7.
    constexpr std::array<float, 7> kToolScales{0.6f, 1, 0.7f, 1, 1, 1, 1};
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(level->tray->trayTools[k]->getPosition(), kWaiting) << "tool " << k;
        EXPECT_EQ(level->tray->trayTools[k]->getLocalZOrder(), 15) << "tool " << k;
        EXPECT_FLOAT_EQ(level->tray->trayTools[k]->getScale(), kToolScales[k - 1]) << "tool " << k;
    }
}

TEST_F(Level5Test, ADropOnToolFoursSecondOutlineAloneOrBesideAnOutlineIsAMiss) {
    showLevelAndStart();
    placeUpTo(3);
    waitUntilArmed(4);
    const auto* first = level->tray->toolShadows[4];
    // Both outlines come up with tool 4, so a player sees two targets although only the first
    // takes the drop.
    EXPECT_FLOAT_EQ(first->getScale(), averageRatio());
    EXPECT_FLOAT_EQ(extraShadow()->getScale(), averageRatio());

    // Just clear of the first outline's right edge, well inside the second one.
    const auto tool = level->tray->trayTools[4]->getBoundingBox();
    // The tool's centre is placed half its width plus 2 to the right of the first outline, which
    // leaves a gap of 2 between their boxes. The height 449 is the second outline's own.
    const Vec2 onlySecond{first->getBoundingBox().getMaxX() + tool.size.width / 2 + 2, 449};
    auto moved = tool;
    // A box is held by its corner and a drop by its centre, so half the size is taken off on both
    // axes.
    moved.origin = {onlySecond.x - tool.size.width / 2, onlySecond.y - tool.size.height / 2};
    // These two checks prove the setting before the drop is judged. If the art changed size and
    // the boxes met differently, the test would stop here and not report a wrong miss.
    ASSERT_TRUE(moved.intersectsRect(extraShadow()->getBoundingBox()));
    ASSERT_FALSE(moved.intersectsRect(first->getBoundingBox()));
    dropAt(onlySecond);
    expectBackOnItsSlot(4);
    EXPECT_FLOAT_EQ(extraShadow()->getScale(), averageRatio());

    // One hit on the first outline settles both: the two outlines vanish together, and the stone
    // and the air pipe appear in the same moment.
    dropAt(first->getPosition());
    EXPECT_EQ(level->step, 5);
    EXPECT_FLOAT_EQ(first->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(extraShadow()->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(level->tray->placedItems[4]->getScale(), averageRatio());
    EXPECT_FLOAT_EQ(level->tray->extraPieces[4]->getScale(), averageRatio());

    waitUntilArmed(5);
    // A plain miss far from the table, for a tool with a single outline. Its piece must stay
    // hidden.
    dropAt({900, 150});
    expectBackOnItsSlot(5);
    EXPECT_FLOAT_EQ(level->tray->placedItems[5]->getScale(), 0.0f);
}

TEST_F(Level5Test, TheTwoBottlesLookAlikeButOnlyTheCurrentOneComes) {
    showLevelAndStart();
    placeUpTo(5);
    waitUntilArmed(6);
    auto* sixth = level->tray->trayTools[6];
    auto* seventh = level->tray->trayTools[7];
    // The same picture serves both bottles, so only position and opacity can tell which one is in
    // hand.
    EXPECT_EQ(sixth->getFileName(), seventh->getFileName());

    h.touchDown(kSlot);
    EXPECT_TRUE(level->isDragging);
    EXPECT_EQ(sixth->getPosition(), kSlot);
    EXPECT_EQ(seventh->getPosition(), kWaiting);
    EXPECT_EQ(seventh->getOpacity(), LevelScaffold::kIdle);
    h.touchMove(level->tray->toolShadows[6]->getPosition());
    h.touchUp(level->tray->toolShadows[6]->getPosition());
    EXPECT_EQ(level->step, 7);
    EXPECT_FLOAT_EQ(sixth->getScale(), 0.0f);

    waitUntilArmed(7);
    h.touchDown(kSlot);
    EXPECT_TRUE(level->isDragging);
    h.touchMove({500, 600});
    EXPECT_EQ(seventh->getPosition(), (Vec2{500, 600}));
    // A placed tool is hidden by its scale but keeps the position where it was dropped. Dragging
    // the seventh bottle must not pull the sixth along.
    EXPECT_EQ(sixth->getPosition(), level->tray->toolShadows[6]->getPosition());
    h.touchUp({500, 600});
}

TEST_F(Level5Test, TheLastToolBubblesAtOnceThenStarsAtSixAndThePopupAtNine) {
    showLevelAndStart();
    placeUpTo(6);
    waitUntilArmed(7);
    // Counted before the last drop and compared at the very end: an equal number shows that no
    // further tool was brought after the seventh.
    const int entries = played("entry_Sound.mp3");
    dropAt(level->tray->toolShadows[7]->getPosition());
    // The drop itself ends the tool cycle, so the finale's times are all measured from here.
    const double hit = h.gameSeconds();
    EXPECT_EQ(level->step, 0);
    EXPECT_TRUE(bubbling().bubbles->isActive());
    EXPECT_TRUE(bubbling().beakerBubbles->isActive());
    EXPECT_EQ(level->tray->toolTray->getPosition(), kLeftSide.trayWaiting);

    // The seventh tool's burst still plays at its bottle; the stars wait their six seconds.
    auto* stars = L5_hand->currentParticle;
    EXPECT_EQ(stars->getLocalZOrder(), 1000);
    // The margin of two frames on either side allows for whole-step rounding. Here it gives about
    // 0.233 seconds, just past the burst's start, and later it brackets the stars between about
    // 5.967 and 6.033.
    advanceTo(hit, 0.2 + 2 * kStep);
    EXPECT_EQ(playedAt("tool_particle.mp3").size(), 7u);
    EXPECT_FALSE(stars->isActive());
    advanceTo(hit, 6.0 - 2 * kStep);
    EXPECT_FALSE(stars->isActive());
    EXPECT_EQ(played("tool_particle.mp3"), 7);
    advanceTo(hit, 6.0 + 2 * kStep);
    EXPECT_TRUE(stars->isActive());
    // Seven bursts for the tools and one for the stars, which use the same sound.
    EXPECT_EQ(played("tool_particle.mp3"), 8);

    advanceTo(hit, 9.0 - 2 * kStep);
    EXPECT_EQ(L5_star, nullptr);
    advanceTo(hit, 9.0 + 2 * kStep);
    ASSERT_NE(L5_star, nullptr);
    EXPECT_EQ(L5_star->getParent(), level);
    EXPECT_EQ(L5_star->getLocalZOrder(), 50);
    h.advance(5.0);
    EXPECT_EQ(played("entry_Sound.mp3"), entries);
}

TEST_F(Level5Test, TouchesDuringTheFinaleChangeNothing) {
    showLevelAndStart();
    placeUpTo(7);
    // The burst's sound must be in the count taken next, and the drags must be over before the
    // stars sound at six seconds, or the comparison below would fail.
    h.advance(0.3);  // past the last tool's burst
    const int heard = static_cast<int>(h.sounds().size());
    for (const Vec2 at : {kSlot, kItemPopup, level->tray->placedItems[7]->getPosition(),
                          level->tray->placedItems[1]->getPosition()}) {
        h.drag({at, {600, 300}, {300, 600}});
        EXPECT_FALSE(level->isDragging);
    }
    EXPECT_EQ(level->step, 0);
    for (int k = 1; k <= 7; ++k) {
        EXPECT_FLOAT_EQ(level->tray->trayTools[k]->getScale(), 0.0f) << "tool " << k;
        EXPECT_FLOAT_EQ(level->tray->placedItems[k]->getScale(), averageRatio()) << "piece " << k;
    }
    EXPECT_EQ(static_cast<int>(h.sounds().size()), heard);
    // Together with the 0.3 seconds above this passes the nine-second mark, so the popup still
    // comes in spite of the touches.
    h.advance(9.0);
    EXPECT_NE(L5_star, nullptr);
}

// The bubbles come out of the tank and rise above it; the fizz stays in the water. Neither
// spreads over the character standing to the tank's left.
TEST_F(Level5Test, BubblesRiseFromTheTankAndFizzStaysInIt) {
    showLevelAndStart();
    placeUpTo(7);
    h.advance(4.0);
    // Read only after the tank is placed: while its scale is 0 the box has no size.
    const auto tank = level->tray->placedItems[3]->getBoundingBox();
    int risenAbove = 0;
    // Guards the loop, which would pass without checking anything if no particle were alive.
    ASSERT_GT(bubbling().bubbles->getParticleCount(), 10u);
    for (const auto& p : bubbling().bubbles->particles()) {
        const Vec2 at = bubbling().bubbles->particlePositionInParent(p);
        EXPECT_GT(at.x, tank.getMinX()) << at.x << ", " << at.y;
        EXPECT_LT(at.x, tank.getMaxX()) << at.x << ", " << at.y;
        // Only a count is kept, because bubbles that have just started may still be inside the
        // tank. One above the rim is enough.
        risenAbove += at.y > tank.getMaxY() ? 1 : 0;
    }
    EXPECT_GT(risenAbove, 0);
    ASSERT_GT(bubbling().beakerBubbles->getParticleCount(), 10u);
    for (const auto& p : bubbling().beakerBubbles->particles()) {
        const Vec2 at = bubbling().beakerBubbles->particlePositionInParent(p);
        EXPECT_TRUE(tank.containsPoint(at)) << at.x << ", " << at.y;
    }
}

// The back key opens and closes the exit popup in the level's own stages; the level goes on
// meanwhile (the opening stages are the tray levels' shared test, back_key_test.cpp).
TEST_F(Level5Test, TheBackKeyInItsOwnStagesOnlyOpensAndClosesTheExitPopup) {
    // Each call takes 0.6 seconds and leaves the popup closed, so it can be used in one stage
    // after another.
    const auto backAndForth = [&](const std::string& stage) {
        h.key(6);
        h.advance(0.3);
        EXPECT_TRUE(isExitPopupVisible) << stage;
        h.key(6);
        h.advance(0.3);
        EXPECT_FALSE(isExitPopupVisible) << stage;
    };
    showLevelAndStart();
    placeUpTo(7);
    backAndForth("finale");
    // The finale round has used 0.6 seconds, so the clock now stands at about 9.6 and the star
    // popup is about 0.6 seconds old. The extra second below brings it to about 1.6.
    h.advance(9.0);
    ASSERT_NE(L5_star, nullptr);
    h.advance(1.0);  // the popup keeps all input closed for its first second
    backAndForth("popup");
}

}  // namespace
