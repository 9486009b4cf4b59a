#pragma once
// Level 2's wheels: four ride in at once, stacked on the tray, and go onto their four outlines
// one at a time, lowest first; the next outline shows as each wheel lands.

#include <array>
#include <cstdint>

#include "levels/LevelPiece.h"

class CarWheels : public LevelPiece {
  public:
    using LevelPiece::LevelPiece;

    static constexpr int kWheelCount = 4;
    // A wheel outline whose wheel is on the car.
    static constexpr uint8_t kWheelPlaced = 253;

    // The other three wheels, made like the tray's tool for the step and stacked on it.
    void build() override;
    bool bringTool(int k) override;
    // During the wheels' step every touch is theirs.
    bool touchBegan(const engine::Touch& touch) override;
    bool touchMoved(const engine::Touch& touch) override;
    bool touchEnded(const engine::Touch& touch) override;
    bool touchCancelled() override;

    // Wheel 0 and its outline are the tray's tool and outline of the step; the other three lie
    // under it and beside it.
    std::array<engine::Sprite*, kWheelCount> trayWheels{};
    std::array<engine::Sprite*, kWheelCount> wheelShadows{};
    int wheelIndex = 0;

  private:
    bool isWheelStep() const;
    void pickUpNextWheel();
    void dropWheel();
    void returnWheel();
    void placeWheel();
};
