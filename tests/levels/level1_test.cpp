// Level 1 on the virtual clock: the room switch stages, the circuit board with its wires,
// sounds and hints, and the lights-on finale.

#include <array>

#include "journey_points.h"
#include "level_fixture.h"
#include "levels/Hand_Indication.h"
#include "levels/Level_1.h"
#include "overlays/StarPopup.h"
#include "support/coverage.h"

namespace {

const engine::Vec2 kRoomSwitch{290, 224};
using journey::kBoardSwitch;
using journey::midway;
// Index k in both arrays is the wire the board counts as wireIndex k, so the first wire is 0 here
// but 1 in the failure messages.
constexpr const auto& kStarts = journey::kWireStarts;
constexpr const auto& kEnds = journey::kWireEnds;

// The helpers build on each other: showLevel starts the scene, showBoard goes on to the open
// board, and showLightsArmed to the room switch's second stage. A test calls just one of them,
// since each shows a fresh level and sets `level` and `start` again.
class Level1Test : public LevelFixture {
  protected:
    Level_1* showLevel() {
        h.show(Level_1::createScene());
        start = h.gameSeconds();
        level = h.runningLayer<Level_1>();
        return level;
    }

    // Through the intro and the first tap, until the board takes touches.
    Level_1* showBoard() {
        showLevel();
        // The switch arms at about 3.9 s and the board takes touches 4.1 s after the tap, so the
        // waits of 4.0 s and 4.2 s each leave 0.1 s to spare.
        advanceTo(start, 4.0);
        h.tap(kRoomSwitch);
        h.advance(4.2);
        return level;
    }

    // `wire` counts from 0 and connects only while it is the board's current one, so calls must go
    // in rising order.
    void connect(int wire) {
        const auto i = static_cast<size_t>(wire);
        h.drag({kStarts[i], midway(kStarts[i], kEnds[i]), kEnds[i]});
    }

    // The board closed after the switch, the room switch armed for the lights.
    Level_1* showLightsArmed() {
        showBoard();
        for (int k = 0; k < 7; ++k)
            connect(k);
        // Lets the hint for the board switch come before the tap. The board closes 1.9 s after
        // that tap, within the 2.0 s waited next.
        h.advance(0.6);
        h.tap(kBoardSwitch);
        h.advance(2.0);
        return level;
    }

    const engine::Sprite* handSprite() const { return L1_hand->handSprite; }
    bool handParked() const { return handSprite()->getPosition() == kParkedPosition; }

