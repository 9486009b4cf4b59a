#include "levels/Level_4.h"

#include <cmath>
#include <cstdio>

#include "app/GameState.h"
#include "levels/Hand_Indication.h"
#include "levels/tables/Level4.h"

namespace {

// The crank turns about its pivot, drawn at this point of its picture.
constexpr engine::Vec2 kCrankPivot{0.18f, 0.775f};
// 180 / pi in single precision, as the crank's angle has always been taken.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr int kBeltFrames = 5;
constexpr uint8_t kFullBulb = 255;

}  // namespace

Level_4::Level_4() : LevelScaffold(kLevel4.wiring, *kLevel4.tray) {}

std::unique_ptr<engine::Scene> Level_4::createScene() {
    return sceneOf<Level_4>();
}

bool Level_4::init() {
    if (!setUpOverlays())
        return false;
    addRoomAndCharacter();
    tray->addTrayPopups();
    addMachine();
    openInputLater();
    squeezeForBanner();
    return true;
}

void Level_4::addMachine() {
    arrowSign = addHidden("L4_arrow.png", {733, 424}, 10);
    bulbLight = addHidden("L4_bulb_light.png", {313, 547}, 10);
    bulbLight->setScale(averageRatio());
    bulbLight->setOpacity(0);
    tray->addOutlinesAndPieces();
    tray->placedItems[kCrank]->setAnchorPoint(kCrankPivot);
    tray->placedItems[kCrank]->setLocalZOrder(4);
    // The small pulley sits on the belt.
    tray->placedItems[kSmallPulley]->setLocalZOrder(2);
    tray->addExtraPieces();
    tray->addTrayTools();
}

bool Level_4::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (tray->tapItemPopup() || tray->pickUpTrayTool())
        return true;
    grabCrank(*touch);
    return true;
}

void Level_4::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (tray->dragTrayTool())
        return;
    if (isDragging && crankEnabled)
        turnCrank(*touch);
}

void Level_4::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (!tray->dropTrayTool())
        letGoOfCrank();
}

// A finger taken away by the system lets go of the crank as a lifted one does.
void Level_4::onTouchesCancelled(engine::Touch*, engine::Event*) {
    if (!tray->cancelTrayDrag())
        letGoOfCrank();
}

// The bulb keeps its brightness; a new grab goes on from there.
void Level_4::letGoOfCrank() {
    if (isDragging && step == 0 && crankEnabled)
        isDragging = false;
}

void Level_4::allToolsPlaced() {
    blinkArrowThenEnableCrank();
}

void Level_4::blinkArrowThenEnableCrank() {
    const float avg = averageRatio();
    arrowSign->runAction(engine::sequence(engine::delayTime(0.6), engine::scaleTo(0.0, avg),
                                          engine::blink(1.0, 2), engine::delayTime(0.6),
                                          engine::scaleTo(0.0, 0.0f),
                                          engine::callFunc([this] { crankEnabled = true; })));
}

// The finger in engine coordinates, the crank in the layer's space: with a banner the two
// differ a little, and the crank has always turned that way.
float Level_4::crankAngle(const engine::Touch& touch) const {
    const engine::Vec2 finger = touch.getLocation();
    const engine::Vec2 pivot = tray->placedItems[kCrank]->getPosition();
    return std::atan2(pivot.x - finger.x, pivot.y - finger.y) * kDegreesPerRadian;
}

bool Level_4::grabCrank(const engine::Touch& touch) {
    if (!crankEnabled || !tray->placedItems[kCrank]->getBoundingBox().containsPoint(touchPoint))
        return false;
    isDragging = true;
    lastAngle = crankAngle(touch);
    return true;
}

void Level_4::turnCrank(const engine::Touch& touch) {
    const float angle = crankAngle(touch);
    const double turn = static_cast<double>(angle) - static_cast<double>(lastAngle);
    for (const int part : {kCrank, kBigPulley, kSmallPulley}) {
        auto* sprite = tray->placedItems[part];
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
void Level_4::moveBeltOn() {
    if (beltFrame >= kBeltFrames)
        return;
    ++beltFrame;
    char picture[32];
    std::snprintf(picture, sizeof picture, "L4_belt_%d.png", beltFrame);
    tray->placedItems[kBelt]->setTexture(picture);
    engine::log("Level_4", "frameNo = %d", beltFrame);
    if (beltFrame == kBeltFrames)
        beltFrame = 0;
}

void Level_4::bulbIsBright() {
    isDragging = false;
    crankEnabled = false;
    starsThenComplete(kLevel4.finale, [this] { levelComplate(); });
}

void Level_4::levelComplate() {
    showLevelCompletePopup();
}
