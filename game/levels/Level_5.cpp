#include "levels/Level_5.h"

std::unique_ptr<engine::Scene> Level_5::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(engine::create<Level_5>());
    return scene;
}
