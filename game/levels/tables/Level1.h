#pragma once
// Level 1 as a value: a dark room whose lamp stays off until its circuit is repaired. It has no
// tool tray; its room, switch and board are its own.

#include "levels/LevelValue.h"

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

inline constexpr LevelValue kLevel1{
    .name = "Level_1", .card = "Level_1.png", .wiring = kLevel1Wiring};
