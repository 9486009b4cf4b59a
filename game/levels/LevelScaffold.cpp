#include "levels/LevelScaffold.h"

#include <cstdio>

#include "app/GameState.h"
#include "app/ScreenLayer.h"
#include "levels/Hand_Indication.h"
#include "screens/StarPopup.h"
#include "screens/setting_panel.h"

namespace {

void playEffect(const char* file) {
    engine::AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

engine::Sprite* addSprite(engine::Node* parent, const char* picture, engine::Vec2 at, float scaleX,
                          float scaleY, int zOrder) {
    auto sprite = engine::Sprite::create(picture);
    sprite->setPosition(at);
    sprite->setScale(scaleX, scaleY);
    return parent->addChild(std::move(sprite), zOrder);
}

engine::Vec2 windowCentre() {
    const auto win = engine::Director::getInstance()->getWinSize();
    return {win.width * 0.5f, win.height * 0.5f};
}

}  // namespace

bool LevelScaffold::setUpOverlays() {
    if (!engine::Layer::init())
        return false;
    isExitPopupVisible = false;
    if (wiring_.firstStep != 0)
        step = wiring_.firstStep;

    auto panel = setting_panel::create();
    if (panel == nullptr)
        return false;
    panel_ = addChild(std::move(panel), 100);
    *wiring_.settingGlobal = panel_;

    if (wiring_.handGlobal != nullptr) {
        auto hand = Hand_Indication::create();
        if (hand == nullptr)
            return false;
        hand_ = addChild(std::move(hand), 100);
        *wiring_.handGlobal = hand_;
    }
    return true;
}

void LevelScaffold::addRoomAndCharacter() {
    const float wr = widthRatio();
    const float hr = heightRatio();
    background = addSprite(this, "L1_BG.png", windowCentre(), wr, hr, 0);

    auto skeleton =
        engine::SkeletonAnimation::createWithJsonFile("Level_char.json", "Level_char.atlas", 1.0f);
    if (skeleton != nullptr) {
        placeCharacter(*skeleton);
        character = addChild(std::move(skeleton), 0);
    }
    startIdleCycle();

    workTable = addSprite(this, wiring_.tablePicture, windowCentre(), wr, hr, 0);
}

void LevelScaffold::placeCharacter(engine::SkeletonAnimation& skeleton) const {
    const float wr = widthRatio();
    skeleton.setPosition(designPoint(wiring_.characterAt.x, wiring_.characterAt.y));
    skeleton.setScaleX(wiring_.characterMirrored ? -wr : wr);
    skeleton.setScaleY(heightRatio());
    skeleton.setToSetupPose();
    skeleton.clearTracks();
    skeleton.setAnimation(0, "Animation_4", true);
}

void LevelScaffold::startIdleCycle() {
    schedule([this](float) { randomAnimation(); }, "randomAnimation", 4.0, engine::kRepeatForever,
             1.0);
}

void LevelScaffold::addTrayPopups() {
    const float avg = averageRatio();

    introPopup = addSprite(this, wiring_.introPopupPicture, designPoint(570, 457), 0, 0, 0);
    introPopup->setAnchorPoint({0.0f, 0.0f});
    introPopup->runAction(
        engine::sequence(engine::delayTime(1.5), engine::easeBackOut(engine::scaleTo(0.6, avg)),
                         engine::delayTime(1.5), engine::easeBackIn(engine::scaleTo(0.3, 0.0f))));

    itemPopup = addSprite(this, wiring_.itemPopupPicture, designPoint(512, 384), 0, 0, 0);
    itemPopup->runAction(engine::sequence(engine::delayTime(4.2),
                                          engine::easeBackOut(engine::scaleTo(0.6, avg)),
                                          engine::fadeTo(0.0, kArmed)));

    toolTray =
        addSprite(this, "Hand_panel.png", designPoint(kTrayWaitingLeft.x, kTrayWaitingLeft.y), avg,
                  avg, wiring_.trayZOrder);
}

void LevelScaffold::openInputLater() {
    listenToTouches(*this);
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
    character->addAnimation(0, "Animation_4", true, 0.0f);
}

void LevelScaffold::appriciation() {
    static constexpr const char* kCheers[] = {"perfect.mp3", "Vary_Good.mp3", "Well_Done.mp3",
                                              "amzing.mp3",  "Excellent.mp3", "GOOD_JOB.mp3",
                                              "owsome.mp3"};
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
    return true;
}

void LevelScaffold::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
}

