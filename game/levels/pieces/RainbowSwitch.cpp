/*
 * Stages a level's ending with three sprites that start hidden. allToolsPlaced shows the switch
 * and blinks a hint at it, and a tap inside its box starts the beam and the rainbow. The rainbow's
 * action sequence then completes the level.
 */
#include "levels/pieces/RainbowSwitch.h"

#include "app/GameState.h"
#include "levels/Hand_Indication.h"
#include "levels/LevelRunner.h"

void RainbowSwitch::build() {
    lightSwitch = level.addHidden("L3_Switch_off.png", {199, 579}, 0);
    lightBeam = level.addHidden("L3_Light_shadow.png", {237, 508}, 0);
    // Scaling works about the anchor, so the beam grows rightwards from its left edge.
    lightBeam->setAnchorPoint({0.0f, 0.84f});
    rainbow = level.addHidden("L3_Rainbow_light.png", {482, 271}, 0);
    rainbow->setAnchorPoint({0.15f, 0.15f});
}

void RainbowSwitch::allToolsPlaced() {
    lightSwitch->setScale(averageRatio());
    level.hand()->Blink(lightSwitch->getPosition(), 15, 1.0f, 0.65f, -1);
}

// Hidden at scale 0 its box is empty, so it answers only once shown, and only once.
bool RainbowSwitch::touchBegan(const engine::Touch&) {
    if (lightSwitch->getOpacity() != LevelRunner::kIdle ||
        !lightSwitch->getBoundingBox().containsPoint(level.touchPoint)) {
        return false;
    }
    level.hand()->HideHand();
    lightSwitch->setTexture("L3_Switch_on.png");
    lightSwitch->setOpacity(LevelRunner::kArmed);

    const float wr = widthRatio();
    const float hr = heightRatio();
    lightBeam->runAction(engine::scaleTo(0.6, wr, hr));
    rainbow->setScaleX(0.0f);
    // The rainbow starts 0.5 seconds after the tap, just before the beam is full at 0.6; it is
    // full at 0.9, and the level completes at 2.7.
    rainbow->runAction(engine::sequence(
        engine::delayTime(0.5), engine::scaleTo(0.4, wr, hr), engine::callFunc([this] {
            level.hand()->Particle({512, 384}, 1.0f, true);
        }),
        engine::delayTime(1.8), engine::callFunc([this] { level.levelComplate(); })));
    return true;
}
