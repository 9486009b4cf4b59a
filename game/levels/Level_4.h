#pragma once
// Level 4: seven parts of a machine come on the tray; once the belt is on, the child turns the
// crank, the pulleys and belt run, and every finger movement brightens the bulb. All of it is
// its value (tables/Level4.h); the crank is its piece (pieces/CrankAndBelt).

#include <memory>

#include "levels/LevelRunner.h"
#include "levels/pieces/CrankAndBelt.h"

class Level_4 : public LevelRunner {
  public:
    Level_4();
    static std::unique_ptr<engine::Scene> createScene();

    void tool_1_Action() { tray->bringToolOnTray(1); }
    void tool_2_Action() { tray->bringToolOnTray(2); }
    void tool_3_Action() { tray->bringToolOnTray(3); }
    void tool_4_Action() { tray->bringToolOnTray(4); }
    void tool_5_Action() { tray->bringToolOnTray(5); }
    void tool_6_Action() { tray->bringToolOnTray(6); }
    void tool_7_Action() { tray->bringToolOnTray(7); }

    CrankAndBelt& crankAndBelt() const { return piece<CrankAndBelt>(); }
};
