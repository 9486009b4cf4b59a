#pragma once
// Drives a scene tree on the headless platform the way a player would: the virtual clock steps
// exactly 1/60 s, points are given in design units and reach the dispatcher as view
// coordinates of the current frame.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "headless/headless_platform.h"

namespace qbtest {

using engine::Vec2;

class Harness {
  public:
    explicit Harness(headless::HeadlessConfig config = {});
    virtual ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    headless::HeadlessPlatform& platform() { return *platform_; }
    engine::Director& director() { return platform_->director(); }

    // --- time ---
    void step(int count = 1) { platform_->step(count); }
    // Rounded to whole steps.
    void advance(double seconds);
    double gameSeconds() const { return platform_->gameSeconds(); }
    // Steps one at a time until `done()` holds; false if `limitSeconds` pass first.
    template <class Done>
    bool stepUntil(Done done, double limitSeconds) {
        const auto limit = std::llround(limitSeconds / engine::kStepSeconds);
        for (long long i = 0; i < limit && !done(); ++i)
            step();
        return done();
    }
    uint64_t steps() const { return platform_->ticks(); }

    // --- a finger, in design units; each event is followed by one step ---
    // Down, one step, up, one step.
    void tap(Vec2 point);
    // Down at the first point, a move to each following one, up at the last.
    void drag(const std::vector<Vec2>& points);
    void touchDown(Vec2 point);
    void touchMove(Vec2 point);
    void touchUp(Vec2 point);
    // The platform takes the finger away (the app leaves the foreground).
    void touchCancel();
    // Pressed and released, then one step. 6 is back.
    void key(int code = 6);

    // --- lifecycle (the attached application's hooks, or the frame loop alone) ---
    void background() { platform_->enterBackground(); }
    void foreground() { platform_->enterForeground(); }

    // --- scenes ---
    // The scene that runs (the incoming one while a fade runs).
    engine::Scene* runningScene();
    // The running scene's first child, if it is a T.
    template <class T>
    T* runningLayer() {
        return dynamic_cast<T*>(runningRoot());
    }
    engine::Node* runningRoot();
    // Replaces the running scene and steps once so it runs.
    void show(std::unique_ptr<engine::Scene> scene);

    // --- what the game did ---
    headless::RecordingHost& host() { return platform_->host(); }
    headless::RecordingAudio& audio() { return platform_->audio(); }
    headless::RecordingTrace& trace() { return platform_->trace(); }
    headless::RecordingLog& log() { return platform_->log(); }
    std::vector<std::string> hostMethods() const { return platform_->host().methods(); }
    std::vector<std::string> sounds() const { return platform_->audio().effectsPlayed(); }
    std::vector<std::string> traceLines() const { return platform_->trace().formatted(); }

    // A PNG of what the screen shows now; false when it could not be drawn or written.
    bool screenshot(const std::string& path) { return platform_->saveScreenshot(path); }

  protected:
    // Destroys the scene tree and the services now (a subclass cleaning up after them).
    void shutDownPlatform() { platform_.reset(); }

  private:
    std::unique_ptr<headless::HeadlessPlatform> platform_;
};

// A game scene made and run inside a harness with a single child layer.
template <class L>
std::unique_ptr<engine::Scene> sceneWith(std::unique_ptr<L> layer) {
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer));
    return scene;
}

}  // namespace qbtest
