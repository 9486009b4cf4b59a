// Level 2 on the virtual clock: the building steps in their order, the stacked wheels, the
// bottle cut, the board's own ending, and what stray touches and keys get on the way.

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include "journey_points.h"
#include "level_fixture.h"
#include "levels/Hand_Indication.h"
#include "levels/Level_2.h"
#include "runjump/Run_And_Jump.h"

namespace {

using engine::Vec2;

using journey::kBoardSwitch;
using journey::kItemPopup;
using journey::midway;
constexpr Vec2 kSlot = journey::kLeftSlot;
// Far from the slot and from the outlines in these tables, so a tool let go here counts as a miss.
// The second-down test also uses it as a spot with nothing to take.
constexpr Vec2 kFarAway{800, 650};
constexpr Vec2 kCutterRest{512, 210};
// Indexed like the wheels: wheel i belongs on entry i, and dropping wheel 0 on entry 1 is a miss.
constexpr std::array<Vec2, 4> kWheelOutlines{{{460, 257}, {598, 256}, {455, 314}, {596, 314}}};
// From the drop (or the cut, or the switch) to the moment the next thing can be touched.
constexpr double kNextToolArmed = 0.5 + 0.3 + 2 * kStep;

// The ordinary placing steps: their outline, where it lies, and which car part it shows.
struct PlacingStep {
    // The step counts from 1 and skips 3 (the wheels) and 5 (the bottle), which have no row below.
    // Outline numbers run on without a gap, so step 6 uses outline 5, not 6.
    int step;
    int outlineNumber;
    Vec2 outline;
    // Counted from 1, as in the picture names; part() turns it into an index.
    int part;
};
constexpr std::array<PlacingStep, 7> kPlacingSteps{{
    {1, 1, {487, 298}, 6},
    {2, 2, {593, 292}, 7},
    {4, 4, {526, 321}, 8},
    {6, 5, {527, 353}, 3},
    {7, 6, {611, 343}, 2},
    {8, 7, {523, 423}, 4},
    {9, 8, {310, 294}, 5},
}};

// The reference points into the constexpr table, so it stays valid for the whole run.
const PlacingStep& placingStep(int step) {
    for (const auto& s : kPlacingSteps) {
        if (s.step == step)
            return s;
    }
    // Reached for the wheel and bottle steps. Throwing makes a test that treats them as ordinary
    // drops fail at once instead of touching a wrong place.
    throw std::out_of_range("not a placing step");
}

// Plays the level through touches and time. showLevel() must come first, directly or through
// startBuilding(), because the accessors below read through `level`, which is null until then.
class Level2Test : public LevelFixture {
  protected:
    Level_2* showLevel() {
        h.show(Level_2::createScene());
        // Time zero for the opening: the waits for the gate and the item popup are measured from
        // here with advanceTo(start, ...).
        start = h.gameSeconds();
        level = h.runningLayer<Level_2>();
        return level;
    }

    // The item popup tapped as soon as it takes touches, and tool 1 armed on the tray.
    void startBuilding() {
        showLevel();
        // The popup takes touches 4.8 s after the start. The two extra steps put the tap just past
        // that moment rather than on it, where rounding could decide the outcome.
        advanceTo(start, 4.8 + 2 * kStep);
        h.tap(kItemPopup);
        // 0.6 s until the tray sets off and 0.3 s for the ride in, then the same margin of two
        // steps. Tool 1 can be touched when this returns.
        h.advance(0.6 + 0.3 + 2 * kStep);
    }

    // The step itself is the index here, unlike part(), which subtracts one.
    engine::Sprite* tool(int step) const { return level->tray->trayTools[step]; }
    // Goes through the table because outline numbers differ from steps after the bottle:
    // outline(8) is toolShadows[7]. For steps 3 and 5 it throws.
    engine::Sprite* outline(int step) const {
        return level->tray->toolShadows[placingStep(step).outlineNumber];
    }
    // Parts are named from 1 but stored from 0, so part(9) is carParts[8].
    engine::Sprite* part(int n) const { return level->car().carParts[static_cast<size_t>(n - 1)]; }
    engine::Sprite* wheel(int i) const {
        return level->wheels().trayWheels[static_cast<size_t>(i)];
    }
    // Wheel outlines are kept apart from the tray's own shadows, which is why outline() cannot
    // serve step 3.
    engine::Sprite* wheelOutline(int i) const {
        return level->wheels().wheelShadows[static_cast<size_t>(i)];
    }
    const engine::Sprite* handSprite() const { return L2_hand->handSprite; }

