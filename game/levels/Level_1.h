#pragma once
// The first experiment: a dark room whose lamp stays off until its circuit is repaired.

#include <memory>

#include "levels/LevelScaffold.h"
#include "levels/tables/Level1.h"

class Level_1 : public LevelScaffold {
  public:
    Level_1();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    bool onTouchesBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchesMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchesEnded(engine::Touch* touch, engine::Event* event) override;
    void levelComplete();
    // The hint for the next wire, or for the board's switch.
    void handIndication() { circuit->handIndication(); }

    // Stage marks of the room switch.
    static constexpr uint8_t kFirstTapArmed = 254;
    static constexpr uint8_t kSecondTapArmed = 253;

    engine::Sprite* book = nullptr;
    engine::Sprite* roomLamp = nullptr;
    engine::Sprite* nightOverlay = nullptr;
    engine::Sprite* roomSwitch = nullptr;
    engine::Sprite* firstBubble = nullptr;
    engine::Sprite* secondBubble = nullptr;

  private:
    void boardSwitchEffect();
    void boardClosed();
    void buildRoom();
    void startIntro();
    void armRoomSwitch(uint8_t stage);
    void firstSwitchTap();
    void secondSwitchTap();
};
