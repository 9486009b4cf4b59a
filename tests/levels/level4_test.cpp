// Level 4 on the virtual clock: its layout, the tray bringing three parts from the left and four
// from the right, the arrow before the crank, and the crank turning the pulleys, running the
// belt and brightening the bulb until the finale.

#include <cmath>
#include <string>
#include <vector>

#include "journey_points.h"
#include "levels/Hand_Indication.h"
#include "levels/Level_4.h"
#include "overlays/StarPopup.h"
#include "tray_level_fixture.h"

namespace {

using engine::Vec2;

using journey::kLeftSlot;
using journey::kRightSlot;
const Vec2 kTable{640, 200};
const Vec2 kCrankPivot{737, 398};
// The crank's knob as it lies when placed.
const Vec2 kKnob{831, 350};

// The crank's angle for a finger at `finger` (engine coordinates), worked out here on its own.
float angleOf(Vec2 finger, Vec2 pivot = kCrankPivot) {
    return std::atan2(pivot.x - finger.x, pivot.y - finger.y) * 57.29578f;
}

// A point on the circle through the knob round the pivot, `degrees` further clockwise.
Vec2 roundTheCrank(double degrees) {
    const double r = std::hypot(kKnob.x - kCrankPivot.x, kKnob.y - kCrankPivot.y);
    const double start = std::atan2(kKnob.x - kCrankPivot.x, kKnob.y - kCrankPivot.y);
    const double a = start + degrees * M_PI / 180.0;
    return {static_cast<float>(kCrankPivot.x + r * std::sin(a)),
            static_cast<float>(kCrankPivot.y + r * std::cos(a))};
}

class Level4Test : public TrayLevelFixture<Level_4> {
  protected:
    // Every part placed and the arrow done: the crank can be turned.
    void placeAllAndWaitForTheCrank() {
        ASSERT_NO_FATAL_FAILURE(placeUpTo(7));
        ASSERT_TRUE(h.stepUntil([&] { return level->crankAndBelt().crankEnabled; }, 3.0));
    }
    // `moves` move events of `degrees` each round the crank, from the finger's last point.
    void turn(int moves, double degrees = 3.0) {
        for (int i = 0; i < moves; ++i) {
            turned += degrees;
            h.touchMove(roundTheCrank(turned));
        }
    }
    std::vector<std::string> beltLog() const {
        std::vector<std::string> lines;
        for (const auto& line : h.log().lines()) {
            if (line.line.rfind("frameNo", 0) == 0)
                lines.push_back(line.line);
        }
        return lines;
    }
    engine::Sprite* crank() const { return level->tray->placedItems[CrankAndBelt::kCrank]; }
    engine::Sprite* belt() const { return level->tray->placedItems[CrankAndBelt::kBelt]; }

