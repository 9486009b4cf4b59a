#pragma once
// Level 1 as a value: a dark room whose lamp stays off until its circuit is repaired. It has no
// tool tray; its room switch and its board are its pieces.

#include <array>

#include "levels/LevelValue.h"
#include "levels/pieces/CircuitPanel.h"
#include "levels/pieces/RoomSwitch.h"

namespace level1 {

// The board comes last, over the room, with a lamp of its own.
inline constexpr CircuitPanel::Variant kBoard{.layerZ = 0,
                                              .hasLamp = true,
                                              .plugVisible = true,
                                              .plugZ = -10,
                                              .openDuration = 0.6,
                                              .letsGoOnCancel = false};

// The board first: while it is up, it takes every touch.
inline constexpr std::array<PieceMaker, 2> kPieces{&makeCircuitPanel<kBoard>,
                                                   &makePiece<RoomSwitch>};

inline constexpr std::array kSetUp{setup::kRoom, setup::piece(2), setup::piece(1), setup::kInput,
                                   setup::kSqueeze};

}  // namespace level1

// Level 1's overlays while its scene runs (raw, non-owning).
inline setting_panel* L1_setting = nullptr;
inline Hand_Indication* L1_hand = nullptr;
inline StarPopup* L1_star = nullptr;

inline constexpr LevelWiring kLevel1Wiring{
    .settingGlobal = &L1_setting,
    .handGlobal = &L1_hand,
    .starGlobal = &L1_star,
    .room = RoomWiring{
        .characterAt = {816, 276}, .characterMirrored = true, .tablePicture = "L1_Table.png"}};

inline constexpr LevelValue kLevel1{.name = "Level_1",
                                    .card = "Level_1.png",
                                    .wiring = kLevel1Wiring,
                                    .setUp = level1::kSetUp,
                                    .pieces = level1::kPieces};