    // Down on the tray slot, through the middle to `to`, up there; the time the finger lifts.
    double dragFromSlotTo(Vec2 to) {
        h.touchDown(kSlot);
        h.touchMove(midway(kSlot, to));
        h.touchMove(to);
        // Read before the lift is sent, because the drop takes effect on the lift and later waits
        // count from it.
        const double lifted = h.gameSeconds();
        h.touchUp(to);
        return lifted;
    }

    // Opens the cut popup from an armed bottle and waits until it is up.
    void openCutPopup() {
        // Works only once the bottle takes touches, and in the slot only after it has ridden in.
        // The popup reaches full size 0.6 s after the tap.
        h.tap(kSlot);
        h.advance(0.6 + 2 * kStep);
    }
    // Takes the cutter up onto the line; the time it gets there.
    double cutTheBottle() {
        h.touchDown(kCutterRest);
        h.touchMove({512, 300});
        // The move to y = 300 is still short of the line and cuts nothing; the next one, to y =
        // 400, does. The time is taken between them, so it marks the cut itself and not the lift.
        const double there = h.gameSeconds();
        h.touchMove({512, 400});
        h.touchUp({512, 400});
        return there;
    }

    // Plays step `s` through with touches, up to the moment the next step can be touched.
    void complete(int s) {
        // Expects step `s` to be the current one with its tool already armed. Wheels need no wait
        // between drops, since all four already lie in the slot; the bottle needs the popup
        // opened, the cut made and 4.3 s for the popup to close.
        if (s == level2::kWheelStep) {
            for (const auto& at : kWheelOutlines)
                dragFromSlotTo(at);
        } else if (s == level2::kBottleStep) {
            openCutPopup();
            cutTheBottle();
            h.advance(4.3);
        } else {
            dragFromSlotTo(placingStep(s).outline);
        }
        // No tool follows the ninth piece, so complete(9) returns right after the drop. Tests that
        // go on to the board add their own 1.9 s wait.
        if (s < level2::kStepCount)
            h.advance(kNextToolArmed);
    }
    // Begins at step 1 whatever the level's state, so call it straight after startBuilding(). A
    // test already under way must call complete() for the remaining steps, as the back key test
    // does for 6 to 9.
    void completeUpTo(int lastStep) {
        for (int s = 1; s <= lastStep; ++s)
            complete(s);
    }
    // Every wire in; the switch is next.
    void wireTheBoard() { journey::wireTheBoard(h); }

    // While the dispatcher is disabled, keys are dropped as well as touches, which the first test
    // checks by pressing back during the opening second.
    bool gateOpen() { return h.director().getEventDispatcher().isEnabled(); }
    // Adds up the plays of seven praise sounds. Comparing the sum before and after an action shows
    // that one was heard without depending on which.
    int cheers() const {
        int n = 0;
        for (const char* voice : {"perfect.mp3", "Vary_Good.mp3", "Well_Done.mp3", "amzing.mp3",
                                  "Excellent.mp3", "GOOD_JOB.mp3", "owsome.mp3"}) {
            n += played(voice);
        }
        return n;
    }