    double turned = 0.0;
};

TEST_F(Level4Test, EveryObjectStandsWhereTheLayoutPutsIt) {
    showLevel();
    const Vec2 centre{0.5f, 0.5f};
    std::vector<trayplay::LaidOut> rows{
        {"tray", level->tray->toolTray, "Hand_panel.png", {-200, 500}, 1.0f, centre, 10},
        {"arrow", level->crankAndBelt().arrowSign, "L4_arrow.png", {733, 424}, 0.0f, centre, 10},
        {"bulb light",
         level->crankAndBelt().bulbLight,
         "L4_bulb_light.png",
         {313, 547},
         1.0f,
         centre,
         10},
        {"crank", crank(), "L4_dish_item_3.png", {737, 398}, 0.0f, {0.18f, 0.775f}, 4},
        {"small pulley",
         level->tray->placedItems[5],
         "L4_dish_item_5.png",
         {311, 379},
         0.0f,
         centre,
         2},
        {"crank outline",
         level->tray->toolShadows[3],
         "L4_tool_3_shadow.png",
         {787, 391},
         0.0f,
         centre,
         5},
        {"generator",
         level->tray->placedItems[4],
         "L4_dish_item_4.png",
         {292, 353},
         0.0f,
         centre,
         0},
        {"generator outline",
         level->tray->toolShadows[4],
         "L4_tool_4_shadow.png",
         {314, 381},
         0.0f,
         centre,
         5},
        {"belt", belt(), "L4_dish_item_7.png", {573, 404}, 0.0f, centre, 0},
        {"bracket",
         level->tray->extraPieces[1],
         "L4_dish_item_1_1.png",
         {728, 335},
         0.0f,
         centre,
         3},
        {"socket",
         level->tray->extraPieces[4],
         "L4_dish_item_6_1.png",
         {312, 504},
         0.0f,
         centre,
         3},
    };
    const float toolScales[] = {0.75f, 0.5f, 0.8f, 0.43f, 0.75f, 1.0f, 1.0f};
    const char* toolPictures[] = {"L4_tool_1.png",      "L4_dish_item_2.png", "L4_dish_item_3.png",
                                  "L4_dish_item_4.png", "L4_dish_item_5.png", "L4_dish_item_6.png",
                                  "L4_tool_2.png"};
    for (int k = 1; k <= 7; ++k) {
        const Vec2 waiting = k <= 3 ? Vec2{-137, 504} : Vec2{1161, 504};
        rows.push_back({"tool", level->tray->trayTools[k], toolPictures[k - 1], waiting,
                        toolScales[k - 1], centre, 10});
    }
    expectLaidOut(rows, false);
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 0);
    EXPECT_EQ(level->step, 1);
    EXPECT_FALSE(level->crankAndBelt().crankEnabled);
    EXPECT_EQ(level->crankAndBelt().beltFrame, 0);
    EXPECT_EQ(L4_star, nullptr);
}

TEST_F(Level4Test, ThreePartsComeFromTheLeftThenTheMirroredTrayBringsFourFromTheRight) {
    showLevel();
    placeUpTo(1);
    for (const engine::Sprite* shown : {level->tray->placedItems[1], level->tray->extraPieces[1]})
        EXPECT_FLOAT_EQ(shown->getScale(), averageRatio());
    placeUpTo(2);
    waitUntilArmed(3);
    EXPECT_EQ(level->tray->trayTools[3]->getPosition(), kLeftSlot);
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{160, 500}));

    dropAt(level->tray->toolShadows[3]->getPosition());
    const double hit = h.gameSeconds();
    EXPECT_EQ(level->step, 4);
    advanceTo(hit, 0.1);
    EXPECT_LT(level->tray->toolTray->getPosition().x, 160.0f);  // sliding out to the left
    EXPECT_FALSE(level->tray->toolTray->isFlippedX());
    advanceTo(hit, 0.2 + kStep);
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{1224, 500}));
    EXPECT_TRUE(level->tray->toolTray->isFlippedX());
    waitUntilArmed(4);
    EXPECT_EQ(level->tray->trayTools[4]->getPosition(), kRightSlot);
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{864, 500}));

    dropAt(level->tray->toolShadows[4]->getPosition());
    for (const engine::Sprite* shown :
         {level->tray->placedItems[4], level->tray->extraPieces[2], level->tray->extraPieces[3]})
        EXPECT_FLOAT_EQ(shown->getScale(), averageRatio());
    // From the right the tray jumps out at once.
    h.step();
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{1224, 500}));

    // A missed drop of tool 5 goes back to the right-hand slot, armed, at z-order 10.
    waitUntilArmed(5);
    const auto heard = h.sounds().size();
    dropAt(kTable);
    EXPECT_EQ(level->tray->trayTools[5]->getPosition(), kRightSlot);
    EXPECT_EQ(level->tray->trayTools[5]->getLocalZOrder(), 10);
    EXPECT_EQ(level->tray->trayTools[5]->getOpacity(), LevelScaffold::kArmed);
    EXPECT_EQ(level->step, 5);
    EXPECT_EQ(h.sounds().size(), heard);

    placeUpTo(6);
    EXPECT_FLOAT_EQ(level->tray->extraPieces[4]->getScale(), averageRatio());
    waitUntilArmed(7);
    EXPECT_TRUE(level->tray->toolTray->isFlippedX());
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{864, 500}));
}

