/*
 * Changes nodes over time. A factory builds an action, start binds it to a node and captures its
 * starting values, and step then feeds it seconds. step returns -1 while more time is needed,
 * otherwise the unused part of dt, which Sequence and Repeat pass on within the same step.
 * IntervalAction turns elapsed time into a progress that ends at exactly 1 and gives it to update,
 * and Ease bends that progress first. A stop travels inward through the containers to the children
 * still running. start has to come before step, since update uses the target without checking it.
 */
#include "engine/actions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/animation.h"
#include "engine/sprite.h"
#include "engine/widgets.h"

namespace engine {

namespace {

// Steps of 1/60 s summed in doubles land a hair short of round durations.
constexpr double kTimeSlack = 1e-9;

// Rounds and clamps because eased progress can pass 1. From 100 to 250 at t = 1.1 the value is
// 265, held at 255; a bare cast to a byte would wrap it to 9.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    const float v =
        static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Leaf actions copy themselves; the copy starts afresh and carries no stop hook.
template <class Derived, class Base>
class Leaf : public Base {
  public:
    using Base::Base;
    // The cast to Derived makes the copy a full object of the final class, with all its
    // parameters.
    ActionPtr clone() const override {
        auto copy = std::make_unique<Derived>(static_cast<const Derived&>(*this));
        copy->resetCopy();
        return copy;
    }
    // Other run state, such as done_ and elapsed_, stays as copied until start resets it, so a
    // copy of a half-run action must be started before it is stepped.
    void resetCopy() {
        this->target_ = nullptr;
        this->onStop_ = nullptr;
        this->stopped_ = false;
    }
};

// --- instant actions ---

class InstantAction : public Action {
  public:
    // Duration 0 adds nothing to the total of a sequence that contains it.
    InstantAction() : Action(0.0) {}
    void start(Node* target) override {
        Action::start(target);
        done_ = false;
    }
    double step(double dt) override {
        if (!done_) {
            // Set before execute, so a nested step during the work can't run it a second time.
            done_ = true;
            execute();
        }
        // Hands back the whole dt, so the next action of a sequence runs in the same step.
        return dt;
    }
    bool isDone() const override { return done_; }

  protected:
    virtual void execute() = 0;
    bool done_ = false;
};

class CallFunc final : public Leaf<CallFunc, InstantAction> {
  public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void execute() override {
        // Calling an empty std::function would throw.
        if (fn_)
            fn_();
    }

  private:
    std::function<void()> fn_;
};

class RemoveSelf final : public Leaf<RemoveSelf, InstantAction> {
  public:
    void execute() override {
        if (target_ != nullptr)
            target_->removeFromParent();
    }
};

class Flip final : public Leaf<Flip, InstantAction> {
  public:
    Flip(bool horizontal, bool flipped) : horizontal_(horizontal), flipped_(flipped) {}
    void execute() override {
        // On a node that isn't a Sprite the action finishes without doing anything.
        auto* sprite = dynamic_cast<Sprite*>(target_);
        if (sprite == nullptr)
            return;
        if (horizontal_)
            sprite->setFlippedX(flipped_);
        else
            sprite->setFlippedY(flipped_);
    }

  private:
    bool horizontal_;
    bool flipped_;
};

class SetVisible final : public Leaf<SetVisible, InstantAction> {
  public:
    enum class Mode { SHOW, HIDE, TOGGLE };
    explicit SetVisible(Mode mode) : mode_(mode) {}
    void execute() override {
        if (target_ == nullptr)
            return;
        // Reads the visibility when the action runs, not when it is built.
        if (mode_ == Mode::TOGGLE)
            target_->setVisible(!target_->isVisible());
        else
            target_->setVisible(mode_ == Mode::SHOW);
    }

  private:
    Mode mode_;
};

class Place final : public Leaf<Place, InstantAction> {
  public:
    explicit Place(Vec2 p) : p_(p) {}
    void execute() override {
        if (target_ != nullptr)
            target_->setPosition(p_);
    }

