/*
 * Resets app state, then the wiring in kLevels and the run's, which has no row there.
 */
#include "levels/Levels.h"

#include "app/GameState.h"
#include "levels/tables/RunAndJump.h"

void resetGameState() {
    resetAppState();
    for (const LevelRow& row : kLevels)
        row.value->wiring.clearGlobals();
    kRunAndJumpWiring.clearGlobals();
}
