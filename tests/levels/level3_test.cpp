// Level 3 on the virtual clock: its layout, the tray bringing two tools from the left and two
// from the right, the switch that appears with the last tool, and the light-and-rainbow finale.

#include <string>
#include <vector>

#include "levels/Hand_Indication.h"
#include "levels/Level_3.h"
#include "overlays/StarPopup.h"
#include "overlays/setting_panel.h"
#include "tray_level_fixture.h"

namespace {

using engine::Vec2;

const Vec2 kSwitch{199, 579};
// A missed drop: the outline of tool 3, which is let go here, lies about 488 units away (443
// across, 205 up).
const Vec2 kTable{640, 200};

// Showing the level, placing tools and waiting for them come from the shared fixture. Only what
// belongs to this level is added here, and both accessors need showLevel() to have run.
class Level3Test : public TrayLevelFixture<Level_3> {
  protected:
    const engine::Sprite* handSprite() const { return L3_hand->handSprite; }
    const RainbowSwitch& lights() const { return level->rainbowSwitch(); }
};

TEST_F(Level3Test, EveryObjectStandsWhereTheLayoutPutsIt) {
    showLevel();
    const Vec2 centre{0.5f, 0.5f};
    // Each row gives a label, the node, its picture, position, scale, anchor and z-order. A scale
    // of 0 marks what is hidden at the start; the tools keep their size and wait off the left and
    // right edges instead.
    const std::vector<trayplay::LaidOut> rows{
        {"tray", level->tray->toolTray, "Hand_panel.png", {-200, 500}, 1.0f, centre, 5},
        {"intro", level->tray->introPopup, "L3_popup_1.png", {570, 457}, 0.0f, {0, 0}, 0},
        {"item popup", level->tray->itemPopup, "L3_item_popup.png", {512, 384}, 0.0f, centre, 0},
        {"shadow 1",
         level->tray->toolShadows[1],
         "L3_tool_1_shadow.png",
         {512, 295},
         0.0f,
         centre,
         10},
        {"shadow 2",
         level->tray->toolShadows[2],
         "L3_tool_2_shadow.png",
         {793, 472},
         0.0f,
         centre,
         10},
        {"shadow 3",
         level->tray->toolShadows[3],
         "L3_tool_3_shadow.png",
         {197, 405},
         0.0f,
         centre,
         10},
        {"shadow 4",
         level->tray->toolShadows[4],
         "L3_tool_4_shadow.png",
         {225, 508},
         0.0f,
         centre,
         10},
        {"disc", level->tray->placedItems[1], "L3_CD.png", {512, 295}, 0.0f, centre, 0},
        {"item 2", level->tray->placedItems[2], "L3_dish_item_2.png", {793, 382}, 0.0f, centre, 0},
        {"item 3", level->tray->placedItems[3], "L3_dish_item_3.png", {197, 405}, 0.0f, centre, 0},
        {"item 4", level->tray->placedItems[4], "L3_dish_item_4.png", {225, 508}, 0.0f, centre, 0},
        {"switch", lights().lightSwitch, "L3_Switch_off.png", {199, 579}, 0.0f, centre, 0},
        {"beam", lights().lightBeam, "L3_Light_shadow.png", {237, 508}, 0.0f, {0, 0.84f}, 0},
        {"rainbow", lights().rainbow, "L3_Rainbow_light.png", {482, 271}, 0.0f, {0.15f, 0.15f}, 0},
        {"tool 1", level->tray->trayTools[1], "L3_dish_item_1.png", {-137, 504}, 0.75f, centre, 5},
        {"tool 2", level->tray->trayTools[2], "L3_dish_item_2.png", {-137, 504}, 0.35f, centre, 5},
        {"tool 3", level->tray->trayTools[3], "L3_dish_item_3.png", {1161, 504}, 0.7f, centre, 5},
        {"tool 4", level->tray->trayTools[4], "L3_dish_item_4.png", {1161, 504}, 0.6f, centre, 5},
    };
    expectLaidOut(rows, true);
    // Equal z-orders draw in the order of creation.
    const auto& children = level->getChildren();
    // The place of a node among the level's children. One that is not a direct child gets the
    // list's size, which is past the end, so it fails against whatever should be drawn after it.
    auto rank = [&](const engine::Node* node) {
        for (size_t i = 0; i < children.size(); ++i) {
            if (children[i].get() == node)
                return i;
        }
        return children.size();
    };
    const std::vector<const engine::Node*> inDrawOrder{level->workTable,
                                                       level->tray->introPopup,
                                                       level->tray->itemPopup,
                                                       level->tray->placedItems[1],
                                                       level->tray->placedItems[4],
                                                       lights().lightSwitch,
                                                       lights().lightBeam,
                                                       lights().rainbow};
    // Comparing neighbours is enough: if each comes before the next, the whole list is in order.
    for (size_t i = 1; i < inDrawOrder.size(); ++i)
        EXPECT_LT(rank(inDrawOrder[i - 1]), rank(inDrawOrder[i])) << i;
    // The tray and its tools share z-order 5, so only the order of creation keeps the tools drawn
    // on top of the tray.
    EXPECT_LT(rank(level->tray->toolTray), rank(level->tray->trayTools[1]));
    EXPECT_LT(rank(level->tray->trayTools[3]), rank(level->tray->trayTools[4]));
    EXPECT_EQ(level->step, 1);
    EXPECT_EQ(L3_star, nullptr);
}

TEST_F(Level3Test, TwoToolsComeFromTheLeftThenTheTrayTurnsRoundForTheLastTwo) {
    showLevel();
    placeUpTo(1);
    EXPECT_FLOAT_EQ(level->tray->placedItems[1]->getScale(), averageRatio());
    EXPECT_EQ(level->step, 2);
    waitUntilArmed(2);
    // The tool lies 63 to the right of the tray's centre. On the other side it is 63 to the left
    // (801 against 864), which is why the tray's picture has to be flipped there.
    EXPECT_EQ(level->tray->trayTools[2]->getPosition(), (Vec2{223, 504}));
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{160, 500}));
    EXPECT_FALSE(level->tray->toolTray->isFlippedX());
    // No hint for the later tools.
    h.advance(1.0);
    EXPECT_EQ(handSprite()->getPosition(), kParkedPosition);

    dropAt(level->tray->toolShadows[2]->getPosition());
    const double hit = h.gameSeconds();
    EXPECT_EQ(level->step, 3);
    // The tray leaves and is put on the right, already flipped, within 0.2 s. From x = 1224 it
    // then rides 360 units in to 864, as far as it rode from -200 to 160 on the left.
    advanceTo(hit, 0.2 + kStep);
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{1224, 500}));
    EXPECT_TRUE(level->tray->toolTray->isFlippedX());
    waitUntilArmed(3);
    // Counted from the drop of tool 2, so the change of sides takes no longer than an ordinary
    // wait for the next tool.
    EXPECT_NEAR(h.gameSeconds() - hit, 0.8, 2 * kStep);
    EXPECT_EQ(level->tray->trayTools[3]->getPosition(), (Vec2{801, 504}));
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{864, 500}));

    // A miss on the right goes back to the right-hand slot at the tray's z-order.
    dropAt(kTable);
    EXPECT_EQ(level->tray->trayTools[3]->getPosition(), (Vec2{801, 504}));
    EXPECT_EQ(level->tray->trayTools[3]->getLocalZOrder(), 5);
    EXPECT_EQ(level->tray->trayTools[3]->getOpacity(), LevelScaffold::kArmed);
    EXPECT_EQ(level->step, 3);

    dropAt(level->tray->toolShadows[3]->getPosition());
    // Tool 3's exit is a jump: the tray is out at once.
    h.step();
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{1224, 500}));
    waitUntilArmed(4);
    EXPECT_EQ(level->tray->trayTools[4]->getPosition(), (Vec2{801, 504}));
    EXPECT_TRUE(level->tray->toolTray->isFlippedX());
}

