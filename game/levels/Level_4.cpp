#include "levels/Level_4.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "app/GameState.h"
#include "levels/Hand_Indication.h"

namespace {

constexpr std::array<TargetPoints, 7> kTargets{{{{727, 349}, {727, 349}},
                                                {{729, 401}, {729, 401}},
                                                {{737, 398}, {787, 391}},
                                                {{292, 353}, {314, 381}},
                                                {{311, 379}, {313, 385}},
                                                {{312, 549}, {312, 549}},
                                                {{573, 404}, {573, 406}}}};

// From tool 4 on the tray comes from the right; it turns round once, after tool 3.
constexpr TrayExit kLeaveLeftComeBackRight{
    {slideTo(kLeftSide.trayWaiting, 0.2), jumpTo(kRightSide.trayWaiting), flipForGood(),
     waitFor(0.3)},
    AfterHit::NextTool};
constexpr TrayExit kBackRight{{jumpTo(kRightSide.trayWaiting), waitFor(0.3)}, AfterHit::NextTool};
constexpr TrayExit kLastPart{{jumpTo(kRightSide.trayWaiting)}, AfterHit::Finale};

constexpr std::array<TrayTool, 7> kTools{{
    {.picture = "L4_tool_1.png",
     .scale = 0.75f,
     .side = Side::Left,
     .shadow = 1,
     .pieces = {1},
     .extras = {1},
     .hint = true,
     .exit = kLeaveLeft},
    {.picture = "L4_dish_item_2.png",
     .scale = 0.5f,
     .side = Side::Left,
     .shadow = 2,
     .pieces = {2},
     .exit = kLeaveLeft},
    {.picture = "L4_dish_item_3.png",
     .scale = 0.8f,
     .side = Side::Left,
     .shadow = 3,
     .pieces = {3},
     .exit = kLeaveLeftComeBackRight},
    {.picture = "L4_dish_item_4.png",
     .scale = 0.43f,
     .side = Side::Right,
     .shadow = 4,
     .pieces = {4},
     .extras = {2, 3},
     .exit = kBackRight},
    {.picture = "L4_dish_item_5.png",
     .scale = 0.75f,
     .side = Side::Right,
     .shadow = 5,
     .pieces = {5},
     .exit = kBackRight},
    {.picture = "L4_dish_item_6.png",
     .scale = 1.0f,
     .side = Side::Right,
     .shadow = 6,
     .pieces = {6},
     .extras = {4},
     .exit = kBackRight},
    {.picture = "L4_tool_2.png",
     .scale = 1.0f,
     .side = Side::Right,
     .shadow = 7,
     .pieces = {7},
     .exit = kLastPart},
}};

constexpr ToolTrayTable kTray{.introPopup = "L4_popup_1.png",
                              .itemPopup = "L4_item_popup.png",
                              .trayZ = 10,
                              .toolZ = 10,
                              .missZ = 10,
                              .stepWhenDone = 0,
                              .tools = kTools};

struct ExtraPiece {
    const char* picture;
    engine::Vec2 at;
};
constexpr std::array<ExtraPiece, 4> kExtraPieces{{{"L4_dish_item_1_1.png", {728, 335}},
                                                  {"L4_dish_item_4_1.png", {312, 330}},
                                                  {"L4_dish_item_4_2.png", {312, 376}},
                                                  {"L4_dish_item_6_1.png", {312, 504}}}};

// The crank turns about its pivot, drawn at this point of its picture.
constexpr engine::Vec2 kCrankPivot{0.18f, 0.775f};
// 180 / pi in single precision, as the crank's angle has always been taken.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr int kBeltFrames = 5;
constexpr uint8_t kFullBulb = 255;

}  // namespace

Level_4::Level_4() : LevelScaffold(kLevel4Wiring, kTray) {}

std::unique_ptr<engine::Scene> Level_4::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(engine::create<Level_4>(), 0);
    return scene;
}

bool Level_4::init() {
    if (!setUpOverlays())
        return false;
    addRoomAndCharacter();
    addTrayPopups();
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
    addOutlinesAndPieces("L4_tool_%d_shadow.png", "L4_dish_item_%d.png", kTargets, 5, 0);
    placedItems[kCrank]->setAnchorPoint(kCrankPivot);
    placedItems[kCrank]->setLocalZOrder(4);
    // The small pulley sits on the belt.
    placedItems[kSmallPulley]->setLocalZOrder(2);
    for (const ExtraPiece& extra : kExtraPieces)
        extraPieces.add(addHidden(extra.picture, extra.at, 3));
    addTrayTools();
}

bool Level_4::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (tapItemPopup() || pickUpTrayTool())
        return true;
    grabCrank(*touch);
    return true;
}

void Level_4::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (dragTrayTool())
        return;
    if (isDragging && crankEnabled)
        turnCrank(*touch);
}

void Level_4::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (!dropTrayTool())
        letGoOfCrank();
}

// A finger taken away by the system lets go of the crank as a lifted one does.
void Level_4::onTouchesCancelled(engine::Touch*, engine::Event*) {
    if (!cancelTrayDrag())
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
    const engine::Vec2 pivot = placedItems[kCrank]->getPosition();
    return std::atan2(pivot.x - finger.x, pivot.y - finger.y) * kDegreesPerRadian;
}

bool Level_4::grabCrank(const engine::Touch& touch) {
    if (!crankEnabled || !placedItems[kCrank]->getBoundingBox().containsPoint(touchPoint))
        return false;
    isDragging = true;
    lastAngle = crankAngle(touch);
    return true;
}

void Level_4::turnCrank(const engine::Touch& touch) {
    const float angle = crankAngle(touch);
    const double turn = static_cast<double>(angle) - static_cast<double>(lastAngle);
    for (const int part : {kCrank, kBigPulley, kSmallPulley}) {
        auto* sprite = placedItems[part];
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
    placedItems[kBelt]->setTexture(picture);
    engine::log("Level_4", "frameNo = %d", beltFrame);
    if (beltFrame == kBeltFrames)
        beltFrame = 0;
}

void Level_4::bulbIsBright() {
    isDragging = false;
    crankEnabled = false;
    hand()->Particle({0.0f, 0.0f}, 1.5f, true);
    scheduleOnce([this](float) { levelComplate(); }, 3.0, "levelComplate");
}

void Level_4::levelComplate() {
    showLevelCompletePopup();
}
