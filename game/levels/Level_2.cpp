#include "levels/Level_2.h"

#include <algorithm>
#include <string>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "app/ScreenLayer.h"
#include "levels/Hand_Indication.h"
#include "levels/tables/Level2.h"

namespace {

using namespace level2;

constexpr const ToolTrayTable& kTray = kLevel2Tray;
static_assert(kTools.size() == Level_2::kStepCount);

}  // namespace

Level_2::Level_2() : LevelScaffold(kLevel2.wiring, *kLevel2.tray) {
    circuit.emplace(*this, CircuitPanel::kLevel2Board);
    circuit->switchEffect = [this] { boardSwitchEffect(); };
    circuit->closed = [this] { boardClosed(); };
}

std::unique_ptr<engine::Scene> Level_2::createScene() {
    return sceneOf<Level_2>();
}

bool Level_2::init() {
    if (!setUpOverlays())
        return false;
    addRoomAndCharacter();
    tableObject = addSprite(*this, "L2_table_object.png", designPoint(512, 290), averageRatio(), 0);
    tray->addTrayPopups();
    addOutlines();
    tray->addTrayTools();
    addStackedWheels();
    addCar();
    addCutPopup();
    circuit->buildCircuitPanel();
    handIndication();
    openInputLater();
    squeezeForBanner();
    return true;
}

void Level_2::addOutlines() {
    size_t wheel = 0;
    for (const auto& outline : kOutlines) {
        auto* shadow = addHidden(outline.picture, outline.at, kOutlineZ);
        if (outline.number != 0)
            tray->toolShadows.add(shadow);
        if (outline.number == kWheelStep || outline.number == 0)
            wheelShadows[wheel++] = shadow;
    }
}

// The first wheel is the tray's tool 3; the other three are made the same.
void Level_2::addStackedWheels() {
    trayWheels[0] = tray->trayTools[kWheelStep];
    for (size_t i = 1; i < trayWheels.size(); ++i) {
        const auto& first = *trayWheels[0];
        auto* wheel = addSprite(*this, first.getFileName(), first.getPosition(), first.getScale(),
                                first.getLocalZOrder());
        wheel->setRotation(first.getRotation());
        trayWheels[i] = wheel;
    }
}

void Level_2::addCar() {
    carLayer = addChild(engine::Layer::createLayer());
    // Hidden until placed.
    carParts = addCarParts(*carLayer, kPartPlaces, 0.0f);
    for (auto* part : carParts)
        tray->placedItems.add(part);
}

void Level_2::addCutPopup() {
    auto popup = engine::LayerColor::create({0, 0, 0, 160});
    popup->setScale(0.0f);
    cutPopup = addChild(std::move(popup), kCutPopupZ);

    const float avg = averageRatio();
    cutFrame = addSprite(*cutPopup, "L2_BC_popup.png", designPoint(512, 384), avg, 0);
    halfBottle = addSprite(*cutPopup, "L2_BC_half_bottle.png", designPoint(512, 363), avg, 0);
    bottleTop = addSprite(*cutPopup, "L2_BC_bottle.png", designPoint(512, 487), avg, 0);

    // Mirrored, so lowering the percentage eats the line from its left end on screen.
    auto line = engine::ProgressTimer::create(engine::Sprite::create("L2_BC_cut_line.png"));
    line->setType(engine::ProgressTimer::Type::BAR);
    line->setBarChangeRate({1, 0});
    line->setMidpoint({0, 0});
    line->setPercentage(100);
    line->setPosition(designPoint(512, 438));
    line->setScale(-widthRatio(), heightRatio());
    cutLine = cutPopup->addChild(std::move(line), 0);

    cutter = addSprite(*cutPopup, "L2_BC_cutter.png", designPoint(kCutterRest), avg, 0);
}

// --- tray actions ---

void Level_2::tool_1_Action() {
    trayToolAction(1);
}
void Level_2::tool_2_Action() {
    trayToolAction(2);
}
void Level_2::tool_3_Action() {
    trayToolAction(3);
}
void Level_2::tool_4_Action() {
    trayToolAction(4);
}
void Level_2::tool_5_Action() {
    trayToolAction(5);
}
void Level_2::tool_6_Action() {
    trayToolAction(6);
}
void Level_2::tool_7_Action() {
    trayToolAction(7);
}
void Level_2::tool_8_Action() {
    trayToolAction(8);
}
void Level_2::tool_9_Action() {
    trayToolAction(9);
}