  private:
    Vec2 p_;
};

// --- interval actions ---

// What a "to" or "by" action changes on its node, and how two values blend.
struct PositionOf {
    using Value = Vec2;
    static Value get(const Node& n) { return n.getPosition(); }
    static void set(Node& n, Value v) { n.setPosition(v); }
    // Works for t outside 0..1 too, which lets the back and elastic curves overshoot the end
    // point.
    static Value mix(Value a, Value b, float t) { return a + (b - a) * t; }
};

struct ScaleOf {
    using Value = Vec2;
    static Value get(const Node& n) { return {n.getScaleX(), n.getScaleY()}; }
    static void set(Node& n, Value v) { n.setScale(v.x, v.y); }
    static Value mix(Value a, Value b, float t) { return a + (b - a) * t; }
};

// Angles in degrees. From 350 to 10 the plain difference is -340 and its remainder is 20, so the
// node turns forward through 360 towards 370; ChangeTo then writes exactly 10 at the end.
struct RotationOf {
    using Value = float;
    static Value get(const Node& n) { return n.getRotation(); }
    static void set(Node& n, Value v) { n.setRotation(v); }
    // The short way round.
    static Value mix(Value a, Value b, float t) { return a + std::remainder(b - a, 360.0f) * t; }
};

struct OpacityOf {
    using Value = uint8_t;
    static Value get(const Node& n) { return n.getOpacity(); }
    static void set(Node& n, Value v) { n.setOpacity(v); }
    // Progress below 0, as backIn gives early on, holds the starting opacity. Progress above 1
    // passes through and is limited by the byte clamp in lerpByte.
    static Value mix(Value a, Value b, float t) { return lerpByte(a, b, std::max(t, 0.0f)); }
};

struct ColorOf {
    using Value = Color3B;
    static Value get(const Node& n) { return n.getColor(); }
    static void set(Node& n, Value v) { n.setColor(v); }
    static Value mix(Value a, Value b, float t) {
        // Negative progress holds the starting colour, as with opacity.
        const float u = std::max(t, 0.0f);
        return {lerpByte(a.r, b.r, u), lerpByte(a.g, b.g, u), lerpByte(a.b, b.b, u)};
    }
};

// From the value at the start to an end value, which it reaches exactly.
template <class P>
class ChangeTo final : public Leaf<ChangeTo<P>, IntervalAction> {
  public:
    using Value = typename P::Value;
    // Turns the value at the start into the end value; none means the argument itself.
    using End = Value (*)(Value from, Value arg);
    // End is a plain function pointer, so a lambda passed here can't capture anything.
    ChangeTo(double d, Value arg, End end = nullptr)
        : Leaf<ChangeTo, IntervalAction>(d), arg_(arg), end_(end) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        // Read at start rather than at construction, so a later step of a sequence begins where
        // the earlier ones left the node. The target must not be null.
        from_ = P::get(*target);
        to_ = end_ != nullptr ? end_(from_, arg_) : arg_;
    }
    void update(float t) override {
        // At exactly 1 the end value is written without blending, so no rounding error or
        // unwrapped angle is left behind.
        P::set(*this->target_, t == 1.0f ? to_ : P::mix(from_, to_, t));
    }

  private:
    Value arg_;
    End end_;
    Value from_{}, to_{};
};

// Adds `by` over its run, relative to the value at its own start.
template <class P>
class ChangeBy final : public Leaf<ChangeBy<P>, IntervalAction> {
  public:
    using Value = typename P::Value;
    ChangeBy(double d, Value by) : Leaf<ChangeBy, IntervalAction>(d), by_(by) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        start_ = previous_ = P::get(*target);
    }
    // Example with by_ 100 from 0: at t = 0.5 the node is set to 50. If another action then moves
    // it to 60, the next update raises start_ to 10 and the run ends at 110, keeping both moves.
    void update(float t) override {
        // Changes made meanwhile by others shift the path, so relative actions add up.
        start_ += P::get(*this->target_) - previous_;
        previous_ = t == 1.0f ? start_ + by_ : start_ + by_ * t;
        // The next update compares the node's value with previous_, so a setter that stored
        // something else would count as a change made by others.
        P::set(*this->target_, previous_);
    }

  private:
    Value by_;
    Value start_{}, previous_{};
};

