#include "levels/Level_3.h"

std::unique_ptr<engine::Scene> Level_3::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(engine::create<Level_3>());
    return scene;
}
