/*
 * Hands a level's tools over one at a time. A tap on the item popup calls toolAction for tool 1,
 * which slides tray and tool in; a drop on the outline shows the tool's pieces, moves the step on
 * and sends the tray out, and the last action of that exit calls toolAction for the next tool.
 * Opacity doubles as state: popup and tools take a touch only at kArmed. The level's step says
 * which tool a touch concerns and its isDragging whether one is held. The sprite rows must be
 * built before the cycle starts, as it looks sprites up by number.
 */
#include "levels/TrayCycle.h"

#include <cstdio>
#include <vector>

#include "app/GameState.h"
#include "app/ScreenLayer.h"
#include "app/SoundSwitch.h"
#include "levels/Hand_Indication.h"
#include "levels/LevelScaffold.h"

namespace {

constexpr uint8_t kArmed = LevelScaffold::kArmed;
constexpr uint8_t kIdle = LevelScaffold::kIdle;
constexpr int kHeldToolZ = LevelScaffold::kHeldToolZ;

}  // namespace

// The default action captures this and the table is kept by reference, so the table must outlive
// the tray.
TrayCycle::TrayCycle(LevelScaffold& level, const ToolTrayTable& table)
    : toolAction([this](int k) { bringToolOnTray(k); }), level_(level), table_(table) {}

void TrayCycle::addTrayPopups() {
    const float avg = averageRatio();
    const ToolTrayTable& tray = table_;

    introPopup = addSprite(level_, tray.introPopup, designPoint(570, 457), 0, 0, 0);
    introPopup->setAnchorPoint({0.0f, 0.0f});
    // Grows from 1.5 s to 2.1 s, stays until 3.6 s and is gone at 3.9 s, just before the item
    // popup starts at 4.2 s.
    introPopup->runAction(
        engine::sequence(engine::delayTime(1.5), engine::easeBackOut(engine::scaleTo(0.6, avg)),
                         engine::delayTime(1.5), engine::easeBackIn(engine::scaleTo(0.3, 0.0f))));

    itemPopup = addSprite(level_, tray.itemPopup, designPoint(512, 384), 0, 0, 0);
    // The zero-length fade is there to set kArmed, which tapItemPopup asks for, once the popup is
    // full size at 4.8 s.
    itemPopup->runAction(engine::sequence(engine::delayTime(4.2),
                                          engine::easeBackOut(engine::scaleTo(0.6, avg)),
                                          engine::fadeTo(0.0, kArmed)));

    toolTray = addSprite(level_, "Hand_panel.png", designPoint(kLeftSide.trayWaiting), avg, avg,
                         tray.trayZ);
}

// Counting starts at 1 to match NumberedSprites, so on empty rows outline i and item i both get
// number i. Each pattern must take one int, and a name has room for 63 characters.
void TrayCycle::addOutlinesAndPieces(const char* shadowPattern, const char* piecePattern,
                                     std::span<const TargetPoints> targets, int shadowZ,
                                     int pieceZ) {
    char name[64];
    int i = 0;
    for (const TargetPoints& target : targets) {
        ++i;
        std::snprintf(name, sizeof name, shadowPattern, i);
        toolShadows.add(level_.addHidden(name, target.shadow, shadowZ));
        std::snprintf(name, sizeof name, piecePattern, i);
        placedItems.add(level_.addHidden(name, target.piece, pieceZ));
    }
}

// Without points the loop never reads the null patterns. Tweaks come last because they look
// sprites up by number, and a number not yet added throws.
void TrayCycle::addOutlinesAndPieces() {
    const TargetRows& rows = table_.targets;
    addOutlinesAndPieces(rows.shadowPattern, rows.piecePattern, rows.points, rows.shadowZ,
                         rows.pieceZ);
    for (const RowTweak& tweak : table_.tweaks)
        applyTweak(tweak);
}

// Only what a tweak sets is applied: an empty picture, an unset anchor or z-order and a raise of 0
// leave the sprite as its row made it.
void TrayCycle::applyTweak(const RowTweak& tweak) {
    engine::Sprite* sprite =
        tweak.row == RowTweak::Row::Piece ? placedItems[tweak.number] : toolShadows[tweak.number];
    if (!tweak.picture.empty())
        sprite->setTexture(std::string(tweak.picture));
    if (tweak.anchor)
        sprite->setAnchorPoint(*tweak.anchor);
    if (tweak.zOrder)
        sprite->setLocalZOrder(*tweak.zOrder);
    if (tweak.raisedBy != 0.0f)
        sprite->setPositionY(sprite->getPositionY() + tweak.raisedBy);
}

