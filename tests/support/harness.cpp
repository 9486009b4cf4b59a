/*
 * Turns a test's gestures into platform events and clock steps. The touch calls convert a design
 * point to view coordinates, inject one event and step once, so the game runs a frame between
 * events; tap and drag are built from them. Scene lookups see through a running fade to the
 * incoming scene.
 */
#include "support/harness.h"

#include <cmath>
#include <cstdlib>

#include "services/sinks.h"

#include "engine/scheduler.h"

namespace qbtest {

namespace {

// QB_TEST_LOG=1 shows the game's log lines while a test runs.
headless::HeadlessConfig withLogShownIfAsked(headless::HeadlessConfig config) {
    // Static because the returned config carries the sink's address out of this function.
    static services::StderrLogSink stderrLog;
    const char* wanted = std::getenv("QB_TEST_LOG");
    if (config.logForward == nullptr && wanted != nullptr && wanted[0] == '1')
        config.logForward = &stderrLog;
    return config;
}

}  // namespace

Harness::Harness(headless::HeadlessConfig config)
    : platform_(
          std::make_unique<headless::HeadlessPlatform>(withLogShownIfAsked(std::move(config)))) {
    director().getScheduler().setTimeScale(1.0f);
}

Harness::~Harness() = default;

// With steps of 1/60 s, 0.5 s gives 30 steps, while 0.005 s is 0.3 of a step and moves nothing.
void Harness::advance(double seconds) {
    step(static_cast<int>(std::llround(seconds / engine::kStepSeconds)));
}

void Harness::touchDown(Vec2 point) {
    platform_->touchDown(platform_->designToView(point));
    step();
}

void Harness::touchMove(Vec2 point) {
    platform_->touchMove(platform_->designToView(point));
    step();
}

void Harness::touchUp(Vec2 point) {
    platform_->touchUp(platform_->designToView(point));
    step();
}

void Harness::touchCancel() {
    platform_->touchCancel({});
    step();
}

void Harness::tap(Vec2 point) {
    touchDown(point);
    touchUp(point);
}

// The last point gets a move before its up, so n points take n + 1 steps; a single point is just a
// tap.
void Harness::drag(const std::vector<Vec2>& points) {
    if (points.empty())
        return;
    touchDown(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        touchMove(points[i]);
    touchUp(points.back());
}

// Both events arrive before the same step, so no frame runs with the key held.
void Harness::key(int code) {
    platform_->keyDown(code);
    platform_->keyUp(code);
    step();
}

engine::Scene* Harness::runningScene() {
    engine::Scene* scene = director().getRunningScene();
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene);
        fade != nullptr && fade->getInScene() != nullptr)
        return fade->getInScene();
    return scene;
}

engine::Node* Harness::runningRoot() {
    engine::Scene* scene = runningScene();
    if (scene == nullptr || scene->getChildren().empty())
        return nullptr;
    return scene->getChildren().front().get();
}

void Harness::show(std::unique_ptr<engine::Scene> scene) {
    if (director().getRunningScene() == nullptr) {
        director().runWithScene(std::move(scene));
    } else {
        director().replaceScene(std::move(scene));
    }
    step();
}

}  // namespace qbtest
