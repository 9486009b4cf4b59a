/*
 * Hands the kLevel3 table to LevelRunner, which the scene is built around.
 */
#include "levels/Level_3.h"

#include "levels/tables/Level3.h"

Level_3::Level_3() : LevelRunner(kLevel3) {}

std::unique_ptr<engine::Scene> Level_3::createScene() {
    return sceneOf<Level_3>();
}