void LevelScaffold::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
}

void LevelScaffold::showLevelCompletePopup() {
    auto popup = StarPopup::create();
    if (popup == nullptr)
        return;
    auto* shown = addChild(std::move(popup), 50);
    if (wiring_.starGlobal != nullptr)
        *wiring_.starGlobal = shown;
}

bool LevelScaffold::tapItemPopup(std::function<void()> firstToolAction) {
    if (itemPopup == nullptr || itemPopup->getOpacity() != kArmed ||
        !itemPopup->getBoundingBox().containsPoint(touchPoint)) {
        return false;
    }
    itemPopup->setOpacity(kIdle);
    itemPopup->runAction(engine::sequence(engine::easeBackIn(engine::scaleTo(0.3, 0.0f)),
                                          engine::delayTime(0.3),
                                          engine::callFunc(std::move(firstToolAction))));
    return true;
}

void LevelScaffold::bringToolOnTray(engine::Sprite* tool, engine::Sprite* shadow,
                                    const TraySide& side, std::function<void()> onArrived) {
    playEffect("entry_Sound.mp3");
    toolTray->runAction(engine::moveTo(0.3, designPoint(side.trayIn.x, side.trayIn.y)));
    std::vector<engine::ActionPtr> arrival;
    arrival.push_back(engine::moveTo(0.3, designPoint(side.slot.x, side.slot.y)));
    arrival.push_back(engine::fadeTo(0.0, kArmed));
    if (onArrived)
        arrival.push_back(engine::callFunc(std::move(onArrived)));
    tool->runAction(engine::sequence(std::move(arrival)));
    if (shadow != nullptr)
        shadow->setScale(averageRatio());
}

bool LevelScaffold::pickUpTool(engine::Sprite* tool) {
    if (tool->getOpacity() != kArmed || !tool->getBoundingBox().containsPoint(touchPoint)) {
        return false;
    }
    tool->setOpacity(kIdle);
    tool->setLocalZOrder(kHeldToolZ);
    tool->setPosition(touchPoint);
    isDragging = true;
    return true;
}

void LevelScaffold::dragTool(engine::Sprite* tool) {
    if (isDragging)
        tool->setPosition(touchPoint);
}

bool LevelScaffold::dropHits(const engine::Sprite* tool, const engine::Sprite* shadow) {
    return tool->getBoundingBox().intersectsRect(shadow->getBoundingBox());
}

void LevelScaffold::placeTool(engine::Sprite* tool, engine::Sprite* shadow,
                              std::initializer_list<engine::Sprite*> pieces) {
    isDragging = false;
    shadow->setScale(0.0f);
    tool->setScale(0.0f);
    const float avg = averageRatio();
    for (auto* piece : pieces)
        piece->setScale(avg);
    if (pieces.size() > 0)
        hand_->Particle((*pieces.begin())->getPosition(), 0.2f, false);
}

void LevelScaffold::returnToolToSlot(engine::Sprite* tool, const TraySide& side, int zOrder) {
    isDragging = false;
    tool->setPosition(designPoint(side.slot.x, side.slot.y));
    tool->setOpacity(kArmed);
    tool->setLocalZOrder(zOrder);
}

void LevelScaffold::trayLeavesThen(std::function<void()> next) {
    toolTray->runAction(
        engine::sequence(engine::moveTo(0.2, designPoint(kTrayWaitingLeft.x, kTrayWaitingLeft.y)),
                         engine::delayTime(0.3), engine::callFunc(std::move(next))));
}