    Level_2* level = nullptr;
    double start = 0.0;
};

// --- the scene ---

TEST_F(Level2Test, AtStartOnlyTheTableObjectShowsAndInputIsClosedForASecond) {
    showLevel();
    EXPECT_EQ(level->step, 1);
    EXPECT_EQ(L2_star, nullptr);
    EXPECT_FLOAT_EQ(level->tableObject->getScale(), averageRatio());
    for (const auto* p : level->car().carParts)
        EXPECT_FLOAT_EQ(p->getScale(), 0.0f) << p->getFileName();
    for (const auto* shadow : level->tray->toolShadows)
        EXPECT_FLOAT_EQ(shadow->getScale(), 0.0f) << shadow->getFileName();
    // Tools wait off the left edge at their normal size, unlike parts and outlines, which are
    // hidden by a scale of 0. Hence the check on the box's right edge.
    for (const auto* tool : level->tray->trayTools)
        EXPECT_LT(tool->getBoundingBox().getMaxX(), 0.0f) << tool->getFileName();
    for (int i = 0; i < CarWheels::kWheelCount; ++i) {
        EXPECT_FLOAT_EQ(wheelOutline(i)->getScale(), 0.0f);
        EXPECT_LT(wheel(i)->getBoundingBox().getMaxX(), 0.0f);
    }
    EXPECT_FLOAT_EQ(level->bottleCut().cutPopup->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(level->board().circuitLayer->getScale(), 0.0f);
    // A tool drawn out of its picture's proportions.
    EXPECT_FLOAT_EQ(tool(8)->getScaleX(), averageRatio() * 0.9f);
    EXPECT_FLOAT_EQ(tool(8)->getScaleY(), averageRatio() * 1.12f);

    EXPECT_FALSE(gateOpen());
    // Pressed while the gate is shut. The check just before the first second ends shows that the
    // key was dropped and did not open the popup late.
    h.key(6);
    // Two steps before and two after the expected moment pin the change to a narrow window without
    // relying on the exact frame. The other timing checks here are built the same way.
    advanceTo(start, 1.0 - 2 * kStep);
    EXPECT_FALSE(gateOpen());
    EXPECT_FALSE(isExitPopupVisible);
    advanceTo(start, 1.0 + 2 * kStep);
    EXPECT_TRUE(gateOpen());
}

TEST_F(Level2Test, TheBoardIsLevelTwosCopyAndTheCutLineIsMirrored) {
    showLevel();
    EXPECT_EQ(level->board().circuitLayer->getLocalZOrder(), 20);
    EXPECT_EQ(level->board().boardLamp, nullptr);
    EXPECT_FALSE(level->board().plug->isVisible());
    EXPECT_EQ(level->board().plug->getLocalZOrder(), -1);

    EXPECT_EQ(level->bottleCut().cutPopup->getLocalZOrder(), 20);
    EXPECT_EQ(level->bottleCut().cutPopup->getOpacity(), 160);
    EXPECT_EQ(level->bottleCut().cutPopup->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(level->bottleCut().cutLine->getParent(), level->bottleCut().cutPopup);
    // The negative scale flips the bar. With its midpoint at 0 and change only along x, it shrinks
    // towards its own left end, which the flip puts on the right of the screen.
    EXPECT_FLOAT_EQ(level->bottleCut().cutLine->getScaleX(), -widthRatio());
    EXPECT_EQ(level->bottleCut().cutLine->getMidpoint(), (Vec2{0, 0}));
    EXPECT_EQ(level->bottleCut().cutLine->getBarChangeRate(), (Vec2{1, 0}));
    EXPECT_FLOAT_EQ(level->bottleCut().cutLine->getPercentage(), 100.0f);
}

// --- the steps in order ---

TEST_F(Level2Test, EachPlacingStepShowsItsPartThenTheNextToolComes) {
    startBuilding();
    h.tap(kItemPopup);  // used: nothing more comes of it
    EXPECT_EQ(played("entry_Sound.mp3"), 1);

    for (int s = 1; s <= level2::kStepCount; ++s) {
        SCOPED_TRACE("step " + std::to_string(s));
        ASSERT_EQ(level->step, s);
        // These two have no row in the table, so placingStep() would throw. They are only played
        // through here to reach the steps after them.
        if (s == level2::kWheelStep || s == level2::kBottleStep) {
            complete(s);
            continue;
        }
        const auto& expected = placingStep(s);
        EXPECT_EQ(tool(s)->getPosition(), kSlot);
        EXPECT_EQ(tool(s)->getOpacity(), LevelScaffold::kArmed);
        EXPECT_FLOAT_EQ(outline(s)->getScale(), averageRatio());

        // Beside the outline: straight back, armed, one above the tray, silent.
        const auto heard = h.sounds().size();
        dragFromSlotTo(kFarAway);
        EXPECT_EQ(tool(s)->getPosition(), kSlot);
        EXPECT_EQ(tool(s)->getOpacity(), LevelScaffold::kArmed);
        EXPECT_EQ(tool(s)->getLocalZOrder(), 1);
        EXPECT_EQ(h.sounds().size(), heard);
        EXPECT_EQ(level->step, s);

        const int entries = played("entry_Sound.mp3");
        dragFromSlotTo(expected.outline);
        EXPECT_FLOAT_EQ(tool(s)->getScale(), 0.0f);
        EXPECT_FLOAT_EQ(outline(s)->getScale(), 0.0f);
        EXPECT_FLOAT_EQ(part(expected.part)->getScale(), averageRatio());
        EXPECT_EQ(L2_hand->currentParticle->getPosition(), part(expected.part)->getPosition());
        // After the last piece the step stays at 9 and no tool comes, so the checks on the next
        // arrival do not apply.
        if (s == level2::kStepCount)
            break;
        EXPECT_EQ(level->step, s + 1);
        // The arrival sound is due 0.5 s after the drop. This wait ends two steps early and the
        // next ends two steps late, so the sound must fall between them.
        h.advance(0.5 - 2 * kStep);
        EXPECT_EQ(played("entry_Sound.mp3"), entries);
        h.advance(4 * kStep);
        EXPECT_EQ(played("entry_Sound.mp3"), entries + 1);
        h.advance(0.2);
        // Still riding in on the tray: not yet to be taken (the bottle is, see below).
        if (s + 1 != level2::kBottleStep) {
            // At step 3 it is the stacked wheels that ride in, so the first of them stands for the
            // next tool.
            const auto* next = s + 1 == level2::kWheelStep ? wheel(0) : tool(s + 1);
            // Guards the check below: if the tool had already reached the slot, a refused touch
            // would no longer prove that riding tools cannot be taken.
            ASSERT_NE(next->getPosition(), kSlot);
            h.touchDown(next->getPosition());
            EXPECT_FALSE(level->isDragging);
            h.touchUp(next->getPosition());
        }
        // Ends the ride: 0.5 s, two steps, 0.2 s and this 0.1 s add up to kNextToolArmed, so the
        // next round starts with an armed tool.
        h.advance(0.1);
    }
    EXPECT_EQ(level->step, 9);
    // Every ordinary step above had one missed drop, and none of them may have played a sound for
    // a wrong answer.
    for (const char* wrong : {"No.mp3", "ohono.mp3", "wrong_ans123.mp3"})
        EXPECT_EQ(played(wrong), 0);
}

// --- the wheels ---

TEST_F(Level2Test, WheelsAreTakenInOrderEachOntoItsOwnOutline) {
    startBuilding();
    completeUpTo(2);
    ASSERT_EQ(level->step, level2::kWheelStep);
    for (int i = 0; i < CarWheels::kWheelCount; ++i) {
        EXPECT_EQ(wheel(i)->getPosition(), kSlot);
        EXPECT_EQ(wheel(i)->getOpacity(), LevelScaffold::kArmed);
        EXPECT_FLOAT_EQ(wheelOutline(i)->getScale(), i == 0 ? averageRatio() : 0.0f);
    }
    // One sound per arrival: tool 1, tool 2, then the stack. The four wheels come in together and
    // count once, so step 4's tool brings the total to 4 further down.
    EXPECT_EQ(played("entry_Sound.mp3"), 3);

    // Wheel 0 onto the place of wheel 1 misses: only its own outline shows.
    dragFromSlotTo(kWheelOutlines[1]);
    EXPECT_EQ(wheel(0)->getPosition(), kSlot);
    EXPECT_EQ(wheel(0)->getOpacity(), LevelScaffold::kArmed);
    EXPECT_EQ(wheel(0)->getLocalZOrder(), 1);
    EXPECT_EQ(level->wheels().wheelIndex, 0);

    for (int i = 0; i < CarWheels::kWheelCount; ++i) {
        SCOPED_TRACE("wheel " + std::to_string(i));
        h.touchDown(kSlot);
        // The wheels lie on top of each other in the slot, so the index decides which one a touch
        // takes. Taking a wheel does not move the index on; only a drop on its outline does.
        EXPECT_EQ(level->wheels().wheelIndex, i);
        EXPECT_EQ(wheel(i)->getOpacity(), LevelScaffold::kIdle);
        h.touchMove(kWheelOutlines[static_cast<size_t>(i)]);
        h.touchUp(kWheelOutlines[static_cast<size_t>(i)]);

        // The car part for a wheel comes from kCarWheelParts, not from the wheel's own number.
        const auto* shown = part(kCarWheelParts[static_cast<size_t>(i)]);
        EXPECT_FLOAT_EQ(shown->getScale(), averageRatio());
        EXPECT_EQ(L2_hand->currentParticle->getPosition(), shown->getPosition());
        EXPECT_EQ(wheelOutline(i)->getOpacity(), CarWheels::kWheelPlaced);
        EXPECT_FLOAT_EQ(wheelOutline(i)->getScale(), 0.0f);
        EXPECT_FLOAT_EQ(wheel(i)->getScale(), 0.0f);
        EXPECT_EQ(level->wheels().wheelIndex, i + 1);
        if (i + 1 < CarWheels::kWheelCount) {
            EXPECT_FLOAT_EQ(wheelOutline(i + 1)->getScale(), averageRatio());
            EXPECT_EQ(level->step, level2::kWheelStep);
            // Long enough for a tray that was leaving to have moved. It must stay in place until
            // the fourth wheel is on, since the others are still lying on it.
            h.advance(0.6);
            EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{160, 500}));
        }
    }
    EXPECT_EQ(level->step, 4);
    h.advance(0.5 + 2 * kStep);
    EXPECT_EQ(played("entry_Sound.mp3"), 4);
    // Two ordinary pieces and four wheels make six. The miss on the second outline added none.
    EXPECT_EQ(played("tool_particle.mp3"), 6);
}

// --- the bottle cut ---

TEST_F(Level2Test, TheBottleTakesATapWhileItRidesInAndOpensTheCutPopup) {
    startBuilding();
    completeUpTo(3);
    dragFromSlotTo(placingStep(4).outline);
    h.advance(0.5 + 0.2);
    // The first tool and the arrivals after steps 1 to 4 make five, so the bottle has set off.
    ASSERT_EQ(played("entry_Sound.mp3"), 5);
    auto* bottle = tool(level2::kBottleStep);
    EXPECT_EQ(bottle->getOpacity(), LevelScaffold::kArmed);
    // At 0.7 s the ride, which lasts from 0.5 to 0.8 s, is not over. This makes sure that the tap
    // below really hits a moving bottle.
    ASSERT_LT(bottle->getPositionX(), kSlot.x);

    const double tapped = h.gameSeconds();
    h.tap(bottle->getPosition());
    EXPECT_TRUE(level->bottleCut().isCutPopupOpen);
    EXPECT_EQ(bottle->getOpacity(), LevelScaffold::kIdle);
    // The tap also stops the ride, so the bottle does not travel on to the slot behind the popup.
    EXPECT_EQ(bottle->getNumberOfRunningActions(), 0u);
    advanceTo(tapped, 0.2);
    EXPECT_FLOAT_EQ(level->bottleCut().cutPopup->getScale(), 0.0f);
    advanceTo(tapped, 0.6 + 2 * kStep);
    EXPECT_FLOAT_EQ(level->bottleCut().cutPopup->getScale(), averageRatio());

    // The hand sweeps along the cut line from 1.5 s on.
    advanceTo(tapped, 1.5 - 2 * kStep);
    // Two steps before the sweep starts the hand must still be unseen. Half a second into it, the
    // hand has moved right of x = 422 while staying at the line's height, y = 430.
    EXPECT_EQ(handSprite()->getOpacity(), 0);
    advanceTo(tapped, 1.5 + 0.5);
    EXPECT_GT(handSprite()->getOpacity(), 0);
    EXPECT_FLOAT_EQ(handSprite()->getPositionY(), 430.0f);
    EXPECT_GT(handSprite()->getPositionX(), 422.0f);
    EXPECT_EQ(level->step, level2::kBottleStep);
}

TEST_F(Level2Test, TheCutterCutsOnlyOnTheLineAndThePopupClosesIntoStepSix) {
    startBuilding();
    completeUpTo(4);
    openCutPopup();

    // Touches off the cutter, on the tray, and a release short of the line do not cut.
    h.drag({{700, 200}, {512, 430}});
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(level->bottleCut().cutter->getPosition(), kCutterRest);
    h.tap(kSlot);
    h.touchDown(kCutterRest);
    EXPECT_TRUE(level->isDragging);
    h.touchMove({600, 300});
    EXPECT_EQ(level->bottleCut().cutter->getPosition(), (Vec2{600, 300}));
    // A lift short of the line sends the cutter back to its rest, ready to be taken again, and the
    // popup stays open.
    h.touchUp({600, 300});
    EXPECT_EQ(level->bottleCut().cutter->getPosition(), kCutterRest);
    EXPECT_EQ(level->bottleCut().cutter->getOpacity(), LevelScaffold::kIdle);
    EXPECT_FALSE(level->isDragging);

    h.touchDown(kCutterRest);
    h.touchMove({512, 300});
    const double cut = h.gameSeconds();
    h.touchMove({512, 400});
    // The cut happens during the move, with the finger still down. The drag ends there too, so the
    // rest of the gesture has nothing to move.
    EXPECT_EQ(level->bottleCut().cutter->getOpacity(), BottleCut::kCutterUsed);
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(handSprite()->getPosition(), kParkedPosition);
    EXPECT_FLOAT_EQ(tool(level2::kBottleStep)->getScale(), 0.0f);
    h.touchMove({300, 300});  // the rest of the gesture moves nothing
    h.touchUp({300, 300});
    EXPECT_NE(level->bottleCut().cutter->getPosition(), (Vec2{300, 300}));

    advanceTo(cut, 0.3 + 2 * kStep);
    // The cutter swings to x = 435 in 0.3 s and then starts along the line at once. The tolerance
    // covers the little it has slid in the two extra steps.
    EXPECT_NEAR(level->bottleCut().cutter->getPositionX(), 435.0f, 3.0f);
    EXPECT_FLOAT_EQ(level->bottleCut().cutter->getRotation(), 75.0f);
    // Used: it cannot be taken again.
    h.touchDown(level->bottleCut().cutter->getPosition());
    EXPECT_FALSE(level->isDragging);
    h.touchUp(level->bottleCut().cutter->getPosition());
    // The slide runs from 0.3 s to 2.3 s and takes the cutter from x = 435 to 605, while the
    // line's percentage falls from 100 to 0.
    advanceTo(cut, 2.3 + 2 * kStep);
    EXPECT_EQ(level->bottleCut().cutter->getPosition(), (Vec2{605, 356}));
    EXPECT_FLOAT_EQ(level->bottleCut().cutLine->getPercentage(), 0.0f);
    // The bottle's top stays where it was until 2.5 s, when the line is already gone, and has come
    // to rest beside the bottle by 3.1 s.
    advanceTo(cut, 2.5 - 2 * kStep);
    EXPECT_EQ(level->bottleCut().bottleTop->getPosition(), (Vec2{512, 487}));
    advanceTo(cut, 2.9 + 2 * kStep);
    EXPECT_EQ(level->bottleCut().cutter->getPosition(), (Vec2{1205, 356}));

    advanceTo(cut, 3.1 + 2 * kStep);
    EXPECT_EQ(level->bottleCut().bottleTop->getPosition(), (Vec2{632, 337}));

    advanceTo(cut, 4.3 - 2 * kStep);
    EXPECT_TRUE(level->bottleCut().isCutPopupOpen);
    // Still the five arrivals up to the bottle. The sixth comes together with the popup's closing
    // at 4.3 s, without the half second that follows an ordinary drop.
    EXPECT_EQ(played("entry_Sound.mp3"), 5);
    advanceTo(cut, 4.3 + 2 * kStep);
    EXPECT_FALSE(level->bottleCut().isCutPopupOpen);
    EXPECT_FLOAT_EQ(level->bottleCut().cutPopup->getScale(), 0.0f);
    EXPECT_EQ(level->step, 6);
    EXPECT_EQ(played("entry_Sound.mp3"), 6);
}

// The mirrored bar keeps its right end on screen while the cutter eats it from the left.
TEST_F(Level2Test, TheCutLineVanishesFromItsLeftEndOnScreen) {
    startBuilding();
    completeUpTo(4);
    openCutPopup();
    // Because the bar is mirrored, its local left end lands on the right of the screen. Taking the
    // smaller and larger x after converting gives the ends as the player sees them.
    const auto shownOnScreen = [this] {
        const auto r = level->bottleCut().cutLine->shownRect();
        const auto a = level->bottleCut().cutLine->convertToWorldSpace({r.getMinX(), r.getMinY()});
        const auto b = level->bottleCut().cutLine->convertToWorldSpace({r.getMaxX(), r.getMaxY()});
        return std::pair{std::min(a.x, b.x), std::max(a.x, b.x)};
    };
    const auto [left, right] = shownOnScreen();
    EXPECT_FLOAT_EQ(right - left, level->bottleCut().cutLine->getContentSize().width);
    const double cut = cutTheBottle();
    // Halfway through the two-second slide, which starts at 0.3 s. Half the line should be left,
    // with its left end at the middle, and the cutter near x = 520, midway between 435 and 605.
    advanceTo(cut, 0.3 + 1.0);
    const auto [halfLeft, halfRight] = shownOnScreen();
    EXPECT_NEAR(halfLeft, (left + right) / 2, 2.0f);
    EXPECT_FLOAT_EQ(halfRight, right);
    // The scissors are where the line ends.
    EXPECT_NEAR(level->bottleCut().cutter->getPositionX(), halfLeft, 20.0f);
}

// A lift that never arrived (a second down, no up between) lets go of the held wheel as a
// cancel does; the other wheels and the rest of the level still go on.
TEST_F(Level2Test, ASecondDownWithoutALiftPutsTheHeldWheelBack) {
    startBuilding();
    completeUpTo(2);
    h.touchDown(kSlot);
    h.touchMove(kWheelOutlines[0]);
    // The finger had already carried the wheel onto its outline, yet it is not placed: only a lift
    // drops it. The index stays at 0, so complete(3) can start again from the first wheel.
    h.touchDown(kFarAway);
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(wheel(0)->getPosition(), kSlot);
    EXPECT_EQ(wheel(0)->getOpacity(), LevelScaffold::kArmed);
    EXPECT_EQ(level->wheels().wheelIndex, 0);
    h.touchUp(kFarAway);
    complete(3);
    for (int i = 0; i < CarWheels::kWheelCount; ++i)
        EXPECT_EQ(wheelOutline(i)->getOpacity(), CarWheels::kWheelPlaced) << "wheel " << i;
    EXPECT_EQ(level->step, 4);
}

// A finger taken away (the app going to the background) puts back what it held; the cut
// waits for the app to come back.
TEST_F(Level2Test, ACancelledTouchPutsTheWheelAndTheCutterBack) {
    startBuilding();
    completeUpTo(2);
    h.touchDown(kSlot);
    h.touchMove(kWheelOutlines[0]);
    // Cancelled right over the outline, so that treating a cancel as a lift would place the wheel
    // and move the index to 1.
    h.touchCancel();
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(wheel(0)->getPosition(), kSlot);
    EXPECT_EQ(wheel(0)->getOpacity(), LevelScaffold::kArmed);
    EXPECT_EQ(level->wheels().wheelIndex, 0);
    complete(3);
    complete(4);

    openCutPopup();
    h.touchDown(kCutterRest);
    h.touchMove({600, 300});
    h.touchCancel();
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(level->bottleCut().cutter->getPosition(), kCutterRest);

    const double cut = cutTheBottle();
    advanceTo(cut, 1.0);
    h.background();
    // These ten seconds must not count. If they did, the popup would have closed by now, as it
    // does so 4.3 s after the cut.
    h.advance(10.0);
    h.foreground();
    EXPECT_TRUE(level->bottleCut().isCutPopupOpen);
    advanceTo(cut, 4.3 + 2 * kStep);
    EXPECT_FALSE(level->bottleCut().isCutPopupOpen);
    EXPECT_EQ(level->step, 6);
}

// Under a banner the level is squeezed; the cutter is still taken where it shows.
TEST_F(Level2Test, TheCutterIsTakenWhereItShowsUnderATallerBanner) {
    // Answered before the level is shown, so that it is laid out for this banner from the start.
    h.host().answer("Get_Banner_Height", "96");
    startBuilding();
    ASSERT_FLOAT_EQ(level->getScaleY(), 0.875f);
    // Positions in the tables are the level's own, while touches are given in screen points. The
    // drag helpers send table values unconverted, so this test plays the steps itself.
    const auto onScreen = [this](Vec2 inLevel) { return level->convertToWorldSpace(inLevel); };
    h.drag({onScreen(kSlot), onScreen(placingStep(1).outline)});
    ASSERT_EQ(level->step, 2);
    h.advance(kNextToolArmed);
    h.drag({onScreen(kSlot), onScreen(placingStep(2).outline)});
    h.advance(kNextToolArmed);
    for (const auto& at : kWheelOutlines)
        h.drag({onScreen(kSlot), onScreen(at)});
    h.advance(kNextToolArmed);
    h.drag({onScreen(kSlot), onScreen(placingStep(4).outline)});
    h.advance(kNextToolArmed);
    h.tap(onScreen(kSlot));
    h.advance(0.6 + 2 * kStep);
    ASSERT_TRUE(level->bottleCut().isCutPopupOpen);

    // Off the cutter's centre, so taking it also shows that it jumps to the finger. At a vertical
    // scale of 0.875, the 40 units are 35 on the screen.
    h.touchDown(onScreen({kCutterRest.x, kCutterRest.y + 40}));
    EXPECT_TRUE(level->isDragging);
    EXPECT_EQ(level->bottleCut().cutter->getPosition(), (Vec2{kCutterRest.x, kCutterRest.y + 40}));
    h.touchMove(onScreen({512, 400}));
    EXPECT_EQ(level->bottleCut().cutter->getOpacity(), BottleCut::kCutterUsed);
}

// --- the board and the hand-over ---

TEST_F(Level2Test, TheNinthPieceSendsTheTrayAwayAndOpensTheBoard) {
    startBuilding();
    completeUpTo(8);
    const int entries = played("entry_Sound.mp3");
    const double dropped = dragFromSlotTo(placingStep(9).outline);
    EXPECT_EQ(level->step, 9);
    advanceTo(dropped, 0.2 + 2 * kStep);
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{-200, 500}));
    advanceTo(dropped, 1.5);
    EXPECT_FLOAT_EQ(level->board().circuitLayer->getScale(), 0.0f);
    advanceTo(dropped, 1.9 - 2 * kStep);
    EXPECT_FALSE(level->board().isCircuitActive);
    advanceTo(dropped, 1.9 + 2 * kStep);
    EXPECT_TRUE(level->board().isCircuitActive);
    EXPECT_FLOAT_EQ(level->board().circuitLayer->getScale(), averageRatio());
    EXPECT_EQ(handSprite()->getPosition(), level->board().wireStarts[0]->getPosition());
    // The board takes every touch now, the tray's place included.
    h.tap(kSlot);
    // The plug follows the touch although it is invisible on this board, which shows that the
    // board received the tap and the tray level did not.
    EXPECT_EQ(level->board().plug->getPosition(), kSlot);
    EXPECT_FALSE(level->isDragging);
    // Well past the 0.8 s in which a next tool would have arrived: no new sound and no returning
    // tray.
    advanceTo(dropped, 3.0);
    EXPECT_EQ(played("entry_Sound.mp3"), entries);
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{-200, 500}));
}

