/*
 * Makes a fresh scene through the level's row, or null when the number has no row.
 */
#include "levels/LevelScenes.h"

#include "levels/Levels.h"

std::unique_ptr<engine::Scene> levelScene(int level) {
    const LevelRow* row = levelRow(level);
    return row != nullptr ? row->createScene() : nullptr;
}