// Moves along a straight line with parabolic hops on top. With absolute set, delta_ holds a
// destination instead of a distance.
class JumpBy final : public Leaf<JumpBy, IntervalAction> {
  public:
    JumpBy(double d, Vec2 delta, float height, int jumps, bool absolute)
        : Leaf(d),
          delta_(delta),
          height_(height),
          jumps_(std::max(jumps, 0)),
          absolute_(absolute) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        start_ = previous_ = target->getPosition();
        if (absolute_) {
            to_ = delta_;
            // The distance to a destination depends on where the node is now, so it can only be
            // worked out here.
            deltaNow_ = delta_ - start_;
        } else {
            deltaNow_ = delta_;
        }
    }
    void update(float t) override {
        start_ += target_->getPosition() - previous_;
        // f is the progress within the current hop. With 2 jumps at t = 0.75 the product is 1.5,
        // so f is 0.5, the middle of the second hop.
        const float f = std::fmod(t * static_cast<float>(jumps_), 1.0f);
        // f * (1 - f) peaks at 0.25, so the factor 4 makes the top of each hop exactly height_.
        // With 0 jumps f stays 0 and there is no lift.
        const float lift = height_ * 4.0f * f * (1.0f - f);
        previous_ = start_ + Vec2{deltaNow_.x * t, deltaNow_.y * t + lift};
        // Drops any lift left by rounding, so the node lands exactly on the end point.
        if (t == 1.0f)
            previous_ = start_ + deltaNow_;
        target_->setPosition(previous_);
    }

  private:
    Vec2 delta_;
    float height_;
    int jumps_;
    bool absolute_;
    Vec2 to_, deltaNow_, start_, previous_;
};

class Blink final : public Leaf<Blink, IntervalAction> {
  public:
    Blink(double d, int times) : Leaf(d), times_(std::max(times, 0)) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        original_ = target->isVisible();
    }
    void update(float t) override {
        // Puts back the visibility found at start, which may have been hidden. Testing times_ here
        // also keeps the division below from dividing by zero.
        if (t >= 1.0f || times_ == 0) {
            target_->setVisible(original_);
            return;
        }
        // Each blink takes one slice, hidden in its first half and shown in its second. With 2
        // blinks a slice is 0.5, so the node is hidden up to t = 0.25, shown until 0.5, then
        // hidden again.
        const float slice = 1.0f / static_cast<float>(times_);
        const float m = std::fmod(std::max(t, 0.0f), slice);
        target_->setVisible(m > slice / 2.0f);
    }
    void notifyStopped() override {
        // A stop may fall in a hidden half, so the visibility is restored, before the base class
        // runs the stop hook. The target is null if the action was never started.
        if (target_ != nullptr)
            target_->setVisible(original_);
        IntervalAction::notifyStopped();
    }

  private:
    int times_;
    bool original_ = true;
};

class ProgressFromTo final : public Leaf<ProgressFromTo, IntervalAction> {
  public:
    ProgressFromTo(double d, bool fromCurrent, float from, float to)
        : Leaf(d), fromCurrent_(fromCurrent), from_(from), to_(to) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        // Null for a node that isn't a ProgressTimer; the action then only lets its time pass.
        bar_ = dynamic_cast<ProgressTimer*>(target);
        if (fromCurrent_ && bar_ != nullptr)
            start_ = bar_->getPercentage();
        else
            start_ = from_;
    }
    void update(float t) override {
        // The end percentage is written as given, free of blending error.
        if (bar_ != nullptr)
            bar_->setPercentage(t == 1.0f ? to_ : start_ + (to_ - start_) * t);
    }

  private:
    bool fromCurrent_;
    float from_, to_;
    float start_ = 0;
    ProgressTimer* bar_ = nullptr;
};

class Animate final : public Leaf<Animate, IntervalAction> {
  public:
    // The base class is initialised first, so the duration is read before the pointer is moved
    // into animation_. A null animation gives duration 0.
    explicit Animate(std::shared_ptr<Animation> a)
        : Leaf(a != nullptr ? a->getDuration() : 0.0), animation_(std::move(a)) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        sprite_ = dynamic_cast<Sprite*>(target);
        // No frame has index -1, so the first update always sets a picture, also when the action
        // is started again.
        shown_ = -1;
        if (sprite_ != nullptr) {
            // Both are kept because a sprite made from a texture may have no file name to restore
            // by.
            originalFile_ = sprite_->getFileName();
            originalTexture_ = sprite_->getTexture();
        }
    }
    void update(float t) override {
        if (sprite_ == nullptr || animation_ == nullptr)
            return;
        const auto& frames = animation_->getFrames();
        if (frames.empty())
            return;
        // Without the restore flag the last frame stays on the sprite.
        if (t >= 1.0f && animation_->getRestoreOriginalFrame()) {
            if (!originalFile_.empty())
                sprite_->setTexture(originalFile_);
            else
                sprite_->setTexture(originalTexture_);
            return;
        }
        // Frames over all loops, with 0 loops counted as one. 4 frames in 2 loops make 8, so t =
        // 0.5 gives position 4, which is frame 0 of the second loop.
        const uint64_t total = frames.size() * std::max(animation_->getLoops(), 1u);
        const double pos =
            std::clamp(static_cast<double>(t), 0.0, 1.0) * static_cast<double>(total);
        // The small addend lets a position that rounding left just under a frame boundary, such as
        // 2.99995, count as frame 3. The min keeps t = 1 on the last frame, since the position
        // then equals total.
        const uint64_t index = std::min<uint64_t>(total - 1, static_cast<uint64_t>(pos + 1e-4));
        const int frame = static_cast<int>(index % frames.size());
        // Several steps usually fall on one frame; the texture is set only when the frame changes.
        if (frame == shown_)
            return;
        shown_ = frame;
        sprite_->setTexture(frames[static_cast<size_t>(frame)]);
    }

  private:
    std::shared_ptr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    int shown_ = -1;
    std::string originalFile_;
    std::shared_ptr<Texture> originalTexture_;
};

