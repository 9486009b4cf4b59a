#include "levels/Level_2.h"

std::unique_ptr<engine::Scene> Level_2::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(engine::create<Level_2>());
    return scene;
}
