#pragma once
// Level 4: seven parts of a machine come on the tray; once the belt is on, the child turns the
// crank, the pulleys and belt run, and every finger movement brightens the bulb.

#include <memory>

#include "levels/LevelScaffold.h"

class Level_4 : public LevelScaffold {
  public:
    Level_4();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    bool onTouchesBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchesMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchesEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchesCancelled(engine::Touch* touch, engine::Event* event) override;
    void levelComplate();

    void tool_1_Action() { tray->bringToolOnTray(1); }
    void tool_2_Action() { tray->bringToolOnTray(2); }
    void tool_3_Action() { tray->bringToolOnTray(3); }
    void tool_4_Action() { tray->bringToolOnTray(4); }
    void tool_5_Action() { tray->bringToolOnTray(5); }
    void tool_6_Action() { tray->bringToolOnTray(6); }
    void tool_7_Action() { tray->bringToolOnTray(7); }

    // Placed items with a part to play in the machine.
    static constexpr int kBigPulley = 2;
    static constexpr int kCrank = 3;
    static constexpr int kSmallPulley = 5;
    static constexpr int kBelt = 7;

    engine::Sprite* arrowSign = nullptr;
    engine::Sprite* bulbLight = nullptr;
    bool crankEnabled = false;
    int beltFrame = 0;
    float lastAngle = 0.0f;

  protected:
    void allToolsPlaced() override;

  private:
    void addMachine();
    void blinkArrowThenEnableCrank();
    // The crank's angle for a finger, in degrees.
    float crankAngle(const engine::Touch& touch) const;
    bool grabCrank(const engine::Touch& touch);
    void turnCrank(const engine::Touch& touch);
    void letGoOfCrank();
    void moveBeltOn();
    void bulbIsBright();
};
