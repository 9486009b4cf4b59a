/*
 * Puts the car's parts on a layer of their own, lists them as the tray's placed items, and gives
 * the circuit board two callbacks: one runs at the switch tap, the other completes the level.
 */
#include "levels/pieces/CarOnTable.h"

#include "app/GameState.h"
#include "levels/LevelRunner.h"
#include "levels/pieces/CircuitPanel.h"
#include "levels/tables/Level2.h"

void CarOnTable::build() {
    carLayer = level.addChild(engine::Layer::createLayer());
    carParts = addCarParts(*carLayer, level2::kPartPlaces, 0.0f);
    for (auto* part : carParts)
        level.tray->placedItems.add(part);

    CircuitPanel& board = level.piece<CircuitPanel>();
    board.switchEffect = [this] { boardSwitchEffect(); };
    // The board has shrunk to scale 0 by now; its layer only carries the one second timer.
    board.closed = [this, &board] {
        board.circuitLayer->runAction(engine::sequence(
            engine::delayTime(1.0), engine::callFunc([this] { level.levelComplate(); })));
    };
}

void CarOnTable::boardSwitchEffect() {
    auto* batteryBox = carParts[level2::kSwitchedPart - 1];
    batteryBox->setTexture("L2_bottle_car_9_on.png");
    batteryBox->setScale(averageRatio());
    fanAnimation();
}

void CarOnTable::fanAnimation() {
    turnCarFans(*carParts[kUpperFanPart - 1], *carParts[kFrontFanPart - 1]);
}