class DelayTime final : public Leaf<DelayTime, IntervalAction> {
  public:
    explicit DelayTime(double d) : Leaf(d) {}
    // Nothing to change: IntervalAction::step does the waiting and returns the leftover time.
    void update(float) override {}
};

// --- composition ---

std::vector<ActionPtr> cloneAll(const std::vector<ActionPtr>& actions) {
    std::vector<ActionPtr> out;
    out.reserve(actions.size());
    // Copies are deep, so the clone and the original share no child or run state. A null entry
    // would crash here; sequence and spawn filter those out beforehand.
    for (const auto& a : actions)
        out.push_back(a->clone());
    return out;
}

double sumDurations(const std::vector<ActionPtr>& actions) {
    double d = 0.0;
    for (const auto& a : actions)
        d += a->getDuration();
    return d;
}

double maxDuration(const std::vector<ActionPtr>& actions) {
    double d = 0.0;
    for (const auto& a : actions)
        d = std::max(d, a->getDuration());
    return d;
}

class Sequence final : public Action {
  public:
    // The base class is initialised before the member, so the durations are summed while the list
    // is still filled.
    explicit Sequence(std::vector<ActionPtr> actions)
        : Action(sumDurations(actions)), actions_(std::move(actions)) {}
    ActionPtr clone() const override { return std::make_unique<Sequence>(cloneAll(actions_)); }
    void start(Node* target) override {
        Action::start(target);
        index_ = 0;
        current_ = false;
        done_ = false;
    }
    // Leftover time flows on: with dt 0.5 and a child that needs 0.2 more, the child returns 0.3
    // and the next one starts and receives 0.3 in the same step. No time is lost at the joints.
    double step(double dt) override {
        if (done_)
            return dt;
        double left = dt;
        while (index_ < actions_.size()) {
            Action& a = *actions_[index_];
            // A child starts only when its turn comes, so it captures values as the earlier
            // children left them. current_ keeps it from starting again on later steps.
            if (!current_) {
                a.start(target_);
                current_ = true;
            }
            const double r = a.step(left);
            // A child's callback can stop this very sequence, so stopped_ is checked before moving
            // on; otherwise the next child would still start.
            if (stopped_ || r < 0.0)
                return -1.0;
            left = r;
            ++index_;
            current_ = false;
        }
        // An empty sequence gets here on its first step and returns all of dt.
        done_ = true;
        return left;
    }
    bool isDone() const override { return done_; }
    void notifyStopped() override {
        // Only a child that has started and not finished hears of the stop; those not yet reached
        // have nothing to undo.
        if (current_ && index_ < actions_.size())
            actions_[index_]->notifyStopped();
        Action::notifyStopped();
    }

  private:
    std::vector<ActionPtr> actions_;
    size_t index_ = 0;
    bool current_ = false;
    bool done_ = false;
};

// Runs its children side by side, and lasts as long as the longest.
class Spawn final : public Action {
  public:
    explicit Spawn(std::vector<ActionPtr> actions)
        : Action(maxDuration(actions)), actions_(std::move(actions)) {}
    ActionPtr clone() const override { return std::make_unique<Spawn>(cloneAll(actions_)); }
    void start(Node* target) override {
        Action::start(target);
        done_ = false;
        for (auto& a : actions_)
            a->start(target);
    }
    double step(double dt) override {
        if (done_)
            return dt;
        bool all = true;
        double left = dt;
        for (auto& a : actions_) {
            // A child that finished in an earlier step is skipped, so its leftover can't affect
            // the result.
            if (a->isDone())
                continue;
            const double r = a->step(dt);
            // Checked after each child, since any of them may stop the whole group; the remaining
            // children are then not stepped.
            if (stopped_)
                return -1.0;
            if (r < 0.0)
                all = false;
            else
                left = std::min(left, r);
        }
        if (!all)
            return -1.0;
        done_ = true;
        return left;
    }
    bool isDone() const override { return done_; }
    void notifyStopped() override {
        for (auto& a : actions_) {
            // Finished children have already ended on their own and are not told of the stop.
            if (!a->isDone())
                a->notifyStopped();
        }
        Action::notifyStopped();
    }

