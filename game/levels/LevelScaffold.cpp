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

bool LevelScaffold::setUpOverlays() {
    if (!engine::Layer::init())
        return false;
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
    if (skeleton != nullptr) {
        placeCharacter(*skeleton);
        character = addChild(std::move(skeleton), 0);
    }
    startIdleCycle();

    workTable = addSprite(*this, wiring_.room->tablePicture, windowCentre(), wr, hr, 0);
}

void LevelScaffold::placeCharacter(engine::SkeletonAnimation& skeleton) const {
    const float wr = widthRatio();
    const RoomWiring& room = *wiring_.room;
    skeleton.setPosition(designPoint(room.characterAt));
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

void LevelScaffold::addTrayPopups() {
    const float avg = averageRatio();
    const ToolTrayTable& tray = trayTable();

    introPopup = addSprite(*this, tray.introPopup, designPoint(570, 457), 0, 0, 0);
    introPopup->setAnchorPoint({0.0f, 0.0f});
    introPopup->runAction(
        engine::sequence(engine::delayTime(1.5), engine::easeBackOut(engine::scaleTo(0.6, avg)),
                         engine::delayTime(1.5), engine::easeBackIn(engine::scaleTo(0.3, 0.0f))));

    itemPopup = addSprite(*this, tray.itemPopup, designPoint(512, 384), 0, 0, 0);
    itemPopup->runAction(engine::sequence(engine::delayTime(4.2),
                                          engine::easeBackOut(engine::scaleTo(0.6, avg)),
                                          engine::fadeTo(0.0, kArmed)));

    toolTray = addSprite(*this, "Hand_panel.png", designPoint(kLeftSide.trayWaiting), avg, avg,
                         tray.trayZ);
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
    if (!tapItemPopup())
        pickUpTrayTool();
    return true;
}

void LevelScaffold::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    dragTrayTool();
}

void LevelScaffold::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    dropTrayTool();
}

void LevelScaffold::onTouchesCancelled(engine::Touch*, engine::Event*) {
    cancelTrayDrag();
}

void LevelScaffold::showLevelCompletePopup() {
    // The child already chose to leave (the exit popup's yes in this same step): a popup now
    // would close input over the level list and die with this scene before reopening it.
    if (engine::Director::getInstance()->isReplacementPending())
        return;
    auto popup = StarPopup::create();
    if (popup == nullptr)
        return;
    auto* shown = addChild(std::move(popup), 50);
    if (wiring_.starGlobal != nullptr)
        *wiring_.starGlobal = shown;
}

engine::Sprite* LevelScaffold::addHidden(const char* picture, engine::Vec2 designAt, int zOrder) {
    return addSprite(*this, picture, designPoint(designAt), 0.0f, 0.0f, zOrder);
}

void LevelScaffold::addOutlinesAndPieces(const char* shadowPattern, const char* piecePattern,
                                         std::span<const TargetPoints> targets, int shadowZ,
                                         int pieceZ) {
    char name[64];
    int i = 0;
    for (const TargetPoints& target : targets) {
        ++i;
        std::snprintf(name, sizeof name, shadowPattern, i);
        toolShadows.add(addHidden(name, target.shadow, shadowZ));
        std::snprintf(name, sizeof name, piecePattern, i);
        placedItems.add(addHidden(name, target.piece, pieceZ));
    }
}

void LevelScaffold::addOutlinesAndPieces() {
    const TargetRows& rows = trayTable().targets;
    addOutlinesAndPieces(rows.shadowPattern, rows.piecePattern, rows.points, rows.shadowZ,
                         rows.pieceZ);
}

void LevelScaffold::addExtraPieces() {
    for (const ExtraPiece& extra : trayTable().extras)
        extraPieces.add(addHidden(extra.picture, extra.at, extra.zOrder));
}

void LevelScaffold::addTrayTools() {
    const float avg = averageRatio();
    const ToolTrayTable& tray = trayTable();
    for (const TrayTool& tool : tray.tools) {
        const bool byAxes = tool.scaleY > 0.0f;
        const float scaleX = (byAxes ? widthRatio() : avg) * tool.scale;
        const float scaleY = byAxes ? heightRatio() * tool.scaleY : avg * tool.scale;
        auto* sprite = addSprite(*this, tool.picture, designPoint(traySide(tool.side).toolWaiting),
                                 scaleX, scaleY, tray.toolZ);
        sprite->setRotation(tool.rotation);
        trayTools.add(sprite);
    }
}

void LevelScaffold::bringToolOnTray(int k) {
    const TrayTool& tool = trayTable().tool(k);
    const TraySide& side = traySide(tool.side);
    slideTrayIn(side);
    std::function<void()> onArrived;
    if (tool.hint) {
        onArrived = [this, k, shadow = tool.shadow] {
            hand_->OneWayMove(trayTools[k]->getPosition(), toolShadows[shadow]->getPosition(), 20,
                              0.5f, 0.65f, -1);
        };
    }
    rideToSlot(trayTools[k], side, std::move(onArrived));
    const float avg = averageRatio();
    if (tool.shadow != 0)
        toolShadows[tool.shadow]->setScale(avg);
    showNumbered(extraShadows, tool.alsoShown, avg);
}

