#include "levels/Level_5.h"

#include <array>

#include "app/GameState.h"
#include "levels/Hand_Indication.h"

namespace {

using engine::Vec2;

constexpr std::array<TargetPoints, 7> kTargets{{{{399, 302}, {382, 312}},
                                                {{714, 351}, {715, 363}},
                                                {{707, 452}, {707, 452}},
                                                {{715, 383}, {686, 449}},
                                                {{367, 338}, {436, 349}},
                                                {{578, 462}, {578, 463}},
                                                {{620, 487}, {617, 485}}}};

// The last tool leaves no tray to wait for: the finale starts at the hit.
constexpr TrayExit kIntoTheFinale{{jumpTo(kLeftSide.trayWaiting)}, AfterHit::Finale};

// Tools 6 and 7 are two bottles of the same soap.
constexpr std::array<TrayTool, 7> kTools{{
    {.picture = "L5_dish_item_1.png", .scale = 0.6f, .shadow = 1, .pieces = {1}, .hint = true},
    {.picture = "L5_panel_tool_1.png", .shadow = 2, .pieces = {2}, .extras = {1, 2}},
    {.picture = "L5_dish_item_3.png", .scale = 0.7f, .shadow = 3, .pieces = {3}},
    {.picture = "L5_panel_tool_2.png", .shadow = 4, .alsoShown = {1}, .pieces = {4}, .extras = {4}},
    {.picture = "L5_panel_tool_4.png", .shadow = 5, .pieces = {5}, .extras = {3}},
    {.picture = "L5_panel_tool_3.png", .shadow = 6, .pieces = {6}},
    {.picture = "L5_panel_tool_3.png", .shadow = 7, .pieces = {7}, .exit = kIntoTheFinale},
}};

constexpr ToolTrayTable kTray{.introPopup = "L5_popup_1.png",
                              .itemPopup = "L5_item_popup.png",
                              .trayZ = 10,
                              .toolZ = 15,
                              .missZ = 10,
                              .stepWhenDone = 0,
                              .tools = kTools};

constexpr float kStarsAfter = 6.0f;
constexpr double kPopupAfter = 9.0;

}  // namespace

Level_5::Level_5() : LevelScaffold(kLevel5Wiring, kTray) {}

std::unique_ptr<engine::Scene> Level_5::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(engine::create<Level_5>(), 0);
    return scene;
}

bool Level_5::init() {
    if (!setUpOverlays())
        return false;
    addRoomAndCharacter();
    addTrayPopups();
    addTable();
    addTrayTools();
    openInputLater();
    squeezeForBanner();
    return true;
}

void Level_5::addTable() {
    addOutlinesAndPieces("L5_tool_%d_shadow.png", "L5_dish_item_%d.png", kTargets, 5, 0);
    // The tank stands in the tub, the bottles lean over the tank, the first hose over the pump.
    placedItems[3]->setLocalZOrder(5);
    placedItems[6]->setLocalZOrder(6);
    placedItems[7]->setLocalZOrder(6);
    placedItems[5]->setLocalZOrder(10);

    extraPieces.add(addHidden("L5_dish_item_2_1.png", {713, 364}, 0));
    extraPieces.add(addHidden("L5_dish_item_2_2.png", {715, 342}, 2));
    extraPieces.add(addHidden("L5_dish_item_5.png", {501, 372}, 6));
    extraPieces.add(addHidden("L5_dish_item_4_1.png", {715, 495}, 5));
    extraShadow = addHidden("L5_tool_4_shadow.png", {735, 449}, 15);
    extraShadows.add(extraShadow);

    bubbles = addStoppedEffect("bubble.plist", {715, 295});
    beakerBubbles = addStoppedEffect("beaker_particle.plist", {715, 418});
}

engine::ParticleSystem* Level_5::addStoppedEffect(const char* plist, Vec2 designAt) {
    auto effect = engine::ParticleSystem::create(plist);
    effect->setPosition(designPoint(designAt.x, designAt.y));
    effect->setScale(averageRatio());
    auto* added = addChild(std::move(effect), 1);
    added->stopSystem();
    return added;
}

void Level_5::allToolsPlaced() {
    bubbles->resetSystem();
    beakerBubbles->resetSystem();
    hand()->Particle({0, 0}, kStarsAfter, true);
    scheduleOnce([this](float) { levelComplate(); }, kPopupAfter, "levelComplate");
}

void Level_5::levelComplate() {
    showLevelCompletePopup();
}