  private:
    std::vector<ActionPtr> actions_;
    bool done_ = false;
};

class Repeat final : public Action {
  public:
    // An endless repeat reports the length of one round, as it has no total. The base reads the
    // body's duration before the body is moved.
    Repeat(ActionPtr body, unsigned times, bool forever)
        : Action(forever ? body->getDuration() : body->getDuration() * times),
          body_(std::move(body)),
          times_(times),
          forever_(forever) {}
    ActionPtr clone() const override {
        return std::make_unique<Repeat>(body_->clone(), times_, forever_);
    }
    void start(Node* target) override {
        Action::start(target);
        count_ = 0;
        // Zero rounds means done at once, and the body is never started.
        done_ = !forever_ && times_ == 0;
        if (!done_)
            body_->start(target);
    }
    double step(double dt) override {
        if (done_)
            return dt;
        double left = dt;
        // One step can cover several rounds. With a fresh body of 0.2 s and dt 0.5, the first
        // round leaves 0.3 and the second 0.1, and the third takes that and returns -1.
        for (;;) {
            const double r = body_->step(left);
            if (stopped_ || r < 0.0)
                return -1.0;
            ++count_;
            if (!forever_ && count_ >= times_) {
                done_ = true;
                return r;
            }
            // A body that takes no time runs once per step, never in a busy loop.
            const bool tookNoTime = body_->getDuration() <= kTimeSlack || r >= left;
            // Restarted even when the loop is about to leave, so the next step finds a body ready
            // to run.
            body_->start(target_);
            if (tookNoTime)
                return -1.0;
            left = r;
        }
    }
    bool isDone() const override { return done_; }
    void notifyStopped() override {
        // After the last round the body has ended by itself, so no stop is passed on.
        if (!done_)
            body_->notifyStopped();
        Action::notifyStopped();
    }

  private:
    ActionPtr body_;
    unsigned times_;
    bool forever_;
    unsigned count_ = 0;
    bool done_ = false;
};

// Runs one inner action; a stop passes on to it while it runs.
class Wrapper : public Action {
  public:
    bool isDone() const override { return inner_->isDone(); }
    void notifyStopped() override {
        if (!inner_->isDone())
            inner_->notifyStopped();
        Action::notifyStopped();
    }

  protected:
    explicit Wrapper(ActionPtr inner) : Action(inner->getDuration()), inner_(std::move(inner)) {}
    ActionPtr inner_;
};

class Speed final : public Wrapper {
  public:
    // 3 s at rate 2 last 1.5 s for whoever contains this action. A rate of 0 or less keeps the
    // inner duration, which avoids a division by zero.
    Speed(ActionPtr inner, float rate) : Wrapper(std::move(inner)), rate_(rate) {
        if (rate > 0.0f)
            duration_ /= rate;
    }
    ActionPtr clone() const override { return std::make_unique<Speed>(inner_->clone(), rate_); }
    void start(Node* target) override {
        Action::start(target);
        inner_->start(target);
    }
    double step(double dt) override {
        // Time is scaled on the way in and the leftover scaled back on the way out. At rate 2 a dt
        // of 0.5 gives the inner action 1.0; if it needs 0.6, the 0.4 left over becomes 0.2
        // outside.
        const double r = inner_->step(dt * rate_);
        // At rate 0 the inner action receives no time, so one with a real duration never ends. The
        // leftover can't be divided by such a rate.
        if (r < 0.0 || rate_ <= 0.0f)
            return r < 0.0 ? -1.0 : r;
        return r / rate_;
    }

  private:
    float rate_;
};

