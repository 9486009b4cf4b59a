#pragma once
// The 25 pieces of the game's title, shared by the loading screen and the title screen.

#include <array>

#include "engine/engine.h"

using TitleLetters = std::array<engine::Sprite*, 25>;  // letter n at index n - 1

// "MS_TL_1.png" ... "MS_TL_25.png" on `titleLayer`, each at its design point and scaled by the
// average ratio.
TitleLetters addTitleLetters(engine::Node& titleLayer);
