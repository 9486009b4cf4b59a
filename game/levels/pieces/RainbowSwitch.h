#pragma once
// A light switch that shows once every tool stands on the table; a tap lights a beam, the
// beam's disc throws a rainbow, stars fall and the level is complete.

#include "levels/LevelPiece.h"

class RainbowSwitch : public LevelPiece {
  public:
    using LevelPiece::LevelPiece;
    void build() override;
    bool touchBegan(const engine::Touch& touch) override;
    void allToolsPlaced() override;

    engine::Sprite* lightSwitch = nullptr;
    engine::Sprite* lightBeam = nullptr;
    engine::Sprite* rainbow = nullptr;
};
