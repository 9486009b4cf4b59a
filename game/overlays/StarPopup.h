#pragma once
// The level-complete overlay: three stars, a title, and buttons for the level list, sharing a
// screenshot and playing the level again.

#include <array>
#include <memory>

#include "engine/engine.h"

class StarPopup : public engine::Layer {
  public:
    static std::unique_ptr<StarPopup> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    void Touch_Enable();
    void fullAdDelay();
    bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    void onTouchesEnded(engine::Touch* touch, engine::Event* event);
    void levelAction();
    void nextAction();
    void sharePopup();
    void shareDelay();

    engine::Sprite* backdrop = nullptr;
    engine::Sprite* board = nullptr;
    std::array<engine::Sprite*, 3> stars{};
    engine::Sprite* title = nullptr;
    engine::Sprite* levelListButton = nullptr;
    engine::Sprite* shareButton = nullptr;
    engine::Sprite* replayButton = nullptr;
    engine::Vec2 touchPoint;

    // Opacity of a button that can still be pressed, and of one that has been.
    static constexpr uint8_t kReady = 255;
    static constexpr uint8_t kPressed = 254;

  private:
    engine::Sprite* addPicture(const char* picture, engine::Vec2 at, float scaleX, float scaleY);
    void startStars();
    bool pressButton(engine::Sprite* button, float peak, float rest, void (StarPopup::*then)());
};
