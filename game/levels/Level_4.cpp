/*
 * Hands the kLevel4 table to LevelRunner, which the scene is built around.
 */
#include "levels/Level_4.h"

#include "levels/tables/Level4.h"

Level_4::Level_4() : LevelRunner(kLevel4) {}

std::unique_ptr<engine::Scene> Level_4::createScene() {
    return sceneOf<Level_4>();
}
