#pragma once
// The third experiment: a light, a disc and a rainbow. Four things come on the tray; once they
// stand on the table a switch turns the light on and the disc throws a rainbow. All of it is
// its value (tables/Level3.h); the switch is its piece (pieces/RainbowSwitch).

#include <memory>

#include "levels/LevelRunner.h"
#include "levels/pieces/RainbowSwitch.h"

class Level_3 : public LevelRunner {
  public:
    Level_3();
    static std::unique_ptr<engine::Scene> createScene();

    void tool_1_Action() { tray->bringToolOnTray(1); }
    void tool_2_Action() { tray->bringToolOnTray(2); }
    void tool_3_Action() { tray->bringToolOnTray(3); }
    void tool_4_Action() { tray->bringToolOnTray(4); }

    RainbowSwitch& rainbowSwitch() const { return piece<RainbowSwitch>(); }
};