TEST_F(Level3Test, TheSwitchShowsWithTheLastToolAndNothingElseCanBeTaken) {
    showLevel();
    placeUpTo(3);
    // With tool 4 armed the level takes touches, so the ignored tap below is down to the hidden
    // switch and not to a closed gate.
    waitUntilArmed(4);
    // Hidden, the switch has an empty box: a tap on its place does nothing.
    h.tap(kSwitch);
    EXPECT_EQ(lights().lightSwitch->getFileName(), "L3_Switch_off.png");
    EXPECT_EQ(lights().lightSwitch->getOpacity(), LevelScaffold::kIdle);

    dropAt(level->tray->toolShadows[4]->getPosition());
    const double hit = h.gameSeconds();
    // The step stays at 4 after the last tool, so it cannot tell whether that tool is still to be
    // placed. The switch's scale is what changes.
    EXPECT_EQ(level->step, 4);
    EXPECT_FLOAT_EQ(lights().lightSwitch->getScale(), averageRatio());
    EXPECT_FLOAT_EQ(level->tray->placedItems[4]->getScale(), averageRatio());
    advanceTo(hit, 0.2 + kStep);
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{1224, 500}));
    // The blink starts a second after the hit, on the switch, tilted.
    advanceTo(hit, 1.0 - kStep);
    // Just before the blink begins the hand is unseen; 0.3 s into it, it must show.
    EXPECT_EQ(handSprite()->getOpacity(), 0);
    advanceTo(hit, 1.3);
    EXPECT_GT(handSprite()->getOpacity(), 0);
    EXPECT_EQ(handSprite()->getPosition(), lights().lightSwitch->getPosition());
    EXPECT_FLOAT_EQ(handSprite()->getRotation(), 15.0f);

    const int entries = played("entry_Sound.mp3");
    // Both tray slots and the item just placed, which lies 71 units below the switch. None of them
    // may start a drag or flip the switch.
    for (const Vec2 at :
         {Vec2{223, 504}, Vec2{801, 504}, level->tray->placedItems[4]->getPosition()}) {
        h.touchDown(at);
        EXPECT_FALSE(level->isDragging);
        h.touchUp(at);
    }
    // Longer than the 0.8 s a next tool needs, so the unchanged sound count means that none is
    // coming.
    h.advance(2.0);
    EXPECT_EQ(played("entry_Sound.mp3"), entries);
    EXPECT_EQ(lights().lightSwitch->getFileName(), "L3_Switch_off.png");
}

