/*
 * Holds what the levels have in common: overlays, room and character, the input gate, the back
 * key, voices and the completion popup. A level calls setUpOverlays first, since the back key and
 * the finale use the panel and hand it stores, then adds its room and opens input last. The layer
 * owns its children; the member pointers and the wiring's globals merely point at them. On a tray
 * level, touches update touchPoint before the tray acts on them, and the tray calls back through
 * two hooks.
 */
#include "levels/LevelScaffold.h"

#include <cstdio>

#include "app/GameState.h"
#include "app/ScreenLayer.h"
#include "app/SoundSwitch.h"
#include "bridge/BannerSqueeze.h"
#include "levels/Hand_Indication.h"
#include "overlays/StarPopup.h"
#include "overlays/setting_panel.h"

namespace {

engine::Vec2 windowCentre() {
    const auto win = engine::Director::getInstance()->getWinSize();
    return {win.width * 0.5f, win.height * 0.5f};
}

}  // namespace

LevelScaffold::LevelScaffold(const LevelWiring& wiring, const ToolTrayTable* table)
    : wiring_(wiring) {
    if (table == nullptr)
        return;
    tray.emplace(*this, *table);
    // Both hooks go through virtual methods, looked up when the tray calls them, so a derived
    // level's override is reached although the hooks are set in this base constructor. They
    // capture this, so the layer must stay at its address.
    tray->toolAction = [this](int k) { trayToolAction(k); };
    tray->allToolsPlaced = [this] { allToolsPlaced(); };
}

bool LevelScaffold::setUpOverlays() {
    if (!engine::Layer::init())
        return false;
    // onKeyReleased branches on this flag; it has to start false for the first back key to reach
    // levelAction.
    isExitPopupVisible = false;
    if (wiring_.firstStep)
        step = *wiring_.firstStep;

    auto panel = setting_panel::create();
    if (panel == nullptr)
        return false;
    panel_ = addChild(std::move(panel), 100);
    *wiring_.settingGlobal = panel_;

    if (wiring_.handGlobal != nullptr) {
        auto hand = Hand_Indication::create();
        if (hand == nullptr)
            return false;
        // Same z-order as the panel but added later, so the hand draws over it.
        hand_ = addChild(std::move(hand), 100);
        *wiring_.handGlobal = hand_;
    }
    return true;
}

void LevelScaffold::addRoomAndCharacter() {
    if (!wiring_.room)
        return;
    const float wr = widthRatio();
    const float hr = heightRatio();
    background = addSprite(*this, "L1_BG.png", windowCentre(), wr, hr, 0);

    auto skeleton =
        engine::SkeletonAnimation::createWithJsonFile("Level_char.json", "Level_char.atlas", 1.0f);
    // Without a skeleton the level goes on: character stays null, and randomAnimation then does
    // nothing.
    if (skeleton != nullptr) {
        placeCharacter(*skeleton);
        character = addChild(std::move(skeleton), 0);
    }
    startIdleCycle();

    // Background, character and table share z-order 0, so this order of creation is what puts the
    // table in front of the character.
    workTable = addSprite(*this, wiring_.room->tablePicture, windowCentre(), wr, hr, 0);
    if (!wiring_.room->tableObject.empty()) {
        tableObject = addSprite(*this, wiring_.room->tableObject,
                                designPoint(wiring_.room->tableObjectAt), averageRatio(), 0);
    }
}

void LevelScaffold::placeCharacter(engine::SkeletonAnimation& skeleton) const {
    const float wr = widthRatio();
    const RoomWiring& room = *wiring_.room;
    skeleton.setPosition(designPoint(room.characterAt));
    // A negative x-scale flips the figure; its size stays the same.
    skeleton.setScaleX(room.characterMirrored ? -wr : wr);
    skeleton.setScaleY(heightRatio());
    skeleton.setToSetupPose();
    skeleton.clearTracks();
    skeleton.setAnimation(0, "Animation_4", true);
}

void LevelScaffold::startIdleCycle() {
    schedule([this](float) { randomAnimation(); }, "randomAnimation", 4.0, engine::kRepeatForever,
             1.0);
}

