/*
 * Plays the step in which the bottle is cut. bringTool rides the bottle in itself, a tap on it
 * opens the popup, and dragging the cutter onto the line starts the cut, whose last action moves
 * the step on and calls the tray's toolAction for the next tool. While isCutPopupOpen is set,
 * touches go to the cutter and nowhere else. The cutter can be taken while its opacity is kIdle,
 * unlike the bottle, which must be at kArmed.
 */
#include "levels/pieces/BottleCut.h"

#include "app/GameState.h"
#include "app/ScreenLayer.h"
#include "levels/Hand_Indication.h"
#include "levels/LevelRunner.h"
#include "levels/tables/Level2.h"

using namespace level2;

void BottleCut::build() {
    auto popup = engine::LayerColor::create({0, 0, 0, 160});
    // Hidden by scale, so the sprites added to it below appear and vanish with it.
    popup->setScale(0.0f);
    cutPopup = level.addChild(std::move(popup), kCutPopupZ);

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

// Looked up by number on each call, so the tray's tools must have been added first; a missing
// number throws.
engine::Sprite* BottleCut::bottle() const {
    return level.tray->trayTools[kBottleStep];
}

bool BottleCut::bringTool(int k) {
    if (k != kBottleStep)
        return false;
    level.tray->slideTrayIn(kLeftSide);
    // Tappable at once, even while it rides in.
    bottle()->setOpacity(LevelRunner::kArmed);
    const float avg = averageRatio();
    // After the 0.3 s ride the bottle pulses between 0.56 and 0.6 of averageRatio, 0.4 s a round.
    // The repeat never ends by itself; openCutPopup stops it.
    bottle()->runAction(engine::sequence(
        engine::moveTo(0.3, designPoint(kLeftSide.slot)),
        engine::repeat(
            engine::sequence(engine::scaleTo(0.2, avg * 0.56f), engine::scaleTo(0.2, avg * 0.6f)),
            engine::kRepeatForever)));
    return true;
}

bool BottleCut::touchBegan(const engine::Touch&) {
    if (isCutPopupOpen) {
        cutterTouchBegan();
        return true;
    }
    if (level.step != kBottleStep)
        return false;
    // On the bottle step the touch counts as taken even when it misses the bottle.
    tapBottle();
    return true;
}

bool BottleCut::touchMoved(const engine::Touch&) {
    if (!isCutPopupOpen)
        return false;
    cutterTouchMoved();
    return true;
}

bool BottleCut::touchEnded(const engine::Touch&) {
    if (!isCutPopupOpen)
        return false;
    cutterTouchEnded();
    return true;
}

// The app went away mid-gesture: the cutter goes back as if let go.
bool BottleCut::touchCancelled() {
    if (!isCutPopupOpen)
        return false;
    cutterTouchEnded();
    return true;
}

void BottleCut::tapBottle() {
    if (bottle()->getOpacity() == LevelRunner::kArmed &&
        bottle()->getBoundingBox().containsPoint(level.touchPoint))
        openCutPopup();
}

engine::Vec2 BottleCut::touchInCutPopup() const {
    return level.convertToNodeSpace(cutPopup->convertToWorldSpace(level.touchPoint));
}

void BottleCut::openCutPopup() {
    bottle()->setOpacity(LevelRunner::kIdle);
    // Ends the endless pulse, and the ride too if the bottle was tapped before it reached the
    // slot.
    bottle()->stopAllActions();
    // Set before the popup has grown, so from now on touches go to the cutter and a second tap
    // cannot reach the bottle.
    isCutPopupOpen = true;
    cutPopup->runAction(engine::sequence(
        engine::delayTime(0.2), engine::easeBackOut(engine::scaleTo(0.4, averageRatio()))));
    level.hand()->OneWayMove(designPoint(422, 430), designPoint(608, 430), 0, 1.5f, 0.65f, -1);
}

void BottleCut::cutterTouchBegan() {
    const auto point = touchInCutPopup();
    if (cutter->getOpacity() != LevelRunner::kIdle ||
        !cutter->getBoundingBox().containsPoint(point))
        return;
    level.isDragging = true;
    cutter->setPosition(point);
}

void BottleCut::cutterTouchMoved() {
    if (!level.isDragging)
        return;
    cutter->setPosition(touchInCutPopup());
    // cutBottle clears isDragging, so the remaining moves of this gesture stop at the check above
    // and the cut starts only once.
    if (cutter->getOpacity() == LevelRunner::kIdle &&
        cutter->getBoundingBox().intersectsRect(cutLine->getBoundingBox())) {
        cutBottle();
    }
}

void BottleCut::cutterTouchEnded() {
    // Once the cut has begun isDragging is false, so letting go does not pull the cutter out of
    // its animation and back to rest.
    if (!level.isDragging)
        return;
    level.isDragging = false;
    cutter->setPosition(designPoint(kCutterRest));
}

void BottleCut::cutBottle() {
    level.hand()->HideHand();
    level.isDragging = false;
    cutter->setOpacity(kCutterUsed);

    const float wr = widthRatio();
    const float hr = heightRatio();
    // The cutter reaches the line's start at 0.3 s and its end at 2.3 s, pauses until 2.6 s and is
    // off to the right by 2.9 s. The line's own action uses the same 0.3 s and 2.0 s, so change
    // them together.
    cutter->runAction(engine::sequence(engine::spawn(engine::moveTo(0.3, designPoint(kCutStart)),
                                                     engine::rotateTo(0.3, kCutterUpright)),
                                       engine::moveTo(2.0, designPoint(kCutEnd)),
                                       engine::delayTime(0.3), engine::moveBy(0.3, {600 * wr, 0})));
    // Eaten while the scissors travel along it.
    cutLine->runAction(engine::sequence(engine::delayTime(0.3), engine::progressTo(2.0, 0)));
    // The top drops at 2.5 s, after the line has gone at 2.3 s, and lands at 3.1 s.
    bottleTop->runAction(engine::sequence(engine::delayTime(2.5),
                                          engine::jumpBy(0.6, {120 * wr, -150 * hr}, 100, 1)));
    // Starts to close at 4.0 s, when the other animations are over; the callback runs at 4.3 s.
    cutPopup->runAction(engine::sequence(engine::delayTime(4.0),
                                         engine::easeBackIn(engine::scaleTo(0.3, 0.0f)),
                                         engine::callFunc([this] {
                                             // The step is raised before toolAction, so the next
                                             // tool comes in with the step already on it. The
                                             // popup keeps taking touches until this point.
                                             ++level.step;
                                             isCutPopupOpen = false;
                                             level.tray->toolAction(kBottleStep + 1);
                                         })));
    // Hidden now, so the bottle is gone from the tray when the popup closes.
    bottle()->setScale(0.0f);
}
