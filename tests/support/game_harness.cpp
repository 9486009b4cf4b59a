/*
 * Resets the game state on both sides of a run; teardown detaches the app, shuts the game down,
 * then destroys the platform before the last reset.
 */
#include "support/game_harness.h"

#include "app/GameState.h"
#include "levels/Levels.h"

namespace qbtest {

GameHarness::GameHarness(headless::HeadlessConfig config) : Harness(std::move(config)) {
    resetGameState();
}

GameHarness::~GameHarness() {
    platform().attach(nullptr);
    gameNativeShutdown();
    shutDownPlatform();
    resetGameState();
}

void GameHarness::launch() {
    app_ = gameNativeInit();
    platform().attach(app_);
    app_->initGLContextAttrs();
    app_->applicationDidFinishLaunching();
}

}  // namespace qbtest
