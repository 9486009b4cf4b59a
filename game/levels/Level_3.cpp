#include "levels/Level_3.h"

#include "app/GameState.h"
#include "levels/Hand_Indication.h"
#include "levels/tables/Level3.h"

Level_3::Level_3() : LevelScaffold(kLevel3.wiring, *kLevel3.tray) {}

std::unique_ptr<engine::Scene> Level_3::createScene() {
    return sceneOf<Level_3>();
}

bool Level_3::init() {
    if (!setUpOverlays())
        return false;
    addRoomAndCharacter();
    tray->addTrayPopups();
    buildTable();
    tray->addTrayTools();
    openInputLater();
    squeezeForBanner();
    return true;
}

void Level_3::buildTable() {
    tray->addOutlinesAndPieces();
    tray->placedItems[1]->setTexture("L3_CD.png");
    // The lamp's outline stands above the lamp's place on the table; the 90 is not scaled.
    tray->toolShadows[2]->setPositionY(382 * heightRatio() + 90);

    lightSwitch = addHidden("L3_Switch_off.png", {199, 579}, 0);
    lightBeam = addHidden("L3_Light_shadow.png", {237, 508}, 0);
    lightBeam->setAnchorPoint({0.0f, 0.84f});
    rainbow = addHidden("L3_Rainbow_light.png", {482, 271}, 0);
    rainbow->setAnchorPoint({0.15f, 0.15f});
}

bool Level_3::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (tray->tapItemPopup())
        return true;
    if (tapLightSwitch())
        return true;
    tray->pickUpTrayTool();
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
