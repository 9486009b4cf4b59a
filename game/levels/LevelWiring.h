#pragma once
// What tells the levels apart in the shared scaffold: their overlay globals, the room with its
// character and table, and the step counter. Each level's own is in its table file (tables/).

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

// The run-and-jump game uses only the overlay part of the scaffold.
inline constexpr LevelWiring kRunAndJumpWiring{.settingGlobal = &RUN_setting,
                                               .starGlobal = &L2_star};
