#pragma once
// A level as one value: what its layer is called, its page on the level list, its wiring (the
// overlay globals, the room, the step counter) and, for a tray level, its tool tray with the
// outlines, pieces and extra pieces it shows. Each level's value has a table file of its own
// (levels/tables/); kLevels (levels/Levels.h) lists them.

#include <string_view>

#include "engine/engine.h"
#include "levels/LevelWiring.h"
#include "levels/ToolTray.h"

// The end of a level whose finale is the hand's stars and then its popup.
struct Finale {
    float starsFor = 0.0f;    // seconds of full-screen stars
    double popupAfter = 0.0;  // seconds from the last move to the level-complete popup
};

struct LevelValue {
    std::string_view name;  // the layer's class, as traces name it
    std::string_view card;  // its page on the level list
    LevelWiring wiring;
    const ToolTrayTable* tray = nullptr;  // none: the level has no tool tray
    Finale finale{};                      // for levels that end with stars, then the popup
};
