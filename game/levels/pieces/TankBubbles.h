#pragma once
// The tank's two bubble effects, stopped until the last tool is in; then they bubble over and
// the level's finale plays.

#include "levels/LevelPiece.h"

class TankBubbles : public LevelPiece {
  public:
    using LevelPiece::LevelPiece;
    void build() override;
    void allToolsPlaced() override;

    engine::ParticleSystem* bubbles = nullptr;
    engine::ParticleSystem* beakerBubbles = nullptr;

  private:
    engine::ParticleSystem* addStoppedEffect(const char* plist, engine::Vec2 designAt);
};