class Targeted final : public Wrapper {
  public:
    // other_ is not owned and clones share it, so that node has to outlive the runs of this action
    // and its copies.
    Targeted(Node* other, ActionPtr inner) : Wrapper(std::move(inner)), other_(other) {}
    ActionPtr clone() const override { return std::make_unique<Targeted>(other_, inner_->clone()); }
    void start(Node* target) override {
        Action::start(target);
        // The inner action works on other_, while target_ stays the node that runs this wrapper.
        inner_->start(other_);
    }
    double step(double dt) override { return inner_->step(dt); }

  private:
    Node* other_;
};

using Curve = float (*)(float t, float param);

// Eases an interval action by feeding it a bent progress; other actions run as they are.
class Ease final : public IntervalAction {
  public:
    // interval_ points into the object held by inner_, so inner_ has to be declared, and thus
    // initialised, before it.
    Ease(ActionPtr inner, Curve curve, float param)
        : IntervalAction(inner->getDuration()),
          inner_(std::move(inner)),
          interval_(dynamic_cast<IntervalAction*>(inner_.get())),
          curve_(curve),
          param_(param) {}
    ActionPtr clone() const override {
        return std::make_unique<Ease>(inner_->clone(), curve_, param_);
    }
    void start(Node* target) override {
        IntervalAction::start(target);
        // The inner action must capture its start values too. For an interval action only its
        // update is used afterwards; the time is counted here.
        inner_->start(target);
    }
    double step(double dt) override {
        // Containers such as Sequence aren't interval actions and have no progress to bend, so
        // they are stepped directly and done_ follows theirs.
        if (interval_ == nullptr) {
            const double r = inner_->step(dt);
            done_ = inner_->isDone();
            return r;
        }
        return IntervalAction::step(dt);
    }
    void update(float t) override {
        // The curve isn't asked at the end, so the inner action gets exactly 1 and takes its exact
        // end value, whatever rounding the curve has.
        if (interval_ != nullptr)
            interval_->update(t >= 1.0f ? 1.0f : curve_(t, param_));
    }
    void notifyStopped() override {
        // Passed on so that an eased Blink, for example, can restore the visibility.
        inner_->notifyStopped();
        IntervalAction::notifyStopped();
    }

  private:
    ActionPtr inner_;
    IntervalAction* interval_;
    Curve curve_;
    float param_;
};

ActionPtr ease(ActionPtr action, Curve curve, float param = 0.0f) {
    // Null stays null, and sequence and spawn drop null entries, so an absent action can pass
    // through the ease functions.
    if (action == nullptr)
        return nullptr;
    return std::make_unique<Ease>(std::move(action), curve, param);
}

constexpr float kBackOvershoot = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

// --- base classes ---

void Action::start(Node* target) {
    target_ = target;
    stopped_ = false;
}

void Action::notifyStopped() {
    // Set first, so a container in the middle of a step sees the stop as soon as its child
    // returns.
    stopped_ = true;
    if (onStop_) {
        // Moved out and cleared before the call, so it runs once even if it stops the action
        // again. Nothing of the action is touched after the call.
        auto hook = std::move(onStop_);
        onStop_ = nullptr;
        hook();
    }
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0.0;
    done_ = false;
    firstStep_ = true;
}

double IntervalAction::step(double dt) {
    if (done_)
        return dt;
    firstStep_ = false;
    elapsed_ += dt;
    // The first test finishes an action without duration at once and so avoids dividing by zero.
    // The second accepts a sum that is short by no more than the slack.
    if (duration_ <= kTimeSlack || elapsed_ >= duration_ - kTimeSlack) {
        done_ = true;
        // The last update is always exactly 1, which the leaf actions compare against to write
        // their end values.
        update(1.0f);
        // Time beyond the end: with duration 1 and 0.9 elapsed, a dt of 0.3 leaves 0.2. The max
        // covers an end reached through the slack, where the difference is slightly negative.
        return std::max(0.0, elapsed_ - duration_);
    }
    update(static_cast<float>(elapsed_ / duration_));
    return -1.0;
}

// --- factories ---

