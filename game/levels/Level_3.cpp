#include "levels/Level_3.h"

#include <array>

#include "app/GameState.h"
#include "levels/Hand_Indication.h"

namespace {

constexpr std::array<TargetPoints, 4> kTargets{{{{512, 295}, {512, 295}},
                                                {{793, 382}, {793, 382}},
                                                {{197, 405}, {197, 405}},
                                                {{225, 508}, {225, 508}}}};

// Two tools from the left; then the tray turns round and brings the last two from the right.
constexpr std::array<TrayTool, 4> kTools{{
    {.picture = "L3_dish_item_1.png",
     .scale = 0.75f,
     .shadow = 1,
     .pieces = {1},
     .hint = true,
     .exit = kLeaveLeft},
    {.picture = "L3_dish_item_2.png",
     .scale = 0.35f,
     .shadow = 2,
     .pieces = {2},
     .exit = {{slideTo(kLeftSide.trayWaiting, 0.2), jumpTo(kRightSide.trayWaiting), flipForGood(),
               waitFor(0.3)},
              AfterHit::NextTool}},
    {.picture = "L3_dish_item_3.png",
     .scale = 0.7f,
     .side = Side::Right,
     .shadow = 3,
     .pieces = {3},
     .exit = {{jumpTo(kRightSide.trayWaiting), waitFor(0.3)}, AfterHit::NextTool}},
    {.picture = "L3_dish_item_4.png",
     .scale = 0.6f,
     .side = Side::Right,
     .shadow = 4,
     .pieces = {4},
     .exit = {{slideTo(kRightSide.trayWaiting, 0.2)}, AfterHit::Finale}},
}};

constexpr ToolTrayTable kLevel3Tray{.introPopup = "L3_popup_1.png",
                                    .itemPopup = "L3_item_popup.png",
                                    .trayZ = 5,
                                    .toolZ = 5,
                                    .missZ = 5,
                                    .stepWhenDone = 4,
                                    .tools = kTools};

}  // namespace

Level_3::Level_3() : LevelScaffold(kLevel3Wiring, kLevel3Tray) {}

std::unique_ptr<engine::Scene> Level_3::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(engine::create<Level_3>(), 0);
    return scene;
}

bool Level_3::init() {
    if (!setUpOverlays())
        return false;
    addRoomAndCharacter();
    addTrayPopups();
    buildTable();
    addTrayTools();
    openInputLater();
    squeezeForBanner();
    return true;
}

void Level_3::buildTable() {
    addOutlinesAndPieces("L3_tool_%d_shadow.png", "L3_dish_item_%d.png", kTargets, 10, 0);
    placedItems[1]->setTexture("L3_CD.png");
    // The lamp's outline stands above the lamp's place on the table; the 90 is not scaled.
    toolShadows[2]->setPositionY(382 * heightRatio() + 90);

    lightSwitch = addHidden("L3_Switch_off.png", {199, 579}, 0);
    lightBeam = addHidden("L3_Light_shadow.png", {237, 508}, 0);
    lightBeam->setAnchorPoint({0.0f, 0.84f});
    rainbow = addHidden("L3_Rainbow_light.png", {482, 271}, 0);
    rainbow->setAnchorPoint({0.15f, 0.15f});
}

bool Level_3::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (tapItemPopup())
        return true;
    if (tapLightSwitch())
        return true;
    pickUpTrayTool();
    return true;
}

void Level_3::allToolsPlaced() {
    lightSwitch->setScale(averageRatio());
    hand()->Blink(lightSwitch->getPosition(), 15, 1.0f, 0.65f, -1);
}

// Hidden at scale 0 its box is empty, so it answers only once shown, and only once.
bool Level_3::tapLightSwitch() {
    if (lightSwitch->getOpacity() != kIdle ||
        !lightSwitch->getBoundingBox().containsPoint(touchPoint)) {
        return false;
    }
    hand()->HideHand();
    lightSwitch->setTexture("L3_Switch_on.png");
    lightSwitch->setOpacity(kArmed);

    const float wr = widthRatio();
    const float hr = heightRatio();
    lightBeam->runAction(engine::scaleTo(0.6, wr, hr));
    rainbow->setScaleX(0.0f);
    rainbow->runAction(engine::sequence(
        engine::delayTime(0.5), engine::scaleTo(0.4, wr, hr), engine::callFunc([this] {
            hand()->Particle({512, 384}, 1.0f, true);
        }),
        engine::delayTime(1.8), engine::callFunc([this] { levelComplate(); })));
    return true;
}

void Level_3::levelComplate() {
    showLevelCompletePopup();
}
