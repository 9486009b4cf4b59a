#include "levels/LevelScenes.h"

#include "levels/Level_1.h"
#include "levels/Level_2.h"
#include "levels/Level_3.h"
#include "levels/Level_4.h"
#include "levels/Level_5.h"

std::unique_ptr<engine::Scene> levelScene(int level) {
    switch (level) {
        case 1:
            return Level_1::createScene();
        case 2:
            return Level_2::createScene();
        case 3:
            return Level_3::createScene();
        case 4:
            return Level_4::createScene();
        case 5:
            return Level_5::createScene();
        default:
            return nullptr;
    }
}