void TrayCycle::addOutlines() {
    for (const OutlinePlace& outline : table_.outlines) {
        // The sprite's number comes from the order of adding, not from outline.number, which only
        // picks the row. Numbered outlines must therefore be listed as 1, 2, 3 and so on.
        auto* shadow = level_.addHidden(outline.picture, outline.at, table_.outlineZ);
        (outline.number != 0 ? toolShadows : extraShadows).add(shadow);
    }
}

void TrayCycle::addExtraPieces() {
    for (const ExtraPiece& extra : table_.extras)
        extraPieces.add(level_.addHidden(extra.picture, extra.at, extra.zOrder));
    // These share a row with the number-0 outlines of addOutlines, so the order of the two calls
    // decides their numbers: with two already there, the first one here is number 3.
    for (const ExtraPiece& shadow : table_.extraShadows)
        extraShadows.add(level_.addHidden(shadow.picture, shadow.at, shadow.zOrder));
}

void TrayCycle::addTrayTools() {
    const float avg = averageRatio();
    const ToolTrayTable& tray = table_;
    for (const TrayTool& tool : tray.tools) {
        // With scale 0.5 and scaleY 0.6 the tool gets widthRatio x 0.5 by heightRatio x 0.6; with
        // scaleY 0 both axes get averageRatio x 0.5.
        const bool byAxes = tool.scaleY > 0.0f;
        const float scaleX = (byAxes ? widthRatio() : avg) * tool.scale;
        const float scaleY = byAxes ? heightRatio() * tool.scaleY : avg * tool.scale;
        auto* sprite = addSprite(level_, tool.picture, designPoint(traySide(tool.side).toolWaiting),
                                 scaleX, scaleY, tray.toolZ);
        sprite->setRotation(tool.rotation);
        trayTools.add(sprite);
    }
}

void TrayCycle::bringToolOnTray(int k) {
    const TrayTool& tool = table_.tool(k);
    const TraySide& side = traySide(tool.side);
    slideTrayIn(side);
    std::function<void()> onArrived;
    if (tool.hint) {
        // Positions are read when the callback runs, since the tool is at its slot only after the
        // ride. A hinted tool needs an outline: shadow 0 would throw here.
        onArrived = [this, k, shadow = tool.shadow] {
            level_.hand()->OneWayMove(trayTools[k]->getPosition(),
                                      toolShadows[shadow]->getPosition(), 20, 0.5f, 0.65f, -1);
        };
    }
    rideToSlot(trayTools[k], side, std::move(onArrived));
    const float avg = averageRatio();
    if (tool.shadow != 0)
        toolShadows[tool.shadow]->setScale(avg);
    showNumbered(extraShadows, tool.alsoShown, avg);
}

bool TrayCycle::tapItemPopup() {
    if (itemPopup == nullptr || itemPopup->getOpacity() != kArmed ||
        !itemPopup->getBoundingBox().containsPoint(level_.touchPoint)) {
        return false;
    }
    // Idle at once, so a second tap in the 0.6 s before tool 1 is called cannot call it again.
    itemPopup->setOpacity(kIdle);
    itemPopup->runAction(engine::sequence(engine::easeBackIn(engine::scaleTo(0.3, 0.0f)),
                                          engine::delayTime(0.3),
                                          engine::callFunc([this] { toolAction(1); })));
    return true;
}

// The level's own objects use isDragging too, so the step must also name a tool of the table.
bool TrayCycle::trayToolHeld() const {
    return level_.isDragging && table_.hasTool(level_.step);
}

bool TrayCycle::pickUpTrayTool() {
    if (!table_.hasTool(level_.step))
        return false;
    const bool hinted = table_.tool(level_.step).hint;
    engine::Sprite* tool = trayTools[level_.step];
    // Tested here as well as in pickUpTool so that the hint is hidden only when the touch takes
    // the tool; a miss leaves it playing.
    if (tool->getOpacity() != kArmed || !tool->getBoundingBox().containsPoint(level_.touchPoint))
        return false;
    if (hinted)
        level_.hand()->HideHand();
    return pickUpTool(tool);
}

bool TrayCycle::dragTrayTool() {
    if (!trayToolHeld())
        return false;
    trayTools[level_.step]->setPosition(level_.touchPoint);
    return true;
}