TEST_F(Level4Test, TheArrowBlinksAndTheCrankWakesTwoPointTwoSecondsAfterTheBelt) {
    showLevel();
    placeUpTo(7);
    const double hit = lastHit;
    EXPECT_EQ(level->step, 0);
    EXPECT_FLOAT_EQ(belt()->getScale(), averageRatio());
    h.step();
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{1224, 500}));

    advanceTo(hit, 0.6 - 2 * kStep);
    EXPECT_FLOAT_EQ(level->crankAndBelt().arrowSign->getScale(), 0.0f);
    // Shown 0.6 s after the hit, hidden twice in the second that follows.
    int hidings = 0;
    bool shown = level->crankAndBelt().arrowSign->isVisible();
    while (h.gameSeconds() < hit + 1.7) {
        h.step();
        hidings += shown && !level->crankAndBelt().arrowSign->isVisible();
        shown = level->crankAndBelt().arrowSign->isVisible();
    }
    EXPECT_EQ(hidings, 2);
    EXPECT_TRUE(level->crankAndBelt().arrowSign->isVisible());
    EXPECT_FLOAT_EQ(level->crankAndBelt().arrowSign->getScale(), averageRatio());

    // Not yet: the crank takes no finger before the arrow has gone.
    advanceTo(hit, 2.2 - 10 * kStep);
    h.touchDown(kKnob);
    turn(5);
    h.touchUp(roundTheCrank(turned));
    EXPECT_FALSE(level->isDragging);
    EXPECT_FLOAT_EQ(crank()->getRotation(), 0.0f);
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 0);
    EXPECT_EQ(belt()->getFileName(), "L4_dish_item_7.png");
    advanceTo(hit, 2.2 - 2 * kStep);
    EXPECT_FALSE(level->crankAndBelt().crankEnabled);
    EXPECT_FLOAT_EQ(level->crankAndBelt().arrowSign->getScale(), averageRatio());
    advanceTo(hit, 2.2);
    EXPECT_TRUE(level->crankAndBelt().crankEnabled);
    EXPECT_FLOAT_EQ(level->crankAndBelt().arrowSign->getScale(), 0.0f);

    // Nor is anything else taken any more: the slots and the table are dead.
    for (const Vec2 at : {kLeftSlot, kRightSlot, kTable}) {
        h.touchDown(at);
        EXPECT_FALSE(level->isDragging);
        h.touchUp(at);
    }
}

// The angle comes from atan2 of the pivot less the finger, x first, in single precision; each
// move turns the crank and both pulleys by the change since the previous event.
TEST_F(Level4Test, TheCrankAndBothPulleysTurnByTheChangeOfTheFingersAngle) {
    showLevel();
    placeAllAndWaitForTheCrank();
    const std::vector<Vec2> path{kKnob, {700, 300}, {640, 420}, {735, 520}, {860, 430}};
    h.touchDown(path[0]);
    EXPECT_TRUE(level->isDragging);
    EXPECT_FLOAT_EQ(level->crankAndBelt().lastAngle, angleOf(path[0]));
    float expected = 0.0f;
    float last = angleOf(path[0]);
    for (size_t i = 1; i < path.size(); ++i) {
        h.touchMove(path[i]);
        const float a = angleOf(path[i]);
        expected = static_cast<float>(static_cast<double>(expected) +
                                      (static_cast<double>(a) - static_cast<double>(last)));
        last = a;
        SCOPED_TRACE(i);
        EXPECT_EQ(crank()->getRotation(), expected);
        EXPECT_EQ(level->tray->placedItems[2]->getRotation(), expected);
        EXPECT_EQ(level->tray->placedItems[5]->getRotation(), expected);
        EXPECT_EQ(level->crankAndBelt().lastAngle, a);
    }
    // The finger may leave the crank once it has it; a finger away from it grabs nothing.
    h.touchUp(path.back());
    EXPECT_FALSE(level->isDragging);
    h.touchDown({400, 150});
    EXPECT_FALSE(level->isDragging);
    h.touchMove({420, 160});
    h.touchUp({420, 160});
    EXPECT_EQ(crank()->getRotation(), expected);
}

