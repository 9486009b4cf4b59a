#include "levels/pieces/CrankAndBelt.h"

#include <cmath>
#include <cstdio>

#include "app/GameState.h"
#include "levels/LevelRunner.h"

namespace {

// 180 / pi in single precision, as the crank's angle has always been taken.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr int kBeltFrames = 5;
constexpr uint8_t kFullBulb = 255;

}  // namespace

void CrankAndBelt::build() {
    arrowSign = level.addHidden("L4_arrow.png", {733, 424}, 10);
    bulbLight = level.addHidden("L4_bulb_light.png", {313, 547}, 10);
    bulbLight->setScale(averageRatio());
    bulbLight->setOpacity(0);
}

engine::Sprite* CrankAndBelt::placed(int number) const {
    return level.tray->placedItems[number];
}

void CrankAndBelt::allToolsPlaced() {
    const float avg = averageRatio();
    arrowSign->runAction(engine::sequence(engine::delayTime(0.6), engine::scaleTo(0.0, avg),
                                          engine::blink(1.0, 2), engine::delayTime(0.6),
                                          engine::scaleTo(0.0, 0.0f),
                                          engine::callFunc([this] { crankEnabled = true; })));
}

// The finger in engine coordinates, the crank in the layer's space: with a banner the two
// differ a little, and the crank has always turned that way.
float CrankAndBelt::crankAngle(const engine::Touch& touch) const {
    const engine::Vec2 finger = touch.getLocation();
    const engine::Vec2 pivot = placed(kCrank)->getPosition();
    return std::atan2(pivot.x - finger.x, pivot.y - finger.y) * kDegreesPerRadian;
}

bool CrankAndBelt::touchBegan(const engine::Touch& touch) {
    if (!crankEnabled || !placed(kCrank)->getBoundingBox().containsPoint(level.touchPoint))
        return false;
    level.isDragging = true;
    lastAngle = crankAngle(touch);
    return true;
}

bool CrankAndBelt::touchMoved(const engine::Touch& touch) {
    if (!level.isDragging || !crankEnabled)
        return false;
    turnCrank(touch);
    return true;
}

bool CrankAndBelt::touchEnded(const engine::Touch&) {
    return letGoOfCrank();
}

// A finger taken away by the system lets go of the crank as a lifted one does.
bool CrankAndBelt::touchCancelled() {
    return letGoOfCrank();
}

// The bulb keeps its brightness; a new grab goes on from there.
bool CrankAndBelt::letGoOfCrank() {
    if (!level.isDragging || level.step != 0 || !crankEnabled)
        return false;
    level.isDragging = false;
    return true;
}

void CrankAndBelt::turnCrank(const engine::Touch& touch) {
    const float angle = crankAngle(touch);
    const double turn = static_cast<double>(angle) - static_cast<double>(lastAngle);
    for (const int part : {kCrank, kBigPulley, kSmallPulley}) {
        auto* sprite = placed(part);
        sprite->setRotation(static_cast<float>(static_cast<double>(sprite->getRotation()) + turn));
    }
    lastAngle = angle;
    moveBeltOn();
    if (bulbLight->getOpacity() == kFullBulb) {
        bulbIsBright();
    } else {
        bulbLight->setOpacity(static_cast<uint8_t>(bulbLight->getOpacity() + 1));
    }
}

// One picture on per move event, whichever way and however far the finger went.
void CrankAndBelt::moveBeltOn() {
    if (beltFrame >= kBeltFrames)
        return;
    ++beltFrame;
    char picture[32];
    std::snprintf(picture, sizeof picture, "L4_belt_%d.png", beltFrame);
    placed(kBelt)->setTexture(picture);
    engine::log("Level_4", "frameNo = %d", beltFrame);
    if (beltFrame == kBeltFrames)
        beltFrame = 0;
}

void CrankAndBelt::bulbIsBright() {
    level.isDragging = false;
    crankEnabled = false;
    level.playFinale();
}
