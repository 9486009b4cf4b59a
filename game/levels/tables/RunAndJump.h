#pragma once
// The run after Level 2: only the overlay part of the scaffold, its own settings panel, no hand,
// and Level 2's popup at its end.

#include "levels/tables/Level2.h"

inline setting_panel* RUN_setting = nullptr;

inline constexpr LevelWiring kRunAndJumpWiring{.settingGlobal = &RUN_setting,
                                               .starGlobal = &L2_star};