ActionPtr moveTo(double d, Vec2 p) {
    return std::make_unique<ChangeTo<PositionOf>>(d, p);
}
ActionPtr moveBy(double d, Vec2 delta) {
    return std::make_unique<ChangeBy<PositionOf>>(d, delta);
}
ActionPtr scaleTo(double d, float s) {
    return scaleTo(d, s, s);
}
ActionPtr scaleTo(double d, float sx, float sy) {
    return std::make_unique<ChangeTo<ScaleOf>>(d, Vec2{sx, sy});
}
ActionPtr scaleBy(double d, float s) {
    // The end is worked out at start: a node at scale 1.5 with s = 2 ends at 3. Unlike moveBy this
    // is a ChangeTo, so scale changes made by others during the run are overwritten.
    return std::make_unique<ChangeTo<ScaleOf>>(d, Vec2{s, s}, [](Vec2 from, Vec2 by) {
        return Vec2{from.x * by.x, from.y * by.y};
    });
}
ActionPtr rotateTo(double d, float deg) {
    return std::make_unique<ChangeTo<RotationOf>>(d, deg);
}
ActionPtr rotateBy(double d, float deg) {
    // No short way round here: 720 turns the node twice, while rotateTo never turns more than 180
    // degrees.
    return std::make_unique<ChangeBy<RotationOf>>(d, deg);
}
ActionPtr fadeTo(double d, uint8_t o) {
    return std::make_unique<ChangeTo<OpacityOf>>(d, o);
}
ActionPtr fadeIn(double d) {
    // Starts from the current opacity, so a node that is already opaque shows no fade.
    return fadeTo(d, 255);
}
ActionPtr fadeOut(double d) {
    return fadeTo(d, 0);
}
ActionPtr tintTo(double d, Color3B c) {
    return std::make_unique<ChangeTo<ColorOf>>(d, c);
}
ActionPtr jumpBy(double d, Vec2 delta, float height, int jumps) {
    return std::make_unique<JumpBy>(d, delta, height, jumps, false);
}
ActionPtr jumpTo(double d, Vec2 p, float height, int jumps) {
    return std::make_unique<JumpBy>(d, p, height, jumps, true);
}
ActionPtr blink(double d, int times) {
    return std::make_unique<Blink>(d, times);
}
ActionPtr progressTo(double d, float percent) {
    // The 0 is a placeholder; with the flag true the start comes from the bar itself.
    return std::make_unique<ProgressFromTo>(d, true, 0.0f, percent);
}
ActionPtr progressFromTo(double d, float from, float to) {
    return std::make_unique<ProgressFromTo>(d, false, from, to);
}
ActionPtr animate(std::shared_ptr<Animation> a) {
    return std::make_unique<Animate>(std::move(a));
}
ActionPtr delayTime(double d) {
    return std::make_unique<DelayTime>(d);
}

ActionPtr callFunc(std::function<void()> fn) {
    return std::make_unique<CallFunc>(std::move(fn));
}
ActionPtr removeSelf() {
    return std::make_unique<RemoveSelf>();
}
ActionPtr flipX(bool f) {
    return std::make_unique<Flip>(true, f);
}
ActionPtr flipY(bool f) {
    return std::make_unique<Flip>(false, f);
}
ActionPtr show() {
    return std::make_unique<SetVisible>(SetVisible::Mode::SHOW);
}
ActionPtr hide() {
    return std::make_unique<SetVisible>(SetVisible::Mode::HIDE);
}
ActionPtr toggleVisibility() {
    return std::make_unique<SetVisible>(SetVisible::Mode::TOGGLE);
}
ActionPtr place(Vec2 p) {
    return std::make_unique<Place>(p);
}

namespace {
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> actions) {
    // The containers call their children without checking, so nulls must go before construction.
    std::erase_if(actions, [](const ActionPtr& a) { return a == nullptr; });
    return actions;
}
}  // namespace

ActionPtr sequence(std::vector<ActionPtr> actions) {
    return std::make_unique<Sequence>(withoutNulls(std::move(actions)));
}
ActionPtr spawn(std::vector<ActionPtr> actions) {
    return std::make_unique<Spawn>(withoutNulls(std::move(actions)));
}
ActionPtr repeat(ActionPtr action, unsigned times) {
    if (action == nullptr)
        return nullptr;
    // This one count selects the endless mode, in which times is no longer consulted.
    const bool forever = times == kRepeatForever;
    return std::make_unique<Repeat>(std::move(action), times, forever);
}
ActionPtr repeatForever(ActionPtr action) {
    if (action == nullptr)
        return nullptr;
    // The 0 does not mean zero rounds, because Repeat ignores the count when forever is true.
    return std::make_unique<Repeat>(std::move(action), 0, true);
}
ActionPtr targeted(Node* target, ActionPtr action) {
    if (action == nullptr)
        return nullptr;
    return std::make_unique<Targeted>(target, std::move(action));
}
ActionPtr speed(ActionPtr action, float rate) {
    if (action == nullptr)
        return nullptr;
    return std::make_unique<Speed>(std::move(action), rate);
}

// --- easing ---

