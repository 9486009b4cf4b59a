#pragma once
// A level as one value: what its layer is called, its page on the level list, its wiring (the
// overlay globals, the room, the step counter) and, for a tray level, its tool tray with the
// outlines, pieces and extra pieces it shows. Each level's value has a table file of its own
// (levels/tables/); kLevels (levels/Levels.h) lists them.

#include <string_view>

#include "engine/engine.h"
#include "levels/LevelWiring.h"
#include "levels/ToolTray.h"

struct LevelValue {
    std::string_view name;  // the layer's class, as traces name it
    std::string_view card;  // its page on the level list
    LevelWiring wiring;
    const ToolTrayTable* tray = nullptr;  // none: the level has no tool tray
};
