#pragma once
// Level 1 played by a finger from its start to its popup: the room switch, the seven wires
// terminal to terminal, the board switch, the room switch again.

#include <functional>

#include "journey_points.h"

namespace level1 {

inline constexpr engine::Vec2 kRoomSwitch{290, 224};

// Up to the room switch's second tap, which brings the popup 1.3 s later. `atTheBoard` runs
// once the board is up, before the first wire.
inline void toTheLastTap(qbtest::Harness& h, const std::function<void()>& atTheBoard = {}) {
    h.advance(4.0);
    h.tap(kRoomSwitch);
    h.advance(4.5);
    if (atTheBoard)
        atTheBoard();
    journey::wireTheBoard(h);
    h.tap(journey::kBoardSwitch);
    h.advance(2.2);
    h.tap(kRoomSwitch);
}

inline void playByTouch(qbtest::Harness& h, const std::function<void()>& atTheBoard = {}) {
    toTheLastTap(h, atTheBoard);
    h.advance(2.5);
}

}  // namespace level1