void LevelScaffold::openInputLater() {
    listenToTouches(*this);
    // This closes the shared dispatcher, not just this layer's listener, so other layers get no
    // touches either until Touch_Enable opens it a second later.
    engine::Director::getInstance()->getEventDispatcher().setEnabled(false);
    scheduleOnce([this](float) { Touch_Enable(); }, 1.0, "Touch_Enable");
    scheduleOnce([this](float) { KeyBackOn(); }, 1.0, "KeyBackOn");
}

void LevelScaffold::squeezeForBanner() {
    keepAboveBanner(*this);
}

void LevelScaffold::KeyBackOn() {
    setKeyboardEnabled(true);
}

void LevelScaffold::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::BACK)
        return;
    if (isExitPopupVisible) {
        panel_->HideExitPopup();
    } else {
        panel_->levelAction();
    }
}

void LevelScaffold::Touch_Enable() {
    engine::Director::getInstance()->getEventDispatcher().setEnabled(true);
}

void LevelScaffold::viewScale() {
    squeezeAboveBanner(*this);
}

void LevelScaffold::randomAnimation() {
    if (character == nullptr)
        return;
    const int n = engine::randomInt(1, 3);
    char name[32];
    std::snprintf(name, sizeof name, "Animation_%d", n);
    character->setAnimation(0, name, false);
    // Queued behind the one-shot on the same track, so the character returns to the looping
    // Animation_4 instead of stopping at the end of the gesture.
    character->addAnimation(0, "Animation_4", true, 0.0f);
}

void LevelScaffold::appriciation() {
    static constexpr const char* kCheers[] = {"perfect.mp3", "Vary_Good.mp3", "Well_Done.mp3",
                                              "amzing.mp3",  "Excellent.mp3", "GOOD_JOB.mp3",
                                              "owsome.mp3"};
    // The draw counts from 1 and the array from 0: a 7 plays kCheers[6], "owsome.mp3". A change in
    // the number of voices must also change the draw and the check below.
    const int n = engine::randomInt(1, 7);
    if (n >= 1 && n <= 7)
        playEffect(kCheers[n - 1]);
}

void LevelScaffold::depreciation() {
    static constexpr const char* kWrong[] = {"No.mp3", "ohono.mp3", "wrong_ans123.mp3"};
    const int n = engine::randomInt(1, 3);
    if (n >= 1 && n <= 3)
        playEffect(kWrong[n - 1]);
}

void LevelScaffold::updateTouchPoint(engine::Touch* touch) {
    touchPoint = touchInLayer(*this, *touch);
}

bool LevelScaffold::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    // A tap the item popup takes must not also pick up a tool lying under it.
    if (tray && !tray->tapItemPopup())
        tray->pickUpTrayTool();
    return true;
}

void LevelScaffold::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (tray)
        tray->dragTrayTool();
}

void LevelScaffold::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (tray)
        tray->dropTrayTool();
}

void LevelScaffold::onTouchesCancelled(engine::Touch*, engine::Event*) {
    if (tray)
        tray->cancelTrayDrag();
}

void LevelScaffold::showLevelCompletePopup() {
    // The child already chose to leave (the exit popup's yes in this same step): a popup now
    // would close input over the level list and die with this scene before reopening it.
    if (engine::Director::getInstance()->isReplacementPending())
        return;
    auto popup = StarPopup::create();
    if (popup == nullptr)
        return;
    // Z-order 50 puts the popup above the room and a held tool (15) but below the settings panel
    // and the hand (100).
    auto* shown = addChild(std::move(popup), 50);
    if (wiring_.starGlobal != nullptr)
        *wiring_.starGlobal = shown;
}

void LevelScaffold::starsThenComplete(const Finale& finale, std::function<void()> complete) {
    // Needs a level wired with a hand, as hand_ is null otherwise. Both times count from this
    // call: with starsFor 2 and popupAfter 3, the popup is due after 3 seconds, not 5.
    hand_->Particle({0.0f, 0.0f}, finale.starsFor, true);
    scheduleOnce([complete = std::move(complete)](float) { complete(); }, finale.popupAfter,
                 "levelComplate");
}

engine::Sprite* LevelScaffold::addHidden(const char* picture, engine::Vec2 designAt, int zOrder) {
    // Hidden means scale 0, so whoever shows the sprite has to give it a scale.
    return addSprite(*this, picture, designPoint(designAt), 0.0f, 0.0f, zOrder);
}