TEST_F(Level2Test, TheSwitchLightsTheBatteryTurnsTheFansAndLeadsIntoTheRun) {
    startBuilding();
    completeUpTo(9);
    h.advance(1.9 + 2 * kStep);
    wireTheBoard();
    // Taken after the wiring, so praise heard up to then is left out of the comparison.
    const int voices = cheers();
    const double tapped = h.gameSeconds();
    h.tap(kBoardSwitch);
    EXPECT_EQ(played("tap_item.mp3"), 1);
    EXPECT_EQ(cheers(), voices + 1);
    EXPECT_EQ(part(9)->getFileName(), "L2_bottle_car_9_on.png");
    EXPECT_FLOAT_EQ(part(9)->getScale(), averageRatio());

    // 0.1 s a frame, 11 and 10 frames, round and round.
    advanceTo(tapped, 0.05);
    EXPECT_EQ(part(4)->getFileName(), "L2_Fan_1_1.png");
    EXPECT_EQ(part(5)->getFileName(), "L2_Fan_2_1.png");
    advanceTo(tapped, 0.15);
    EXPECT_EQ(part(4)->getFileName(), "L2_Fan_1_2.png");
    EXPECT_EQ(part(5)->getFileName(), "L2_Fan_2_2.png");
    advanceTo(tapped, 1.05);
    EXPECT_EQ(part(4)->getFileName(), "L2_Fan_1_11.png");
    EXPECT_EQ(part(5)->getFileName(), "L2_Fan_2_1.png");
    advanceTo(tapped, 1.15);
    EXPECT_EQ(part(4)->getFileName(), "L2_Fan_1_1.png");

    advanceTo(tapped, 1.9 - 2 * kStep);
    EXPECT_TRUE(level->board().isCircuitActive);
    advanceTo(tapped, 1.9 + 2 * kStep);
    EXPECT_FALSE(level->board().isCircuitActive);
    EXPECT_FLOAT_EQ(level->board().circuitLayer->getScale(), 0.0f);
    // Shown only in the run's car.
    EXPECT_FLOAT_EQ(part(10)->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(part(11)->getScale(), 0.0f);

    advanceTo(tapped, 2.9 - 2 * kStep);
    EXPECT_EQ(h.runningLayer<Run_And_Jump>(), nullptr);
    advanceTo(tapped, 2.9 + 2 * kStep);
    EXPECT_NE(h.runningLayer<Run_And_Jump>(), nullptr);
    const auto scenes = h.trace().textsOf("scene");
    EXPECT_EQ(scenes.back(), "Run_And_Jump");
    // Null at the start and still null here: this ending goes to the run without stars of its own.
    EXPECT_EQ(L2_star, nullptr);
}

// --- stray input ---

// The opening stages are the tray levels' shared test (back_key_test.cpp).
TEST_F(Level2Test, TheBackKeyOpensAndClosesTheExitPopupInTheCutAndOnTheBoard) {
    showLevel();
    // Opens and closes the popup with the same key, giving each change 0.3 s. The stage name is
    // added to a failure message, since several stages share these lines.
    const auto backTwice = [this](const char* stage) {
        SCOPED_TRACE(stage);
        h.key(6);
        h.advance(0.3);
        EXPECT_TRUE(isExitPopupVisible);
        h.key(6);
        h.advance(0.3);
        EXPECT_FALSE(isExitPopupVisible);
    };
    // The same opening as startBuilding(), which would show the level a second time.
    advanceTo(start, 4.8 + 2 * kStep);
    h.tap(kItemPopup);
    h.advance(0.6 + 0.3 + 2 * kStep);
    completeUpTo(4);
    openCutPopup();
    backTwice("cut popup");
    cutTheBottle();
    // The popup was opened by hand above, so complete(5) cannot be used. This is the wait it would
    // have made, up to the moment tool 6 can be touched.
    h.advance(4.3 + kNextToolArmed);
    for (int s = 6; s <= 9; ++s)
        complete(s);
    h.advance(1.9 + 2 * kStep);
    backTwice("board");
    ASSERT_TRUE(level->board().isCircuitActive);
    wireTheBoard();
    // The wires go in after the exit popup has come and gone, so reaching 7 shows that the board
    // still takes touches and counts them.
    EXPECT_EQ(level->board().wireIndex, 7);
}

}  // namespace