bool LevelScaffold::tapItemPopup() {
    if (itemPopup == nullptr || itemPopup->getOpacity() != kArmed ||
        !itemPopup->getBoundingBox().containsPoint(touchPoint)) {
        return false;
    }
    itemPopup->setOpacity(kIdle);
    itemPopup->runAction(engine::sequence(engine::easeBackIn(engine::scaleTo(0.3, 0.0f)),
                                          engine::delayTime(0.3),
                                          engine::callFunc([this] { trayToolAction(1); })));
    return true;
}

bool LevelScaffold::trayToolHeld() const {
    return isDragging && tray_ && tray_->hasTool(step);
}

bool LevelScaffold::pickUpTrayTool() {
    if (!tray_ || !tray_->hasTool(step))
        return false;
    const bool hinted = tray_->tool(step).hint;
    engine::Sprite* tool = trayTools[step];
    if (tool->getOpacity() != kArmed || !tool->getBoundingBox().containsPoint(touchPoint))
        return false;
    if (hinted)
        hand_->HideHand();
    return pickUpTool(tool);
}

bool LevelScaffold::dragTrayTool() {
    if (!trayToolHeld())
        return false;
    trayTools[step]->setPosition(touchPoint);
    return true;
}

bool LevelScaffold::dropTrayTool() {
    if (!trayToolHeld())
        return false;
    const TrayTool& tool = tray_->tool(step);
    if (tool.shadow != 0 && dropHits(trayTools[step], toolShadows[tool.shadow])) {
        placeTrayTool(step);
    } else {
        returnToolToSlot(trayTools[step], traySide(tool.side), tray_->missZ);
    }
    return true;
}

bool LevelScaffold::cancelTrayDrag() {
    if (!trayToolHeld())
        return false;
    returnToolToSlot(trayTools[step], traySide(tray_->tool(step).side), tray_->missZ);
    return true;
}

void LevelScaffold::placeTrayTool(int k) {
    const TrayTool& tool = tray_->tool(k);
    isDragging = false;
    toolShadows[tool.shadow]->setScale(0.0f);
    showNumbered(extraShadows, tool.alsoShown, 0.0f);
    trayTools[k]->setScale(0.0f);
    const float avg = averageRatio();
    showNumbered(placedItems, tool.pieces, avg);
    showNumbered(extraPieces, tool.extras, avg);
    if (!tool.pieces.empty())
        hand_->Particle(placedItems[tool.pieces.front()]->getPosition(), 0.2f, false);

    if (tool.exit.then == AfterHit::NextTool) {
        step = k + 1;
        runTrayExit(tool.exit, [this, next = k + 1] { trayToolAction(next); });
    } else {
        step = tray_->stepWhenDone;
        allToolsPlaced();
        runTrayExit(tool.exit, {});
    }
}

void LevelScaffold::showNumbered(const NumberedSprites& row, const Numbers& numbers,
                                 float scale) const {
    for (int number : numbers)
        row[number]->setScale(scale);
}

void LevelScaffold::slideTrayIn(const TraySide& side) {
    playEffect("entry_Sound.mp3");
    toolTray->runAction(engine::moveTo(0.3, designPoint(side.trayIn)));
}

void LevelScaffold::rideToSlot(engine::Sprite* tool, const TraySide& side,
                               std::function<void()> onArrived) {
    std::vector<engine::ActionPtr> arrival;
    arrival.push_back(engine::moveTo(0.3, designPoint(side.slot)));
    arrival.push_back(engine::fadeTo(0.0, kArmed));
    if (onArrived)
        arrival.push_back(engine::callFunc(std::move(onArrived)));
    tool->runAction(engine::sequence(std::move(arrival)));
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

bool LevelScaffold::dropHits(const engine::Sprite* tool, const engine::Sprite* shadow) {
    return tool->getBoundingBox().intersectsRect(shadow->getBoundingBox());
}

void LevelScaffold::returnToolToSlot(engine::Sprite* tool, const TraySide& side, int zOrder) {
    isDragging = false;
    tool->setPosition(designPoint(side.slot));
    tool->setOpacity(kArmed);
    tool->setLocalZOrder(zOrder);
}

void LevelScaffold::runTrayExit(const TrayExit& exit, std::function<void()> next) {
    std::vector<engine::ActionPtr> moves;
    for (size_t i = 0; i < exit.count; ++i) {
        const TrayMove& move = exit.moves[i];
        switch (move.kind) {
            case TrayMove::Kind::Slide:
                moves.push_back(engine::moveTo(move.seconds, designPoint(move.to)));
                break;
            case TrayMove::Kind::Flip:
                moves.push_back(engine::flipX(true));
                break;
            case TrayMove::Kind::Wait:
                moves.push_back(engine::delayTime(move.seconds));
                break;
        }
    }
    if (next)
        moves.push_back(engine::callFunc(std::move(next)));
    if (!moves.empty())
        toolTray->runAction(engine::sequence(std::move(moves)));
}
