#pragma once
// The run-and-jump scene shown straight in a harness, with its clock read in scene seconds.

#include <cmath>

#include "../levels/level_fixture.h"
#include "engine/scheduler.h"
#include "runjump/Run_And_Jump.h"

class RunFixture : public LevelFixture {
  protected:
    Run_And_Jump* showRun() {
        h.show(Run_And_Jump::createScene());
        // show() has already run the scene's first step.
        sceneStart = h.gameSeconds() - kStep;
        run = h.runningLayer<Run_And_Jump>();
        return run;
    }

    // To scene second t (whole steps; only meaningful while no jump has slowed time).
    void at(double t) {
        const auto steps = std::llround((sceneStart + t - h.gameSeconds()) / kStep);
        if (steps > 0)
            h.step(static_cast<int>(steps));
    }

    float timeScale() { return h.director().getScheduler().getTimeScale(); }
    bool gateOpen() { return h.director().getEventDispatcher().isEnabled(); }

    // A tap in the sky, away from the settings button.
    void tapScreen() { h.tap(kSky); }

    static constexpr engine::Vec2 kSky{512, 600};
    static constexpr double kScrollingStarts = 5.0;

    Run_And_Jump* run = nullptr;
    double sceneStart = 0.0;
};
