/*
 * Launches the game and carries it through background and foreground. Launch opens the view, fixes
 * the design size, starts the music and runs the loading scene, in that order. Going to the
 * background stops animation and music, and coming back starts both again. The two free functions
 * at the end create and destroy the application object through one shared static owner.
 */
#include "root/GameApp.h"

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "app/SoundSwitch.h"
#include "bridge/AdSdkBridge.h"
#include "engine/engine.h"

namespace {

// The one application object of the process.
std::unique_ptr<GameApp>& instance() {
    // Built on the first call, so it does not depend on the order in which globals are
    // initialised.
    static std::unique_ptr<GameApp> app;
    return app;
}

}  // namespace

void GameApp::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    engine::Application::setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    // A view that is already set is kept.
    if (director->getOpenGLView() == nullptr) {
        director->setOpenGLView(engine::GLView::create("Quenbrook"));
    }
    auto* view = director->getOpenGLView();

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60.0f);

    // Measured in the units of the real frame, not in design units.
    heightY = view->getFrameSize().height;
    engine::log("GameApp", "Tovrin(tempScreenSize Height %f)", static_cast<double>(heightY));

    // Every layout rule of the screens rests on this design size.
    view->setDesignResolutionSize(engine::kDesignWidth, engine::kDesignHeight,
                                  engine::ResolutionPolicy::EXACT_FIT);

    auto& audio = engine::AudioEngine::getInstance();
    audio.playBackgroundMusic("BG_sound.mp3", true);
    audio.setBackgroundMusicVolume(kMusicVolume);

    AdSdkBridge::Show_Banner_Bottom();
    director->runWithScene(makeScene(SceneId::Loading));
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

// The music volume already says whether sound is on, so resuming needs no check.
void GameApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance().resumeBackgroundMusic();
}

GameApp* gameNativeInit() {
    engine::log("main", "gameNativeInit: creating the application");
    // The new object is built before the assignment destroys an earlier one, so for a moment both
    // exist.
    instance() = std::make_unique<GameApp>();
    return instance().get();
}

// Pointers handed out by gameNativeInit dangle after this. Calling it with no instance does
// nothing.
void gameNativeShutdown() {
    instance().reset();
}
