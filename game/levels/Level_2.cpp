/*
 * Gives the runner kLevel2 and ends the level with a 0.3-second fade into the run-and-jump scene.
 */
#include "levels/Level_2.h"

#include "app/SceneRouter.h"

Level_2::Level_2() : LevelRunner(kLevel2) {}

std::unique_ptr<engine::Scene> Level_2::createScene() {
    return sceneOf<Level_2>();
}

void Level_2::levelComplate() {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.3, makeScene(SceneId::RunAndJump)));
}
