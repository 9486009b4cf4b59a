#pragma once
// Level 1's room at night: the wall switch that leaves the lamp dark the first time and opens
// the circuit board, and, once the board is mended, lights the room, opens the book and ends
// the level.

#include <cstdint>

#include "levels/LevelPiece.h"

class CircuitPanel;

class RoomSwitch : public LevelPiece {
  public:
    using LevelPiece::LevelPiece;

    // The room's own objects, over the table and under the board; then the first bubble.
    void build() override;
    bool touchBegan(const engine::Touch& touch) override;

    // Stage marks of the switch.
    static constexpr uint8_t kFirstTapArmed = 254;
    static constexpr uint8_t kSecondTapArmed = 253;

    engine::Sprite* book = nullptr;
    engine::Sprite* roomLamp = nullptr;
    engine::Sprite* nightOverlay = nullptr;
    engine::Sprite* roomSwitch = nullptr;
    engine::Sprite* firstBubble = nullptr;
    engine::Sprite* secondBubble = nullptr;

  private:
    CircuitPanel& board() const;
    void armRoomSwitch(uint8_t stage);
    void firstSwitchTap();
    void secondSwitchTap();
};
