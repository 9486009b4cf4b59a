#pragma once
// What tells the levels apart in the shared scaffold: their overlay globals, the room with its
// character and table, and the step counter. A tray level adds its ToolTrayTable.

#include <optional>
#include <string_view>

#include "app/GameState.h"
#include "engine/math.h"

struct RoomWiring {
    engine::Vec2 characterAt{};  // design units
    bool characterMirrored = false;
    std::string_view tablePicture{};
};

struct LevelWiring {
    setting_panel** settingGlobal = nullptr;
    Hand_Indication** handGlobal = nullptr;  // null: the game has no hand
    StarPopup** starGlobal = nullptr;        // null: the level hands over to another scene
    std::optional<RoomWiring> room{};        // none: the run-and-jump game builds its own world
    std::optional<int> firstStep{};          // none: no step counter
};

inline constexpr RoomWiring kTrayRoom{.characterAt = {541, 280}, .tablePicture = "Table.png"};

inline constexpr LevelWiring kLevel1Wiring{
    .settingGlobal = &L1_setting,
    .handGlobal = &L1_hand,
    .starGlobal = &L1_star,
    .room = RoomWiring{
        .characterAt = {816, 276}, .characterMirrored = true, .tablePicture = "L1_Table.png"}};
inline constexpr LevelWiring kLevel2Wiring{
    .settingGlobal = &L2_setting, .handGlobal = &L2_hand, .room = kTrayRoom, .firstStep = 1};
inline constexpr LevelWiring kLevel3Wiring{.settingGlobal = &L3_setting,
                                           .handGlobal = &L3_hand,
                                           .starGlobal = &L3_star,
                                           .room = kTrayRoom,
                                           .firstStep = 1};
inline constexpr LevelWiring kLevel4Wiring{.settingGlobal = &L4_setting,
                                           .handGlobal = &L4_hand,
                                           .starGlobal = &L4_star,
                                           .room = kTrayRoom,
                                           .firstStep = 1};
inline constexpr LevelWiring kLevel5Wiring{.settingGlobal = &L5_setting,
                                           .handGlobal = &L5_hand,
                                           .starGlobal = &L5_star,
                                           .room = kTrayRoom,
                                           .firstStep = 1};
// The run-and-jump game uses only the overlay part of the scaffold.
inline constexpr LevelWiring kRunAndJumpWiring{.settingGlobal = &RUN_setting,
                                               .starGlobal = &L2_star};
