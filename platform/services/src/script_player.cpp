/*
 * Plays a parsed input script into a target, one tick at a time. Each injectDue call reads the
 * target's tick count, releases lifts owed by earlier taps, then sends the events now due through
 * inject. Answers are read by takeAnswer with a separate cursor, so the two walks over the event
 * list don't disturb each other.
 */
#include "services/script_player.h"

#include "services/run_ticks.h"

namespace services {

ScriptPlayer::ScriptPlayer(InputScript script, ScriptTarget& target)
    : script_(std::move(script)), target_(target) {}

uint64_t ScriptPlayer::dueTick(double seconds) {
    return services::dueTick(seconds);
}

void ScriptPlayer::injectDue() {
    const uint64_t now = target_.ticks();
    // A tap's lift goes first: it was pressed before anything due now. Lifts are due in the
    // order they were pressed, so the due ones are at the front.
    while (!pendingUps_.empty() && pendingUps_.front().tick <= now) {
        target_.queueTouch(engine::InputKind::TOUCH_UP, pendingUps_.front().viewPoint);
        pendingUps_.pop_front();
    }
    // Stops at the first event not yet due, so an earlier time listed behind a later one waits for
    // it. If calls skip ticks, the overdue events all go in this one, in list order.
    while (next_ < script_.events.size() && dueTick(script_.events[next_].time) <= now) {
        inject(script_.events[next_++]);
    }
}

void ScriptPlayer::inject(const ScriptEvent& event) {
    using engine::InputKind;
    const engine::Vec2 view = target_.designToView(event.point);
    switch (event.action) {
        case ScriptAction::TAP:
            target_.queueTouch(InputKind::TOUCH_DOWN, view);
            // A tap at tick 10 is pressed now and lifted at tick 11, so press and lift fall in
            // different ticks. The view point is kept, so the lift lands where the press did even
            // if the view's mapping changes.
            pendingUps_.push_back({target_.ticks() + 1, view});
            break;
        case ScriptAction::DOWN:
            target_.queueTouch(InputKind::TOUCH_DOWN, view);
            break;
        case ScriptAction::MOVE:
            target_.queueTouch(InputKind::TOUCH_MOVE, view);
            break;
        case ScriptAction::UP:
            target_.queueTouch(InputKind::TOUCH_UP, view);
            break;
        case ScriptAction::CANCEL:
            target_.queueTouch(InputKind::TOUCH_CANCEL, {});
            break;
        case ScriptAction::KEY:
            target_.queueKey(InputKind::KEY_DOWN, event.key);
            target_.queueKey(InputKind::KEY_UP, event.key);
            break;
        case ScriptAction::BACKGROUND:
            target_.enterBackground();
            break;
        case ScriptAction::FOREGROUND:
            target_.enterForeground();
            break;
        case ScriptAction::ANSWER:
            break;  // taken when the question comes
    }
}

// Ignores the answer's time: the next unused answer is given whenever asked for, and nullopt once
// the script has no more.
std::optional<bool> ScriptPlayer::takeAnswer() {
    const auto& events = script_.events;
    while (nextAnswer_ < events.size() && events[nextAnswer_].action != ScriptAction::ANSWER)
        ++nextAnswer_;
    if (nextAnswer_ == events.size())
        return std::nullopt;
    return events[nextAnswer_++].leave;
}

// Waits for the last tap's lift too; answers nobody took don't hold it back.
bool ScriptPlayer::isFinished() const {
    return next_ == script_.events.size() && pendingUps_.empty();
}

}  // namespace services
