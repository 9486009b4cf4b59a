/*
 * Gives the runner kLevel1 and puts the layer in a scene.
 */
#include "levels/Level_1.h"

Level_1::Level_1() : LevelRunner(kLevel1) {}

std::unique_ptr<engine::Scene> Level_1::createScene() {
    return sceneOf<Level_1>();
}
