#pragma once
// Plays an input script into a running game, on the platform's clock of 1/60 s ticks.

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "engine/events.h"
#include "services/input_recorder.h"
#include "services/input_script.h"

namespace services {

// What a script needs of a platform (the headless one, or a window).
class ScriptTarget {
  public:
    virtual ~ScriptTarget() = default;
    // Ticks since launch, counting those spent in the background.
    virtual uint64_t ticks() const = 0;
    // Design units -> view coordinates of the current frame.
    virtual engine::Vec2 designToView(engine::Vec2 designPoint) const = 0;
    virtual void queueTouch(engine::InputKind kind, engine::Vec2 viewPoint) = 0;
    virtual void queueKey(engine::InputKind kind, int code) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;

    // --record: what the platform lets into the game is written here too (non-owning).
    void recordInto(InputRecorder* recorder) { recorder_ = recorder; }

  protected:
    InputRecorder* recorder() const { return recorder_; }

  private:
    InputRecorder* recorder_ = nullptr;
};

class ScriptPlayer {
  public:
    ScriptPlayer(InputScript script, ScriptTarget& target);
    // Injects every event due by the target's clock; call before each tick. A point is
    // converted to view coordinates of the frame at the moment it is injected.
    void injectDue();
    bool isFinished() const;
    // The script's next answer to the exit question, taken in order whatever its time (the
    // question comes in the step the back key is handled); none once they are used up.
    std::optional<bool> takeAnswer();

    // The tick at which an event written for `seconds` is injected.
    static uint64_t dueTick(double seconds);

  private:
    struct PendingUp {
        uint64_t tick;
        engine::Vec2 viewPoint;
    };
    void inject(const ScriptEvent& event);

    InputScript script_;
    ScriptTarget& target_;
    size_t next_ = 0;
    size_t nextAnswer_ = 0;
    std::deque<PendingUp> pendingUps_;
};

}  // namespace services
