#include "levels/Level_4.h"

std::unique_ptr<engine::Scene> Level_4::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(engine::create<Level_4>());
    return scene;
}
