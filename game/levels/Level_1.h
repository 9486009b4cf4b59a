#pragma once
// The first experiment: a dark room whose lamp stays off until its circuit is repaired.

#include <memory>

#include "levels/CircuitLevel.h"
#include "levels/tables/Level1.h"

class Level_1 : public CircuitLevel {
  public:
    Level_1() : CircuitLevel(kLevel1.wiring, kLevel1Board) {}
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    bool onTouchesBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchesMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchesEnded(engine::Touch* touch, engine::Event* event) override;
    void levelComplete();

    // Stage marks of the room switch.
    static constexpr uint8_t kFirstTapArmed = 254;
    static constexpr uint8_t kSecondTapArmed = 253;

    engine::Sprite* book = nullptr;
    engine::Sprite* roomLamp = nullptr;
    engine::Sprite* nightOverlay = nullptr;
    engine::Sprite* roomSwitch = nullptr;
    engine::Sprite* firstBubble = nullptr;
    engine::Sprite* secondBubble = nullptr;

  protected:
    void boardSwitchEffect() override;
    void boardClosed() override;

  private:
    void buildRoom();
    void startIntro();
    void armRoomSwitch(uint8_t stage);
    void firstSwitchTap();
    void secondSwitchTap();
};
