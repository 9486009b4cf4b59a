/*
 * Hands the kLevel5 table to LevelRunner, which the scene is built around.
 */
#include "levels/Level_5.h"

#include "levels/tables/Level5.h"

Level_5::Level_5() : LevelRunner(kLevel5) {}

std::unique_ptr<engine::Scene> Level_5::createScene() {
    return sceneOf<Level_5>();
}
