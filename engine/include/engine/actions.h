#pragma once
// Timed behaviour on nodes. Every action is made by a factory below and run with
// Node::runAction. Sequences hand leftover time on within a step, so chains never drift.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"

namespace engine {

class Animation;

class Action {
  public:
    virtual ~Action() = default;
    // A fresh copy, not started.
    virtual ActionPtr clone() const = 0;
    double getDuration() const { return duration_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    // Called once if the action is stopped before it finishes (not when it finishes).
    void setOnStop(std::function<void()> hook) { onStop_ = std::move(hook); }

    // --- driven by the action manager ---
    virtual void start(Node* target);
    // Advances by dt seconds; returns the part of dt left over after the action finished
    // (negative while it still runs).
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    // Stopped before it finished: marks it stopped (composites pass it on) and calls the hook.
    virtual void notifyStopped();
    bool wasStopped() const { return stopped_; }
    Node* getTarget() const { return target_; }

  protected:
    explicit Action(double duration) : duration_(duration) {}
    Node* target_ = nullptr;
    double duration_ = 0.0;
    int tag_ = kInvalidTag;
    bool stopped_ = false;
    std::function<void()> onStop_;
};

// An action whose effect is a function of its progress t in [0, 1].
class IntervalAction : public Action {
  public:
    double step(double dt) override;
    bool isDone() const override { return done_; }
    void start(Node* target) override;
    // Applies progress t (0..1, possibly outside while easing overshoots).
    virtual void update(float t) = 0;
    double getElapsed() const { return elapsed_; }

  protected:
    using Action::Action;
    double elapsed_ = 0.0;
    bool done_ = false;
    bool firstStep_ = true;
};

// --- factories ---
ActionPtr moveTo(double duration, Vec2 position);
ActionPtr moveBy(double duration, Vec2 delta);
ActionPtr scaleTo(double duration, float scale);
ActionPtr scaleTo(double duration, float scaleX, float scaleY);
ActionPtr scaleBy(double duration, float scale);
ActionPtr rotateTo(double duration, float degrees);
ActionPtr rotateBy(double duration, float degrees);
ActionPtr fadeTo(double duration, uint8_t opacity);
ActionPtr fadeIn(double duration);
ActionPtr fadeOut(double duration);
ActionPtr tintTo(double duration, Color3B color);
// height * 4f(1 - f) per jump on top of the linear move.
ActionPtr jumpBy(double duration, Vec2 delta, float height, int jumps);
ActionPtr jumpTo(double duration, Vec2 position, float height, int jumps);
// Toggles visibility `times` times; restores the original visibility at the end.
ActionPtr blink(double duration, int times);
// For ProgressTimer targets: from the current percentage to `percent`.
ActionPtr progressTo(double duration, float percent);
ActionPtr progressFromTo(double duration, float from, float to);
// For Sprite targets: runs the frames of an animation.
ActionPtr animate(std::shared_ptr<Animation> animation);
ActionPtr delayTime(double duration);

// Instant actions.
ActionPtr callFunc(std::function<void()> fn);
ActionPtr removeSelf();
ActionPtr flipX(bool flipped);
ActionPtr flipY(bool flipped);
ActionPtr show();
ActionPtr hide();
ActionPtr toggleVisibility();
ActionPtr place(Vec2 position);

// Composition.
ActionPtr sequence(std::vector<ActionPtr> actions);
ActionPtr spawn(std::vector<ActionPtr> actions);
ActionPtr repeat(ActionPtr action, unsigned times);
ActionPtr repeatForever(ActionPtr action);
// Runs `action` on another node (the sequence's own target is ignored).
ActionPtr targeted(Node* target, ActionPtr action);
ActionPtr speed(ActionPtr action, float rate);

template <class... A>
ActionPtr sequence(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return sequence(std::move(v));
}
template <class... A>
ActionPtr spawn(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return spawn(std::move(v));
}

// Easing wrappers around an interval action.
ActionPtr easeBackIn(ActionPtr action);
ActionPtr easeBackOut(ActionPtr action);
ActionPtr easeBackInOut(ActionPtr action);
ActionPtr easeBounceIn(ActionPtr action);
ActionPtr easeBounceOut(ActionPtr action);
ActionPtr easeElasticOut(ActionPtr action, float period = 0.3f);
ActionPtr easeSineIn(ActionPtr action);
ActionPtr easeSineOut(ActionPtr action);
ActionPtr easeSineInOut(ActionPtr action);
ActionPtr easeIn(ActionPtr action, float rate);
ActionPtr easeOut(ActionPtr action, float rate);
ActionPtr easeInOut(ActionPtr action, float rate);

// The easing curves themselves (progress in, eased progress out), for tests and tools.
namespace easing {
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float elasticOut(float t, float period);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
}  // namespace easing

}  // namespace engine