TEST_F(Level3Test, TheSwitchLightsTheBeamThenTheRainbowThenStarsThenThePopup) {
    showLevel();
    placeUpTo(4);
    // The hint starts a second after the last drop, so it is already blinking when the switch is
    // tapped, and the checks on the parked hand mean something.
    h.advance(1.5);
    const double tapped = h.gameSeconds();
    h.tap(kSwitch);
    EXPECT_EQ(lights().lightSwitch->getFileName(), "L3_Switch_on.png");
    EXPECT_EQ(lights().lightSwitch->getOpacity(), LevelScaffold::kArmed);
    EXPECT_EQ(handSprite()->getOpacity(), 0);
    EXPECT_EQ(handSprite()->getPosition(), kParkedPosition);

    advanceTo(tapped, 0.3);
    // Halfway through the 0.6 s the beam takes to grow. The rainbow must still be at 0, since it
    // waits for the beam to finish.
    EXPECT_GT(lights().lightBeam->getScaleX(), 0.2f);
    EXPECT_LT(lights().lightBeam->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(lights().rainbow->getScaleX(), 0.0f);
    advanceTo(tapped, 0.6 + kStep);
    EXPECT_FLOAT_EQ(lights().lightBeam->getScaleX(), widthRatio());
    EXPECT_FLOAT_EQ(lights().lightBeam->getScaleY(), heightRatio());
    advanceTo(tapped, 0.7);
    // The rainbow grows between 0.6 s and 0.9 s, so at 0.7 s it is caught part of the way.
    EXPECT_GT(lights().rainbow->getScaleX(), 0.0f);
    EXPECT_LT(lights().rainbow->getScaleX(), 1.0f);

    // A second tap changes nothing.
    const auto sounds = h.sounds().size();
    h.tap(kSwitch);
    EXPECT_EQ(h.sounds().size(), sounds);

    advanceTo(tapped, 0.9 + kStep);
    EXPECT_FLOAT_EQ(lights().rainbow->getScaleX(), widthRatio());
    // One for each tool placed. The fifth, checked below, belongs to the stars.
    EXPECT_EQ(played("tool_particle.mp3"), 4);
    EXPECT_EQ(L3_star, nullptr);
    advanceTo(tapped, 3.0);
    // Stars with their sound 1.9 s after the tap, over everything; the popup at 2.7 s.
    ASSERT_EQ(playedAt("tool_particle.mp3").size(), 5u);
    EXPECT_NEAR(playedAt("tool_particle.mp3").back() - tapped, 1.9, kStep / 2);
    // Above the star layer's 50, so the particles are drawn over it.
    EXPECT_EQ(L3_hand->currentParticle->getLocalZOrder(), 1000);
    ASSERT_NE(L3_star, nullptr);
    EXPECT_EQ(L3_star->getParent(), level);
    EXPECT_EQ(L3_star->getLocalZOrder(), 50);
    // Keeps the time of the last matching line in the trace. If the popup never came, it stays 0
    // and the comparison with the tap fails.
    double popupAt = 0.0;
    for (const auto& line : h.trace().lines()) {
        if (line.kind == "overlay" && line.text == "StarPopup")
            popupAt = line.seconds;
    }
    EXPECT_NEAR(popupAt - tapped, 2.7, kStep / 2);
    h.advance(3.0);
    // Three seconds later no other overlay has followed the popup.
    EXPECT_EQ(h.trace().textsOf("overlay").back(), "StarPopup");
}

// The back key opens the exit popup in the level's own stages and the level goes on as it was
// (the opening stages are the tray levels' shared test, back_key_test.cpp).
TEST_F(Level3Test, TheBackKeyInItsOwnStagesOnlyOpensAndClosesTheExitPopup) {
    showLevel();
    placeUpTo(1);
    waitUntilArmed(2);
    // The finger stays down while the exit popup opens and closes. The tool must still be held
    // afterwards, and the same gesture then places it.
    h.touchDown(level->tray->trayTools[2]->getPosition());
    backAndForth("tool held");
    EXPECT_TRUE(level->isDragging);
    h.touchMove(level->tray->toolShadows[2]->getPosition());
    h.touchUp(level->tray->toolShadows[2]->getPosition());
    EXPECT_EQ(level->step, 3);
    // Goes on from step 3, where the held tool left the level, and places the last two.
    placeUpTo(4);
    backAndForth("switch shown");
    h.tap(kSwitch);
    backAndForth("finale");
    // The stars are due 1.9 s after the tap, so this wait shows that the finale still reaches them
    // after the popup was opened and closed.
    h.advance(2.0);
    EXPECT_NE(L3_star, nullptr);
}

}  // namespace