// Squeezed above a banner, the crank is found where it shows; its angle takes the finger in
// the engine's coordinates and the crank's own position, unconverted.
TEST_F(Level4Test, UnderATallerBannerTheAngleTakesTheFingerUnconverted) {
    h.host().answer("Get_Banner_Height", "96");
    showLevel();
    placeAllAndWaitForTheCrank();
    const Vec2 grab = onScreen(kKnob);
    ASSERT_NE(grab, kKnob);
    const Vec2 next = onScreen({700, 300});
    h.touchDown(grab);
    ASSERT_TRUE(level->isDragging);
    h.touchMove(next);
    const float expected =
        static_cast<float>(static_cast<double>(angleOf(next)) - static_cast<double>(angleOf(grab)));
    EXPECT_EQ(crank()->getRotation(), expected);
    EXPECT_EQ(level->crankAndBelt().lastAngle, angleOf(next));
}

TEST_F(Level4Test, TheBeltShowsItsFivePicturesInTurnOnePerMoveWhateverTheMove) {
    showLevel();
    placeAllAndWaitForTheCrank();
    h.touchDown(kKnob);
    std::vector<std::string> pictures;
    const double steps[] = {3.0, -2.0, 0.0, 40.0, 0.5, -90.0, 1.0};
    for (const double degrees : steps) {
        turn(1, degrees);
        pictures.push_back(belt()->getFileName());
    }
    EXPECT_EQ(pictures, (std::vector<std::string>{"L4_belt_1.png", "L4_belt_2.png", "L4_belt_3.png",
                                                  "L4_belt_4.png", "L4_belt_5.png", "L4_belt_1.png",
                                                  "L4_belt_2.png"}));
    EXPECT_EQ(beltLog(),
              (std::vector<std::string>{"frameNo = 1", "frameNo = 2", "frameNo = 3", "frameNo = 4",
                                        "frameNo = 5", "frameNo = 1", "frameNo = 2"}));
    EXPECT_EQ(level->crankAndBelt().beltFrame, 2);
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 7);
}

// Brightness counts move events, not the angle turned; a new grab keeps it and takes its
// angle afresh, so the crank does not jump to the finger.
TEST_F(Level4Test, LettingGoKeepsTheBrightnessAndANewGrabStartsFromTheFinger) {
    showLevel();
    placeAllAndWaitForTheCrank();
    h.touchDown(kKnob);
    turn(10);
    const float before = crank()->getRotation();
    h.touchUp(roundTheCrank(turned));
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 10);
    turn(3);  // moves of a lifted finger: nothing
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 10);

    // Grab the crank by its other end, far round from where the finger let go.
    const auto box = crank()->getBoundingBox();
    const Vec2 other{box.getMinX() + 4, box.getMaxY() - 4};
    ASSERT_GT(std::abs(angleOf(other) - angleOf(roundTheCrank(turned))), 30.0f);
    h.touchDown(other);
    ASSERT_TRUE(level->isDragging);
    EXPECT_EQ(level->crankAndBelt().lastAngle, angleOf(other));
    EXPECT_EQ(crank()->getRotation(), before);
    const Vec2 nudge{other.x + 1, other.y};
    h.touchMove(nudge);
    EXPECT_NEAR(crank()->getRotation(), before + (angleOf(nudge) - angleOf(other)), 1e-3);
    EXPECT_LT(std::abs(crank()->getRotation() - before), 5.0f);
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 11);
}

// A finger lifted outside the window, or taken away by the system, lets go as well.
TEST_F(Level4Test, AFingerLiftedOutsideTheWindowOrCancelledLetsGoOfTheCrank) {
    showLevel();
    placeAllAndWaitForTheCrank();
    h.touchDown(kKnob);
    turn(4);
    h.touchMove({1100, -60});
    h.touchUp({1100, -60});
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 5);

    h.touchDown(kKnob);
    turned = 0.0;
    turn(2);
    h.touchCancel();
    EXPECT_FALSE(level->isDragging);
    // A later touch away from the crank turns nothing.
    const float rotation = crank()->getRotation();
    h.touchDown({400, 150});
    h.touchMove({420, 170});
    h.touchUp({420, 170});
    EXPECT_EQ(crank()->getRotation(), rotation);
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 7);
}

