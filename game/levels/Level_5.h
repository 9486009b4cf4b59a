#pragma once
// The fifth experiment: a pump, a hose and a bubble stone in a tank of soapy water. Seven things
// come on the tray from the left; once the last is in place the tank bubbles over.

#include <memory>

#include "levels/LevelScaffold.h"

class Level_5 : public LevelScaffold {
  public:
    Level_5();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    void tool_1_Action() { tray->bringToolOnTray(1); }
    void tool_2_Action() { tray->bringToolOnTray(2); }
    void tool_3_Action() { tray->bringToolOnTray(3); }
    void tool_4_Action() { tray->bringToolOnTray(4); }
    void tool_5_Action() { tray->bringToolOnTray(5); }
    void tool_6_Action() { tray->bringToolOnTray(6); }
    void tool_7_Action() { tray->bringToolOnTray(7); }
    void levelComplate();

    // Shown and hidden with tool 4's outline; a drop on it alone is a miss.
    engine::Sprite* extraShadow = nullptr;
    engine::ParticleSystem* bubbles = nullptr;
    engine::ParticleSystem* beakerBubbles = nullptr;

  protected:
    void allToolsPlaced() override;

  private:
    void addTable();
    engine::ParticleSystem* addStoppedEffect(const char* plist, engine::Vec2 designAt);
};
