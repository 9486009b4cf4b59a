#pragma once
// The fifth experiment: a pump, a hose and a bubble stone in a tank of soapy water. Seven things
// come on the tray from the left; once the last is in place the tank bubbles over. All of it is
// its value (tables/Level5.h); the bubbles are its piece (pieces/TankBubbles).

#include <memory>

#include "levels/LevelRunner.h"
#include "levels/pieces/TankBubbles.h"

class Level_5 : public LevelRunner {
  public:
    Level_5();
    static std::unique_ptr<engine::Scene> createScene();

    void tool_1_Action() { tray->bringToolOnTray(1); }
    void tool_2_Action() { tray->bringToolOnTray(2); }
    void tool_3_Action() { tray->bringToolOnTray(3); }
    void tool_4_Action() { tray->bringToolOnTray(4); }
    void tool_5_Action() { tray->bringToolOnTray(5); }
    void tool_6_Action() { tray->bringToolOnTray(6); }
    void tool_7_Action() { tray->bringToolOnTray(7); }

    TankBubbles& tankBubbles() const { return piece<TankBubbles>(); }
};