// A second down with no lift between lets go of the crank; a new grab on the knob turns it.
TEST_F(Level4Test, ASecondDownWithoutALiftLetsGoOfTheCrank) {
    showLevel();
    placeAllAndWaitForTheCrank();
    h.touchDown(kKnob);
    turn(3);
    const float rotation = crank()->getRotation();
    h.touchDown({400, 150});
    EXPECT_FALSE(level->isDragging);
    h.touchMove({420, 170});
    h.touchUp({420, 170});
    EXPECT_EQ(crank()->getRotation(), rotation);
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 3);

    h.touchDown(roundTheCrank(turned));
    EXPECT_TRUE(level->isDragging);
    turn(2);
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 5);
}

// 255 move events light the bulb fully; the 256th, however small, ends the level.
TEST_F(Level4Test, TheTwoHundredFiftySixthMoveEndsTheLevelWithStarsThenThePopup) {
    showLevel();
    placeAllAndWaitForTheCrank();
    h.touchDown(kKnob);
    turn(255, 1.0);
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 255);
    EXPECT_TRUE(level->isDragging);
    EXPECT_EQ(played("tool_particle.mp3"), 7);

    turn(1, 0.01);
    const double ended = h.gameSeconds();
    EXPECT_FALSE(level->isDragging);
    EXPECT_FALSE(level->crankAndBelt().crankEnabled);
    EXPECT_EQ(beltLog().size(), 256u);
    const float rotation = crank()->getRotation();
    const std::string picture = belt()->getFileName();
    // Further moves change nothing; the crank stays where it stopped.
    turn(20);
    h.touchUp(roundTheCrank(turned));
    EXPECT_EQ(crank()->getRotation(), rotation);
    EXPECT_EQ(belt()->getFileName(), picture);
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 255);
    EXPECT_EQ(beltLog().size(), 256u);
    h.touchDown(kKnob);
    EXPECT_FALSE(level->isDragging);
    h.touchUp(kKnob);

    advanceTo(ended, 1.5 + 2 * kStep);
    const auto chimes = playedAt("tool_particle.mp3");
    ASSERT_EQ(chimes.size(), 8u);
    // The move was delivered at the step before `ended`'s reading.
    EXPECT_NEAR(chimes.back() - (ended - kStep), 1.5, kStep / 2);
    EXPECT_EQ(L4_hand->currentParticle->getLocalZOrder(), 1000);
    EXPECT_EQ(L4_star, nullptr);
    advanceTo(ended, 3.0 - 2 * kStep);
    EXPECT_EQ(L4_star, nullptr);
    advanceTo(ended, 3.0 + kStep);
    ASSERT_NE(L4_star, nullptr);
    EXPECT_EQ(L4_star->getParent(), level);
    EXPECT_EQ(L4_star->getLocalZOrder(), 50);
    h.advance(4.0);
    EXPECT_EQ(h.trace().textsOf("overlay").back(), "StarPopup");
}

// The back key opens and closes the exit popup in the level's own stages; the level goes on as
// it was (the opening stages are the tray levels' shared test, back_key_test.cpp).
TEST_F(Level4Test, TheBackKeyInItsOwnStagesOnlyOpensAndClosesTheExitPopup) {
    showLevel();
    placeUpTo(3);
    waitUntilArmed(4);
    h.touchDown(kRightSlot);
    backAndForth("tool held");
    h.touchMove(level->tray->toolShadows[4]->getPosition());
    h.touchUp(level->tray->toolShadows[4]->getPosition());
    EXPECT_EQ(level->step, 5);
    placeUpTo(7);
    backAndForth("arrow");
    ASSERT_TRUE(h.stepUntil([&] { return level->crankAndBelt().crankEnabled; }, 2.0));
    h.touchDown(kKnob);
    turn(3);
    backAndForth("cranking");
    EXPECT_TRUE(level->isDragging);
    turn(252);
    EXPECT_EQ(level->crankAndBelt().bulbLight->getOpacity(), 255);
    turn(1);
    backAndForth("finale");
    h.touchUp(roundTheCrank(turned));
    h.advance(3.0);
    EXPECT_NE(L4_star, nullptr);
    h.advance(1.0);  // the popup's own first second takes no key
    backAndForth("popup");
}

}  // namespace