bool TrayCycle::dropTrayTool() {
    if (!trayToolHeld())
        return false;
    const TrayTool& tool = table_.tool(level_.step);
    // A tool without an outline can never hit and always goes back to its slot. Hit or miss, the
    // touch counts as taken.
    if (tool.shadow != 0 && dropHits(trayTools[level_.step], toolShadows[tool.shadow])) {
        placeTrayTool(level_.step);
    } else {
        returnToolToSlot(trayTools[level_.step], traySide(tool.side), table_.missZ);
    }
    return true;
}

// An interrupted drag never places the tool, even when it is over its outline.
bool TrayCycle::cancelTrayDrag() {
    if (!trayToolHeld())
        return false;
    returnToolToSlot(trayTools[level_.step], traySide(table_.tool(level_.step).side), table_.missZ);
    return true;
}

void TrayCycle::placeTrayTool(int k) {
    const TrayTool& tool = table_.tool(k);
    level_.isDragging = false;
    // The only caller has checked that shadow is not 0, which would throw here.
    toolShadows[tool.shadow]->setScale(0.0f);
    showNumbered(extraShadows, tool.alsoShown, 0.0f);
    trayTools[k]->setScale(0.0f);
    const float avg = averageRatio();
    showNumbered(placedItems, tool.pieces, avg);
    showNumbered(extraPieces, tool.extras, avg);
    if (!tool.pieces.empty())
        level_.hand()->Particle(placedItems[tool.pieces.front()]->getPosition(), 0.2f, false);

    if (tool.exit.then == AfterHit::NextTool) {
        // The step moves on at the hit, while the next tool is called only when the exit ends: 0.5
        // s later for kLeaveLeft, a 0.2 s slide and a 0.3 s wait.
        level_.step = k + 1;
        runTrayExit(tool.exit, [this, next = k + 1] { toolAction(next); });
    } else {
        // Set before the callback, so the finale already sees stepWhenDone and a step it sets
        // itself is kept.
        level_.step = table_.stepWhenDone;
        if (allToolsPlaced)
            allToolsPlaced();
        runTrayExit(tool.exit, {});
    }
}

// Sprites are shown and hidden by scale alone. An empty list changes nothing; a number missing
// from the row throws.
void TrayCycle::showNumbered(const NumberedSprites& row, const Numbers& numbers,
                             float scale) const {
    for (int number : numbers)
        row[number]->setScale(scale);
}

void TrayCycle::slideTrayIn(const TraySide& side) {
    playEffect("entry_Sound.mp3");
    toolTray->runAction(engine::moveTo(0.3, designPoint(side.trayIn)));
}

void TrayCycle::rideToSlot(engine::Sprite* tool, const TraySide& side,
                           std::function<void()> onArrived) {
    std::vector<engine::ActionPtr> arrival;
    arrival.push_back(engine::moveTo(0.3, designPoint(side.slot)));
    // Arms the tool after the move and before onArrived, so the callback finds it ready to take.
    arrival.push_back(engine::fadeTo(0.0, kArmed));
    if (onArrived)
        arrival.push_back(engine::callFunc(std::move(onArrived)));
    tool->runAction(engine::sequence(std::move(arrival)));
}

bool TrayCycle::pickUpTool(engine::Sprite* tool) {
    if (tool->getOpacity() != kArmed || !tool->getBoundingBox().containsPoint(level_.touchPoint)) {
        return false;
    }
    // Idle while held, so another touch cannot take it again until returnToolToSlot arms it.
    tool->setOpacity(kIdle);
    tool->setLocalZOrder(kHeldToolZ);
    tool->setPosition(level_.touchPoint);
    level_.isDragging = true;
    return true;
}

// Any overlap of the two boxes is a hit; the tool need not be centred on the outline.
bool TrayCycle::dropHits(const engine::Sprite* tool, const engine::Sprite* shadow) {
    return tool->getBoundingBox().intersectsRect(shadow->getBoundingBox());
}

void TrayCycle::returnToolToSlot(engine::Sprite* tool, const TraySide& side, int zOrder) {
    level_.isDragging = false;
    tool->setPosition(designPoint(side.slot));
    tool->setOpacity(kArmed);
    tool->setLocalZOrder(zOrder);
}

// Turns the moves into one sequence with next at its end. For kLeaveLeftComeBackRight the tray
// slides out left in 0.2 s, jumps to the right side, flips, waits 0.3 s, and next runs at 0.5 s.
void TrayCycle::runTrayExit(const TrayExit& exit, std::function<void()> next) {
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
    // With no moves but a next, next still runs on its own; with neither there is nothing to run.
    if (!moves.empty())
        toolTray->runAction(engine::sequence(std::move(moves)));
}
