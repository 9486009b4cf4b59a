/*
 * Drives a wall switch through two stages, using its opacity as the state. The first bubble's
 * sequence arms the first tap, which opens the circuit board after a delay. The board's closed
 * callback arms the second tap, which lights the room and completes the level. Between stages the
 * switch is set to kIdle.
 */
#include "levels/pieces/RoomSwitch.h"

#include "app/GameState.h"
#include "app/ScreenLayer.h"
#include "app/SoundSwitch.h"
#include "levels/Hand_Indication.h"
#include "levels/LevelRunner.h"
#include "levels/pieces/CircuitPanel.h"

namespace {

// The growing and shrinking add 0.9 seconds to the two pauses: the first bubble, with 1.5 and 1.5,
// takes 3.9 seconds before the switch is armed.
engine::ActionPtr popBubble(double wait, double stay) {
    return engine::sequence(
        engine::delayTime(wait), engine::easeBackOut(engine::scaleTo(0.6, averageRatio())),
        engine::delayTime(stay), engine::easeBackIn(engine::scaleTo(0.3, 0.0f)));
}

}  // namespace

CircuitPanel& RoomSwitch::board() const {
    return level.piece<CircuitPanel>();
}

void RoomSwitch::build() {
    const float wr = widthRatio();
    const float hr = heightRatio();
    auto add = [this](const char* picture, engine::Vec2 at, float sx, float sy) {
        return addSprite(level, picture, at, sx, sy, 0);
    };
    const auto win = engine::Director::getInstance()->getWinSize();
    book = add("L1_Close_Book.png", designPoint(563, 296), wr, hr);
    roomLamp = add("L1_lamp_off.png", designPoint(407, 493), wr, hr);
    nightOverlay = add("L1_night_bg.png", {win.width * 0.5f, win.height * 0.5f}, wr, hr);
    roomSwitch = add("L1_Switch_off.png", designPoint(290, 224), wr, hr);
    firstBubble = add("L1_popup_01.png", designPoint(608, 438), 0, 0);
    // Anchored at its lower right corner, the bubble grows up and to the left from its point.
    firstBubble->setAnchorPoint({1.0f, 0.0f});
    secondBubble = add("L1_popup_02.png", designPoint(608, 438), 0, 0);
    secondBubble->setAnchorPoint({1.0f, 0.0f});

    // This needs the level to have a CircuitPanel piece.
    board().closed = [this] { armRoomSwitch(kSecondTapArmed); };
    firstBubble->runAction(engine::sequence(
        popBubble(1.5, 1.5), engine::callFunc([this] { armRoomSwitch(kFirstTapArmed); })));
}

void RoomSwitch::armRoomSwitch(uint8_t stage) {
    roomSwitch->setOpacity(stage);
    level.hand()->Blink(roomSwitch->getPosition(), 0, 0.2f, 0.65f, -1);
}

bool RoomSwitch::touchBegan(const engine::Touch&) {
    if (!roomSwitch->getBoundingBox().containsPoint(level.touchPoint))
        return false;
    if (roomSwitch->getOpacity() == kFirstTapArmed) {
        firstSwitchTap();
    } else if (roomSwitch->getOpacity() == kSecondTapArmed) {
        secondSwitchTap();
    }
    // A touch on the switch is claimed even when no stage is armed and nothing happens.
    return true;
}

void RoomSwitch::firstSwitchTap() {
    level.hand()->HideHand();
    playEffect("tap_item.mp3");
    roomSwitch->setOpacity(LevelRunner::kIdle);
    roomSwitch->setTexture("L1_Switch_on.png");
    // This bubble begins to shrink at 3.6 seconds, just after the board starts opening at 3.5.
    secondBubble->runAction(popBubble(1.0, 2.0));
    // The lamp stays dark: its circuit is broken.
    board().openCircuitBoard(3.5, [this] { roomSwitch->setTexture("L1_Switch_off.png"); });
}

void RoomSwitch::secondSwitchTap() {
    level.hand()->HideHand();
    playEffect("tap_item.mp3");
    roomSwitch->setTexture("L1_Switch_on.png");
    roomLamp->setTexture("L1_lamp_on.png");
    roomSwitch->setOpacity(LevelRunner::kIdle);
    // The zero-length scaling hides the night at once; the overlay, though no longer visible,
    // still carries the remaining steps.
    nightOverlay->runAction(engine::sequence(
        engine::scaleTo(0.0, 0.0f),
        engine::callFunc([this] { book->setTexture("L1_Open_Book.png"); }), engine::delayTime(1.3),
        engine::callFunc([this] { level.levelComplate(); })));
    level.hand()->Particle(level.touchPoint, 0.8f, true);
    level.appriciation();
}