namespace easing {

// Goes below 0 first, to about -0.1 near t = 0.42, so a move backs up a little before it sets off.
float backIn(float t) {
    return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}

float backOut(float t) {
    // The mirror image of backIn, 1 - backIn(1 - t), which rises to about 1.1 near t = 0.58 and
    // then settles at 1.
    t -= 1.0f;
    return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}

float backInOut(float t) {
    const float s = kBackOvershoot * 1.525f;
    // Doubling t lets each half use a full curve of half the height. Both meet at 0.5 when t is
    // 0.5.
    t *= 2.0f;
    if (t < 1.0f)
        return (t * t * ((s + 1.0f) * t - s)) / 2.0f;
    t -= 2.0f;
    return (t * t * ((s + 1.0f) * t + s)) / 2.0f + 1.0f;
}

// Four parabolas that meet at 1. 7.5625 is 2.75 squared, so the first one reaches 1 at t = 1/2.75.
// In the second, the distance from its middle to either edge is 0.5/2.75, which adds 0.25 to its
// low point of 0.75. The last two bounce in the same way from 0.9375 and 0.984375.
float bounceOut(float t) {
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) {
    // bounceOut turned round in both time and value, so the small bounces come first.
    return 1.0f - bounceOut(1.0f - t);
}

float elasticOut(float t, float period) {
    // At t = 1 the formula would still carry a swing of up to 2^-10, about 0.001, so the ends are
    // returned directly.
    if (t <= 0.0f || t >= 1.0f)
        return t;
    // A shift of a quarter period makes the sine -1 at t = 0, so the curve begins at 0. period is
    // a divisor and must not be 0.
    const float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kPi * 2.0f / period) + 1.0f;
}

// The slow start: t = 0.5 gives about 0.29, where sineOut gives about 0.71 and sineInOut 0.5.
float sineIn(float t) {
    return 1.0f - std::cos(t * kPi / 2.0f);
}
float sineOut(float t) {
    return std::sin(t * kPi / 2.0f);
}
float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

}  // namespace easing

namespace {
float rateIn(float t, float rate) {
    // With rate 2, t = 0.5 gives 0.25; a rate of 1 leaves the progress straight.
    return std::pow(t, rate);
}
float rateOut(float t, float rate) {
    // The inverse of rateIn: with rate 2, t = 0.25 gives 0.5. The rate must not be 0.
    return std::pow(t, 1.0f / rate);
}
float rateInOut(float t, float rate) {
    // Two half-height curves joined at 0.5. With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives
    // 0.875.
    t *= 2.0f;
    if (t < 1.0f)
        return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}
}  // namespace

ActionPtr easeBackIn(ActionPtr a) {
    // The lambda drops the unused parameter to fit Curve, and converts to a function pointer
    // because it captures nothing.
    return ease(std::move(a), [](float t, float) { return easing::backIn(t); });
}
ActionPtr easeBackOut(ActionPtr a) {
    return ease(std::move(a), [](float t, float) { return easing::backOut(t); });
}
ActionPtr easeBackInOut(ActionPtr a) {
    return ease(std::move(a), [](float t, float) { return easing::backInOut(t); });
}
ActionPtr easeBounceIn(ActionPtr a) {
    return ease(std::move(a), [](float t, float) { return easing::bounceIn(t); });
}
ActionPtr easeBounceOut(ActionPtr a) {
    return ease(std::move(a), [](float t, float) { return easing::bounceOut(t); });
}
ActionPtr easeElasticOut(ActionPtr a, float period) {
    // The period travels as the curve's parameter, so clones keep it.
    return ease(std::move(a), &easing::elasticOut, period);
}
ActionPtr easeSineIn(ActionPtr a) {
    return ease(std::move(a), [](float t, float) { return easing::sineIn(t); });
}
ActionPtr easeSineOut(ActionPtr a) {
    return ease(std::move(a), [](float t, float) { return easing::sineOut(t); });
}
ActionPtr easeSineInOut(ActionPtr a) {
    return ease(std::move(a), [](float t, float) { return easing::sineInOut(t); });
}
ActionPtr easeIn(ActionPtr a, float rate) {
    return ease(std::move(a), &rateIn, rate);
}
ActionPtr easeOut(ActionPtr a, float rate) {
    return ease(std::move(a), &rateOut, rate);
}
ActionPtr easeInOut(ActionPtr a, float rate) {
    return ease(std::move(a), &rateInOut, rate);
}

}  // namespace engine
