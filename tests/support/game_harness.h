#pragma once
// The whole game on the headless platform, started like the host starts it. Every instance
// begins from a fresh process state and leaves none behind.

#include "root/GameApp.h"
#include "support/harness.h"

namespace qbtest {

class GameHarness : public Harness {
  public:
    explicit GameHarness(headless::HeadlessConfig config = {});
    ~GameHarness() override;

    // The native hook, then the launch callback; the loading screen runs after one step.
    void launch();
    GameApp* app() const { return app_; }

  private:
    GameApp* app_ = nullptr;
};

}  // namespace qbtest
