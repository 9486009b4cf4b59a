#pragma once
// The game's application object: launch, background, foreground.

#include <memory>

#include "engine/director.h"

class GameApp : public engine::Application {
  public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The native initialisation hook the host calls when it loads the game: logs one line under
// "main" and makes the one GameApp (replacing an earlier one). Returns it.
GameApp* gameNativeInit();
// Destroys the instance (the process is ending, or a test is done).
void gameNativeShutdown();
