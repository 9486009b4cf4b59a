#pragma once
// Level 2's car on the table: its fourteen parts, hidden until placed (the tray's placed items);
// closing the board lights its battery box and turns its fans, and once the board is gone the
// car drives off (the level is complete).

#include "levels/BottleCar.h"
#include "levels/LevelPiece.h"

class CarOnTable : public LevelPiece {
  public:
    using LevelPiece::LevelPiece;

    void build() override;
    // Both fans turn for as long as the scene lives.
    void fanAnimation();

    engine::Layer* carLayer = nullptr;
    // carParts[n - 1] is car part n (and the tray's placedItems[n] the same sprite).
    CarParts carParts{};

  private:
    void boardSwitchEffect();
};
