#include "levels/Level_5.h"

#include "app/GameState.h"
#include "levels/Hand_Indication.h"
#include "levels/tables/Level5.h"

Level_5::Level_5() : LevelScaffold(kLevel5.wiring, *kLevel5.tray) {}

std::unique_ptr<engine::Scene> Level_5::createScene() {
    return sceneOf<Level_5>();
}

bool Level_5::init() {
    if (!setUpOverlays())
        return false;
    addRoomAndCharacter();
    tray->addTrayPopups();
    addTable();
    tray->addTrayTools();
    openInputLater();
    squeezeForBanner();
    return true;
}

void Level_5::addTable() {
    tray->addOutlinesAndPieces();
    // The tank stands in the tub, the bottles lean over the tank, the first hose over the pump.
    tray->placedItems[3]->setLocalZOrder(5);
    tray->placedItems[6]->setLocalZOrder(6);
    tray->placedItems[7]->setLocalZOrder(6);
    tray->placedItems[5]->setLocalZOrder(10);

    tray->addExtraPieces();
    extraShadow = addHidden("L5_tool_4_shadow.png", {735, 449}, 15);
    tray->extraShadows.add(extraShadow);

    bubbles = addStoppedEffect("bubble.plist", {715, 295});
    beakerBubbles = addStoppedEffect("beaker_particle.plist", {715, 418});
}

engine::ParticleSystem* Level_5::addStoppedEffect(const char* plist, engine::Vec2 designAt) {
    auto effect = engine::ParticleSystem::create(plist);
    effect->setPosition(designPoint(designAt));
    effect->setScale(averageRatio());
    auto* added = addChild(std::move(effect), 1);
    added->stopSystem();
    return added;
}

void Level_5::allToolsPlaced() {
    bubbles->resetSystem();
    beakerBubbles->resetSystem();
    starsThenComplete(kLevel5.finale, [this] { levelComplate(); });
}

void Level_5::levelComplate() {
    showLevelCompletePopup();
}
