#pragma once
// The second experiment: a bottle car built on the table from the tool tray, with a bottle to
// cut on the way and a circuit to close at the end; then the car drives off into the run. All of
// it is its value (tables/Level2.h); the wheels, the bottle cut, the car and the board are its
// pieces.

#include <memory>

#include "levels/LevelRunner.h"
#include "levels/tables/Level2.h"

class Level_2 : public LevelRunner {
  public:
    Level_2();
    static std::unique_ptr<engine::Scene> createScene();

    void tool_1_Action() { tray->toolAction(1); }
    void tool_2_Action() { tray->toolAction(2); }
    void tool_3_Action() { tray->toolAction(3); }
    void tool_4_Action() { tray->toolAction(4); }
    void tool_5_Action() { tray->toolAction(5); }
    void tool_6_Action() { tray->toolAction(6); }
    void tool_7_Action() { tray->toolAction(7); }
    void tool_8_Action() { tray->toolAction(8); }
    void tool_9_Action() { tray->toolAction(9); }
    // Not a popup: the car drives on into the run.
    void levelComplate() override;

    CarWheels& wheels() const { return piece<CarWheels>(); }
    BottleCut& bottleCut() const { return piece<BottleCut>(); }
    CarOnTable& car() const { return piece<CarOnTable>(); }
    CircuitPanel& board() const { return piece<CircuitPanel>(); }
};
