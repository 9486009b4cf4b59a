#pragma once
// Where a finger finds the screens' buttons on the way through the game (design units), and the
// circuit board's wiring as a finger does it.

#include <array>

#include "support/harness.h"

namespace journey {
inline constexpr engine::Vec2 kPlay{275, 181};
inline constexpr engine::Vec2 kRightArrow{914, 384};
inline constexpr engine::Vec2 kCentrePage{512, 384};
inline constexpr engine::Vec2 kSettings{969, 698};
inline constexpr engine::Vec2 kLeaveUnfolded{969, 510};
inline constexpr engine::Vec2 kExitYes{812, 544};
inline constexpr engine::Vec2 kExitNo{812, 384};
inline constexpr engine::Vec2 kPopupLevelList{320, 175};
inline constexpr engine::Vec2 kPopupReplay{515, 175};
// The tray levels: the item popup, the tray's slot on either side, and where tool 1 is as it
// rides in halfway.
inline constexpr engine::Vec2 kItemPopup{512, 384};
inline constexpr engine::Vec2 kLeftSlot{223, 504};
inline constexpr engine::Vec2 kRightSlot{801, 504};
inline constexpr engine::Vec2 kToolHalfwayIn{43, 504};
// The circuit board of levels 1 and 2: each wire's two terminals, and its switch.
inline constexpr std::array<engine::Vec2, 7> kWireStarts{
    {{199, 600}, {610, 605}, {534, 509}, {708, 438}, {535, 342}, {634, 236}, {475, 179}}};
inline constexpr std::array<engine::Vec2, 7> kWireEnds{
    {{412, 606}, {476, 509}, {687, 437}, {476, 343}, {633, 283}, {535, 179}, {349, 150}}};
inline constexpr engine::Vec2 kBoardSwitch{290, 110};

inline constexpr engine::Vec2 midway(engine::Vec2 a, engine::Vec2 b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Each wire dragged from its start terminal through the middle to its end, once the hint has
// moved on.
inline void wireTheBoard(qbtest::Harness& h) {
    for (size_t k = 0; k < kWireStarts.size(); ++k) {
        h.drag({kWireStarts[k], midway(kWireStarts[k], kWireEnds[k]), kWireEnds[k]});
        h.advance(0.6);
    }
}
}  // namespace journey
