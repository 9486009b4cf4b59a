#pragma once
// The third experiment: a light, a disc and a rainbow. Four things come on the tray; once they
// stand on the table a switch turns the light on and the disc throws a rainbow.

#include <memory>

#include "levels/LevelScaffold.h"

class Level_3 : public LevelScaffold {
  public:
    Level_3();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    void tool_1_Action() { tray->bringToolOnTray(1); }
    void tool_2_Action() { tray->bringToolOnTray(2); }
    void tool_3_Action() { tray->bringToolOnTray(3); }
    void tool_4_Action() { tray->bringToolOnTray(4); }

    bool onTouchesBegan(engine::Touch* touch, engine::Event* event) override;
    void levelComplate();

    engine::Sprite* lightSwitch = nullptr;
    engine::Sprite* lightBeam = nullptr;
    engine::Sprite* rainbow = nullptr;

  protected:
    void allToolsPlaced() override;

  private:
    void buildTable();
    bool tapLightSwitch();
};
