#pragma once
// What tells the levels apart in the shared scaffold: their overlay globals, the room with its
// character and table, and the step counter. Each level's own is in its table file (tables/),
// which also defines its three overlay globals.

#include <optional>
#include <string_view>

#include "engine/math.h"

class setting_panel;
class Hand_Indication;
class StarPopup;

struct RoomWiring {
    engine::Vec2 characterAt{};  // design units
    bool characterMirrored = false;
    std::string_view tablePicture{};
    // Something standing on the table (at averageRatio); none when empty.
    std::string_view tableObject{};
    engine::Vec2 tableObjectAt{};  // design units
};

struct LevelWiring {
    setting_panel** settingGlobal = nullptr;
    Hand_Indication** handGlobal = nullptr;  // null: the game has no hand
    StarPopup** starGlobal = nullptr;        // null: the level hands over to another scene
    std::optional<RoomWiring> room{};        // none: the run-and-jump game builds its own world
    std::optional<int> firstStep{};          // none: no step counter

    // Back to null, as at the start of the process.
    void clearGlobals() const {
        *settingGlobal = nullptr;
        if (handGlobal != nullptr)
            *handGlobal = nullptr;
        if (starGlobal != nullptr)
            *starGlobal = nullptr;
    }
};

inline constexpr RoomWiring kTrayRoom{.characterAt = {541, 280}, .tablePicture = "Table.png"};
