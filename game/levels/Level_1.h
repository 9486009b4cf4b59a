#pragma once
// The first experiment: a dark room whose lamp stays off until its circuit is repaired. All of
// it is its value (tables/Level1.h); the room's switch and the board are its pieces.

#include <memory>

#include "levels/LevelRunner.h"
#include "levels/pieces/CircuitPanel.h"
#include "levels/pieces/RoomSwitch.h"
#include "levels/tables/Level1.h"

class Level_1 : public LevelRunner {
  public:
    Level_1();
    static std::unique_ptr<engine::Scene> createScene();

    RoomSwitch& room() const { return piece<RoomSwitch>(); }
    CircuitPanel& board() const { return piece<CircuitPanel>(); }

    // Level 1 names its completion levelComplete; the runner's finale and pieces reach it
    // through levelComplate.
    void levelComplete() { LevelRunner::levelComplate(); }
    void levelComplate() override { levelComplete(); }
};
