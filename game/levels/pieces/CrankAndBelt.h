#pragma once
// The machine's crank: once the belt is on an arrow blinks at it, then a finger going round it
// turns the crank and both pulleys, runs the belt through its pictures and brightens the bulb
// a little with every move; fully bright, the level's finale plays.

#include "levels/LevelPiece.h"

class CrankAndBelt : public LevelPiece {
  public:
    using LevelPiece::LevelPiece;
    void build() override;
    bool touchBegan(const engine::Touch& touch) override;
    bool touchMoved(const engine::Touch& touch) override;
    bool touchEnded(const engine::Touch& touch) override;
    bool touchCancelled() override;
    void allToolsPlaced() override;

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

  private:
    engine::Sprite* placed(int number) const;
    // The crank's angle for a finger, in degrees.
    float crankAngle(const engine::Touch& touch) const;
    void turnCrank(const engine::Touch& touch);
    bool letGoOfCrank();
    void moveBeltOn();
    void bulbIsBright();
};