    Level_1* level = nullptr;
    double start = 0.0;
};

TEST_F(Level1Test, SetUpFollowsTheLevelOneWiring) {
    showLevel();
    ASSERT_NE(L1_setting, nullptr);
    ASSERT_NE(L1_hand, nullptr);
    // The popup is made only when the finale reaches it, so this pointer stays null until then.
    EXPECT_EQ(L1_star, nullptr);
    EXPECT_EQ(level->character->getPosition(), (engine::Vec2{816, 276}));
    EXPECT_LT(level->character->getScaleX(), 0.0f);
    EXPECT_EQ(level->workTable->getFileName(), "L1_Table.png");
    EXPECT_EQ(level->board().wireIndex, 0);
    // The board exists from the start and is hidden by its zero scale, so its state can be read
    // before it opens.
    EXPECT_FLOAT_EQ(level->board().circuitLayer->getScale(), 0.0f);
    EXPECT_EQ(level->board().plug->getLocalZOrder(), -10);
    EXPECT_TRUE(level->board().plug->isVisible());
    EXPECT_FALSE(level->board().wireStarts[0]->isVisible());
    const auto overlays = h.trace().textsOf("overlay");
    EXPECT_EQ(overlays, (std::vector<std::string>{"setting_panel", "Hand_Indication"}));
}

// While each bubble is up, the lamp (the very thing the level is about) stays in view.
TEST_F(Level1Test, BubblesLeaveTheLampInView) {
    showLevel();
    const auto lampCovered = [this](engine::Node* bubble) {
        const auto shown = qbtest::coverageOf(h.director(), {{level->room().roomLamp}, {bubble}});
        // Without this check a bubble that had not come up would share no area with the lamp, and
        // the test would pass for nothing.
        EXPECT_GT(shown[1].count(), 0u) << "the bubble is not up";
        return shown[0].sharedWith(shown[1]);
    };
    advanceTo(start, 2.5);  // grown at 2.1 s, gone from 3.6 s
    EXPECT_EQ(lampCovered(level->room().firstBubble), 0u);
    advanceTo(start, 4.0);
    h.tap(kRoomSwitch);
    h.advance(2.5);  // the second one is up from 1.6 s to 3.6 s after the tap
    EXPECT_EQ(lampCovered(level->room().secondBubble), 0u);
}

TEST_F(Level1Test, RoomSwitchIgnoresTouchesUntilArmedThenOpensTheBoard) {
    showLevel();
    // The last of these taps comes 0.1 s before the switch arms, close to the end of the wait.
    for (const double at : {0.5, 2.0, 3.8}) {
        advanceTo(start, at);
        h.tap(kRoomSwitch);
    }
    EXPECT_EQ(played("tap_item.mp3"), 0);
    EXPECT_EQ(handSprite()->getOpacity(), 0);

    advanceTo(start, 3.9 + 3 * kStep);
    // The switch's opacity doubles as its stage: kFirstTapArmed, then kIdle while taps are
    // ignored, then kSecondTapArmed once the board has closed.
    EXPECT_EQ(level->room().roomSwitch->getOpacity(), RoomSwitch::kFirstTapArmed);
    EXPECT_EQ(handSprite()->getPosition(), level->room().roomSwitch->getPosition());
    EXPECT_EQ(handSprite()->getNumberOfRunningActions(), 1u);

    const double tapped = h.gameSeconds();
    h.tap(kRoomSwitch);
    EXPECT_EQ(played("tap_item.mp3"), 1);
    EXPECT_EQ(level->room().roomSwitch->getOpacity(), LevelScaffold::kIdle);
    EXPECT_EQ(level->room().roomSwitch->getFileName(), "L1_Switch_on.png");
    EXPECT_EQ(level->room().roomLamp->getFileName(), "L1_lamp_off.png");
    EXPECT_TRUE(handParked());
    // The hand above the level saw the same touch and let it through.
    EXPECT_EQ(L1_hand->touchPoint, level->touchPoint);

    advanceTo(tapped, 1.0);
    h.tap(kRoomSwitch);  // the board is coming: nothing
    EXPECT_EQ(played("tap_item.mp3"), 1);
    EXPECT_GT(level->room().secondBubble->getScale(), 0.0f);

    // Looked at two steps either side of 4.1 s, when the board takes over: it starts taking
    // touches, the bubble goes, the switch picture turns back to off and the hand moves to the
    // first wire.
    advanceTo(tapped, 4.1 - 2 * kStep);
    EXPECT_FALSE(level->board().isCircuitActive);
    EXPECT_EQ(level->room().roomSwitch->getFileName(), "L1_Switch_on.png");
    advanceTo(tapped, 4.1 + 2 * kStep);
    EXPECT_TRUE(level->board().isCircuitActive);
    EXPECT_FLOAT_EQ(level->room().secondBubble->getScale(), 0.0f);
    EXPECT_EQ(level->room().roomSwitch->getFileName(), "L1_Switch_off.png");
    EXPECT_EQ(handSprite()->getPosition(), level->board().wireStarts[0]->getPosition());

    // While the board is up the room switch never sees a touch.
    h.tap(kRoomSwitch);
    EXPECT_EQ(played("tap_item.mp3"), 1);
    EXPECT_EQ(level->room().roomSwitch->getOpacity(), LevelScaffold::kIdle);
}

TEST_F(Level1Test, CableSoundAtTheGrabTheFirstMoveAndEveryGapAfter) {
    showBoard();
    const auto at = kStarts[0];
    h.touchDown(at);
    EXPECT_TRUE(level->isDragging);
    EXPECT_TRUE(handParked());
    // x swaps between two values so that each move differs from the one before. The 72 steps run
    // past the second 0.55 s gap but not the third, which with the grab and the first move makes
    // four sounds.
    for (int i = 0; i < 72; ++i)
        h.touchMove({at.x + static_cast<float>(i % 2), at.y + 2});
    const auto times = playedAt("cable joint.mp3");
    ASSERT_EQ(times.size(), 4u);
    // The gaps are counted from the first move, not from the grab one step earlier.
    const double firstMove = times[1];
    EXPECT_NEAR(firstMove - times[0], kStep, 1e-6);
    EXPECT_NEAR(times[2] - firstMove, 0.55, 2.5 * kStep);
    EXPECT_NEAR(times[3] - firstMove, 1.10, 2.5 * kStep);

    // Let go short of the end terminal: nothing connects and the hint stays away.
    h.touchUp({at.x, at.y + 2});
    EXPECT_FALSE(level->isDragging);
    EXPECT_FALSE(level->board().isCableSoundLocked);
    EXPECT_EQ(level->board().wireTrail->getPosition(), kParkedPosition);
    EXPECT_FLOAT_EQ(level->board().wires[0]->getScale(), 0.0f);
    EXPECT_EQ(level->board().wireIndex, 0);
    for (int i = 0; i < 180; ++i) {
        h.step();
        ASSERT_EQ(handSprite()->getOpacity(), 0);
    }
}

TEST_F(Level1Test, OnlyTheCurrentWireCanBeDragged) {
    showBoard();
    // The second wire is tried while wireIndex is 0. Not even the grab sound plays, so the touch
    // is refused at the start terminal and not just at the end.
    h.drag({kStarts[1], midway(kStarts[1], kEnds[1]), kEnds[1]});
    EXPECT_EQ(level->board().wireIndex, 0);
    EXPECT_FLOAT_EQ(level->board().wires[1]->getScale(), 0.0f);
    EXPECT_EQ(played("cable joint.mp3"), 0);
}

TEST_F(Level1Test, EachWireConnectsAtItsEndTerminalThenTheSwitchIsHinted) {
    showBoard();
    h.touchDown(kStarts[0]);
    h.touchMove(kEnds[0]);
    // Connected mid-gesture; the rest of the gesture does nothing.
    EXPECT_EQ(level->board().wireIndex, 1);
    EXPECT_FALSE(level->isDragging);
    // The finger is still down but the drag is over, so the trail must stay parked and not follow
    // to (700, 700).
    h.touchMove({700, 700});
    EXPECT_EQ(level->board().wireTrail->getPosition(), kParkedPosition);
    h.touchUp({700, 700});
    EXPECT_FLOAT_EQ(level->board().wires[0]->getScale(), averageRatio());
    EXPECT_EQ(L1_hand->currentParticle->getPosition(), level->board().wires[0]->getPosition());
    EXPECT_EQ(played("tool_particle.mp3"), 1);

    h.advance(0.6);
    EXPECT_EQ(handSprite()->getPosition(), level->board().wireStarts[1]->getPosition());
    // There is no wait between these wires: each can be drawn before its hint has come, and the
    // index still goes up by one.
    for (int k = 1; k < 7; ++k) {
        connect(k);
        EXPECT_EQ(level->board().wireIndex, k + 1) << "wire " << k + 1;
        EXPECT_FLOAT_EQ(level->board().wires[static_cast<size_t>(k)]->getScale(), averageRatio());
    }
    h.advance(0.6);
    EXPECT_EQ(handSprite()->getPosition(), level->board().boardSwitch->getPosition());
    EXPECT_FLOAT_EQ(handSprite()->getScale(), 0.55f);
}

TEST_F(Level1Test, SwitchClosesTheCircuitBeforeTheSeventhWire) {
    showBoard();
    // Two wires out of seven show that the switch works without waiting for wireIndex to reach 7.
    connect(0);
    connect(1);
    h.advance(0.6);
    const double tapped = h.gameSeconds();
    h.tap(kBoardSwitch);
    // For the board switch kArmed is the value after its tap, and the second tap below has no
    // effect.
    EXPECT_EQ(level->board().boardSwitch->getOpacity(), LevelScaffold::kArmed);
    EXPECT_EQ(level->board().boardSwitch->getFileName(), "CL_Switch_on.png");
    EXPECT_EQ(level->board().boardLamp->getFileName(), "CL_lamp_on.png");
    EXPECT_TRUE(handParked());

    h.tap(kBoardSwitch);                   // used
    EXPECT_EQ(played("tap_item.mp3"), 2);  // the room switch and the board switch

    advanceTo(tapped, 1.9 - 2 * kStep);
    EXPECT_TRUE(level->board().isCircuitActive);
    advanceTo(tapped, 1.9 + 2 * kStep);
    EXPECT_FALSE(level->board().isCircuitActive);
    EXPECT_FLOAT_EQ(level->board().circuitLayer->getScale(), 0.0f);
    EXPECT_EQ(level->room().roomSwitch->getOpacity(), RoomSwitch::kSecondTapArmed);
    EXPECT_EQ(handSprite()->getPosition(), level->room().roomSwitch->getPosition());
}

TEST_F(Level1Test, AHintDueFromTheLastWireDoesNotOutliveTheSwitch) {
    showBoard();
    for (int k = 0; k < 7; ++k)
        connect(k);
    h.tap(kBoardSwitch);  // before the switch hint has come
    h.advance(2.0);
    EXPECT_EQ(handSprite()->getPosition(), level->room().roomSwitch->getPosition());
    // Hints add up on the hand and do not replace each other, so a single running action shows
    // that the late hint for the board switch was dropped.
    EXPECT_EQ(handSprite()->getNumberOfRunningActions(), 1u);
}

TEST_F(Level1Test, SecondTapLightsTheRoomThenStarsThenThePopup) {
    showLightsArmed();
    const int tapsBefore = played("tap_item.mp3");
    const double tapped = h.gameSeconds();
    h.tap(kRoomSwitch);
    EXPECT_EQ(played("tap_item.mp3"), tapsBefore + 1);
    EXPECT_EQ(level->room().roomLamp->getFileName(), "L1_lamp_on.png");
    EXPECT_EQ(level->room().roomSwitch->getFileName(), "L1_Switch_on.png");
    EXPECT_FLOAT_EQ(level->room().nightOverlay->getScale(), 0.0f);
    EXPECT_EQ(level->room().book->getFileName(), "L1_Open_Book.png");
    EXPECT_TRUE(handParked());
    // The full-screen burst is made at the tap while its sound waits 0.8 s, so the count taken
    // next does not include it yet.
    EXPECT_EQ(L1_hand->currentParticle->getLocalZOrder(), 1000);

    const int sparkles = played("tool_particle.mp3");
    advanceTo(tapped, 0.5);
    h.tap(kRoomSwitch);  // a third tap
    EXPECT_EQ(played("tap_item.mp3"), tapsBefore + 1);
    advanceTo(tapped, 0.8 - 2 * kStep);
    EXPECT_EQ(played("tool_particle.mp3"), sparkles);
    advanceTo(tapped, 0.8 + 2 * kStep);
    EXPECT_EQ(played("tool_particle.mp3"), sparkles + 1);

    // The popup is due 1.3 s after the tap, half a second after the burst. Checking both sides
    // catches one that opens early as well as one that opens late.
    advanceTo(tapped, 1.3 - 2 * kStep);
    EXPECT_EQ(L1_star, nullptr);
    advanceTo(tapped, 1.3 + 2 * kStep);
    ASSERT_NE(L1_star, nullptr);
    EXPECT_EQ(L1_star->getParent(), level);
    EXPECT_EQ(L1_star->getLocalZOrder(), 50);
}

TEST_F(Level1Test, TouchesFindTheSwitchUnderATallerBanner) {
    // Set before the level is shown so that the layout can allow for the banner: 96 / 768 = 0.125,
    // which leaves the 0.875 used below.
    h.host().answer("Get_Banner_Height", "96");
    showLevel();
    advanceTo(start, 4.0);
    // Squeezed towards the top edge: what lies at y in the layer shows at onScreen(y).
    const auto onScreen = [](float y) { return 768 - (768 - y) * 0.875f; };
    const auto box = level->room().roomSwitch->getBoundingBox();
    const float x = box.getMidX();
    h.tap({x, box.getMinY() + 4});  // where the switch would be without the squeeze
    EXPECT_EQ(played("tap_item.mp3"), 0);
    // A layer y of 224 shows at 768 - 544 * 0.875 = 292, which is 68 units higher. The earlier tap
    // therefore fell below the switch as shown, while this one lands just inside its top edge.
    h.tap({x, onScreen(box.getMaxY() - 4)});
    EXPECT_EQ(played("tap_item.mp3"), 1);
}

}  // namespace