void Level_2::trayToolAction(int k) {
    if (k == kWheelStep) {
        bringWheels();
    } else if (k == kBottleStep) {
        bringBottle();
    } else {
        tray->bringToolOnTray(k);
    }
}

void Level_2::allToolsPlaced() {
    circuit->openCircuitBoard(1.5);
}

// --- touches: the cut popup and the board first, then the table ---

bool Level_2::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (isCutPopupOpen) {
        cutterTouchBegan();
        return true;
    }
    if (circuit->isCircuitActive) {
        circuit->circuitTouchBegan();
        return true;
    }
    tray->tapItemPopup();
    if (step == kWheelStep) {
        pickUpNextWheel();
    } else if (step == kBottleStep) {
        tapBottle();
    } else {
        tray->pickUpTrayTool();
    }
    return true;
}

void Level_2::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (isCutPopupOpen) {
        cutterTouchMoved();
        return;
    }
    if (!isDragging)
        return;
    if (circuit->isCircuitActive) {
        circuit->circuitTouchMoved();
    } else if (step == kWheelStep) {
        trayWheels[static_cast<size_t>(wheelIndex)]->setPosition(touchPoint);
    } else {
        tray->dragTrayTool();
    }
}

void Level_2::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (isCutPopupOpen) {
        cutterTouchEnded();
    } else if (circuit->isCircuitActive) {
        circuit->circuitTouchEnded();
    } else if (step == kWheelStep) {
        dropWheel();
    } else {
        tray->dropTrayTool();
    }
}

// The app went away mid-gesture: what is held goes back as if let go beside its target.
void Level_2::onTouchesCancelled(engine::Touch*, engine::Event*) {
    if (isCutPopupOpen) {
        cutterTouchEnded();
    } else if (circuit->isCircuitActive) {
        circuit->circuitTouchEnded();
    } else if (step == kWheelStep) {
        returnWheel();
    } else {
        tray->cancelTrayDrag();
    }
}

// --- the wheels ---

void Level_2::bringWheels() {
    tray->slideTrayIn(kLeftSide);
    for (auto* wheel : trayWheels)
        tray->rideToSlot(wheel, kLeftSide);
    wheelShadows[static_cast<size_t>(wheelIndex)]->setScale(averageRatio());
}

void Level_2::pickUpNextWheel() {
    for (size_t i = 0; i < trayWheels.size(); ++i) {
        if (tray->pickUpTool(trayWheels[i])) {
            wheelIndex = static_cast<int>(i);
            return;
        }
    }
}

void Level_2::dropWheel() {
    if (!isDragging)
        return;
    const auto i = static_cast<size_t>(wheelIndex);
    if (tray->dropHits(trayWheels[i], wheelShadows[i])) {
        placeWheel();
    } else {
        returnWheel();
    }
}

void Level_2::returnWheel() {
    if (isDragging)
        tray->returnToolToSlot(trayWheels[static_cast<size_t>(wheelIndex)], kLeftSide, kTray.missZ);
}

void Level_2::placeWheel() {
    const auto i = static_cast<size_t>(wheelIndex);
    isDragging = false;
    wheelShadows[i]->setScale(0.0f);
    wheelShadows[i]->setOpacity(kWheelPlaced);
    trayWheels[i]->setScale(0.0f);
    auto* shown = tray->placedItems[kCarWheelParts[i]];
    shown->setScale(averageRatio());
    hand()->Particle(shown->getPosition(), 0.2f, false);
    ++wheelIndex;
    if (wheelIndex < kWheelCount)
        wheelShadows[static_cast<size_t>(wheelIndex)]->setScale(averageRatio());
    const bool allOn = std::all_of(wheelShadows.begin(), wheelShadows.end(), [](auto* shadow) {
        return shadow->getOpacity() == kWheelPlaced;
    });
    if (allOn) {
        tray->runTrayExit(kTray.tool(kWheelStep).exit, [this] { tool_4_Action(); });
        step = kWheelStep + 1;
    }
}

// --- the bottle ---

