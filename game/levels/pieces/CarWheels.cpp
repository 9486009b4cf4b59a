/*
 * Runs the tray step in which four wheels are dragged onto their outlines. wheelIndex ties the
 * handlers together: a touch sets it to the wheel picked up, moves carry that wheel, and the drop
 * is tested against the outline with the same index. A hit advances the index and a miss sends the
 * wheel back to its slot. Once all four outlines carry the placed mark, the tray leaves and the
 * level's step moves on.
 */
#include "levels/pieces/CarWheels.h"

#include <algorithm>

#include "app/GameState.h"
#include "app/ScreenLayer.h"
#include "levels/Hand_Indication.h"
#include "levels/LevelRunner.h"
#include "levels/tables/Level2.h"

using level2::kWheelStep;

void CarWheels::build() {
    TrayCycle& tray = *level.tray;
    wheelShadows[0] = tray.toolShadows[kWheelStep];
    for (size_t i = 1; i < wheelShadows.size(); ++i)
        wheelShadows[i] = tray.extraShadows[static_cast<int>(i)];

    trayWheels[0] = tray.trayTools[kWheelStep];
    // The copies take wheel 0's picture, place, scale, z-order and rotation, so all four start
    // exactly stacked.
    for (size_t i = 1; i < trayWheels.size(); ++i) {
        const auto& first = *trayWheels[0];
        auto* wheel = addSprite(level, first.getFileName(), first.getPosition(), first.getScale(),
                                first.getLocalZOrder());
        wheel->setRotation(first.getRotation());
        trayWheels[i] = wheel;
    }
}

bool CarWheels::bringTool(int k) {
    if (k != kWheelStep)
        return false;
    level.tray->slideTrayIn(kLeftSide);
    for (auto* wheel : trayWheels)
        level.tray->rideToSlot(wheel, kLeftSide);
    // Only the current wheel's outline is shown; placeWheel shows each later one.
    wheelShadows[static_cast<size_t>(wheelIndex)]->setScale(averageRatio());
    return true;
}

bool CarWheels::isWheelStep() const {
    return level.step == kWheelStep;
}

bool CarWheels::touchBegan(const engine::Touch&) {
    if (!isWheelStep())
        return false;
    pickUpNextWheel();
    return true;
}

bool CarWheels::touchMoved(const engine::Touch&) {
    if (!isWheelStep())
        return false;
    if (level.isDragging)
        trayWheels[static_cast<size_t>(wheelIndex)]->setPosition(level.touchPoint);
    return true;
}

bool CarWheels::touchEnded(const engine::Touch&) {
    if (!isWheelStep())
        return false;
    dropWheel();
    return true;
}

// The app went away mid-gesture: the wheel goes back as if let go beside its outline.
bool CarWheels::touchCancelled() {
    if (!isWheelStep())
        return false;
    returnWheel();
    return true;
}

void CarWheels::pickUpNextWheel() {
    for (size_t i = 0; i < trayWheels.size(); ++i) {
        // The wheels share one slot, so the first to accept the touch wins and the loop order
        // decides which wheel goes next.
        if (level.tray->pickUpTool(trayWheels[i])) {
            wheelIndex = static_cast<int>(i);
            return;
        }
    }
}

void CarWheels::dropWheel() {
    if (!level.isDragging)
        return;
    const auto i = static_cast<size_t>(wheelIndex);
    if (TrayCycle::dropHits(trayWheels[i], wheelShadows[i])) {
        placeWheel();
    } else {
        returnWheel();
    }
}

void CarWheels::returnWheel() {
    if (level.isDragging) {
        level.tray->returnToolToSlot(trayWheels[static_cast<size_t>(wheelIndex)], kLeftSide,
                                     level.tray->table().missZ);
    }
}

void CarWheels::placeWheel() {
    TrayCycle& tray = *level.tray;
    const auto i = static_cast<size_t>(wheelIndex);
    level.isDragging = false;
    wheelShadows[i]->setScale(0.0f);
    // At scale 0 the outline can't be seen, so its opacity is free to serve as the placed mark
    // that the check below reads.
    wheelShadows[i]->setOpacity(kWheelPlaced);
    trayWheels[i]->setScale(0.0f);
    // The dragged wheel is hidden and the car's own part appears in its place.
    auto* shown = tray.placedItems[kCarWheelParts[i]];
    shown->setScale(averageRatio());
    level.hand()->Particle(shown->getPosition(), 0.2f, false);
    ++wheelIndex;
    // After the last wheel the index is 4, one past the end of the arrays.
    if (wheelIndex < kWheelCount)
        wheelShadows[static_cast<size_t>(wheelIndex)]->setScale(averageRatio());
    const bool allOn = std::all_of(wheelShadows.begin(), wheelShadows.end(), [](auto* shadow) {
        return shadow->getOpacity() == kWheelPlaced;
    });
    if (allOn) {
        tray.runTrayExit(tray.table().tool(kWheelStep).exit,
                         [&tray] { tray.toolAction(kWheelStep + 1); });
        // Set at once, not in the exit's callback, so the handlers here decline touches as soon as
        // the last wheel lands.
        level.step = kWheelStep + 1;
    }
}
