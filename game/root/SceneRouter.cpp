/*
 * Turns a scene id into a newly built scene owned by the caller; `level` counts for SceneId::Level
 * alone.
 */
#include "app/SceneRouter.h"

#include "levels/LevelScenes.h"
#include "runjump/Run_And_Jump.h"
#include "screens/LevelScreen.h"
#include "screens/Main_Screen.h"
#include "screens/loading_add.h"

std::unique_ptr<engine::Scene> makeScene(SceneId id, int level) {
    switch (id) {
        case SceneId::Loading:
            return loading_add::createScene();
        case SceneId::Title:
            return Main_Screen::createScene();
        case SceneId::LevelList:
            return LevelScreen::createScene();
        case SceneId::Level:
            return levelScene(level);
        case SceneId::RunAndJump:
            return Run_And_Jump::createScene();
    }
    // Reached only when `id` holds none of the values listed above.
    return nullptr;
}