void Level_2::bringBottle() {
    tray->slideTrayIn(kLeftSide);
    auto* bottle = tray->trayTools[kBottleStep];
    // Tappable at once, even while it rides in.
    bottle->setOpacity(kArmed);
    const float avg = averageRatio();
    bottle->runAction(engine::sequence(
        engine::moveTo(0.3, designPoint(kLeftSide.slot)),
        engine::repeat(
            engine::sequence(engine::scaleTo(0.2, avg * 0.56f), engine::scaleTo(0.2, avg * 0.6f)),
            engine::kRepeatForever)));
}

void Level_2::tapBottle() {
    const auto* bottle = tray->trayTools[kBottleStep];
    if (bottle->getOpacity() == kArmed && bottle->getBoundingBox().containsPoint(touchPoint))
        openCutPopup();
}

// --- the bottle cut ---

engine::Vec2 Level_2::touchInCutPopup() const {
    return convertToNodeSpace(cutPopup->convertToWorldSpace(touchPoint));
}

void Level_2::openCutPopup() {
    auto* bottle = tray->trayTools[kBottleStep];
    bottle->setOpacity(kIdle);
    bottle->stopAllActions();
    isCutPopupOpen = true;
    cutPopup->runAction(engine::sequence(
        engine::delayTime(0.2), engine::easeBackOut(engine::scaleTo(0.4, averageRatio()))));
    hand()->OneWayMove(designPoint(422, 430), designPoint(608, 430), 0, 1.5f, 0.65f, -1);
}

void Level_2::cutterTouchBegan() {
    const auto point = touchInCutPopup();
    if (cutter->getOpacity() != kIdle || !cutter->getBoundingBox().containsPoint(point))
        return;
    isDragging = true;
    cutter->setPosition(point);
}

void Level_2::cutterTouchMoved() {
    if (!isDragging)
        return;
    cutter->setPosition(touchInCutPopup());
    if (cutter->getOpacity() == kIdle &&
        cutter->getBoundingBox().intersectsRect(cutLine->getBoundingBox())) {
        cutBottle();
    }
}

void Level_2::cutterTouchEnded() {
    if (!isDragging)
        return;
    isDragging = false;
    cutter->setPosition(designPoint(kCutterRest));
}

void Level_2::cutBottle() {
    hand()->HideHand();
    isDragging = false;
    cutter->setOpacity(kCutterUsed);

    const float wr = widthRatio();
    const float hr = heightRatio();
    cutter->runAction(engine::sequence(engine::spawn(engine::moveTo(0.3, designPoint(kCutStart)),
                                                     engine::rotateTo(0.3, kCutterUpright)),
                                       engine::moveTo(2.0, designPoint(kCutEnd)),
                                       engine::delayTime(0.3), engine::moveBy(0.3, {600 * wr, 0})));
    // Eaten while the scissors travel along it.
    cutLine->runAction(engine::sequence(engine::delayTime(0.3), engine::progressTo(2.0, 0)));
    bottleTop->runAction(engine::sequence(engine::delayTime(2.5),
                                          engine::jumpBy(0.6, {120 * wr, -150 * hr}, 100, 1)));
    cutPopup->runAction(engine::sequence(engine::delayTime(4.0),
                                         engine::easeBackIn(engine::scaleTo(0.3, 0.0f)),
                                         engine::callFunc([this] {
                                             ++step;
                                             isCutPopupOpen = false;
                                             tool_6_Action();
                                         })));
    tray->trayTools[kBottleStep]->setScale(0.0f);
}

// --- the circuit and the run ---

void Level_2::boardSwitchEffect() {
    auto* batteryBox = tray->placedItems[kSwitchedPart];
    batteryBox->setTexture("L2_bottle_car_9_on.png");
    batteryBox->setScale(averageRatio());
    fanAnimation();
}

void Level_2::boardClosed() {
    circuit->circuitLayer->runAction(
        engine::sequence(engine::delayTime(1.0), engine::callFunc([this] { levelComplate(); })));
}

void Level_2::fanAnimation() {
    turnCarFans(*tray->placedItems[kUpperFanPart], *tray->placedItems[kFrontFanPart]);
}

void Level_2::levelComplate() {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.3, makeScene(SceneId::RunAndJump)));
}
