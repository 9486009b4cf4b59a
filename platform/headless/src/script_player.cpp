/*
 * Turns a list of timed events into touches, keys and lifecycle changes, with the platform's tick
 * counter as the clock. injectDue() goes through the list with an index that never moves back and
 * stops at the first event not yet due, so a later entry with an earlier time waits behind it. A
 * tap is split into a press now and a lift held for the next tick.
 */
#include "headless/script_player.h"

#include <algorithm>
#include <cmath>

namespace headless {

ScriptPlayer::ScriptPlayer(desktop::InputScript script, HeadlessPlatform& platform)
    : script_(std::move(script)), platform_(platform) {}

// Rounds up to a whole step: 0.51 s is 30.6 steps and gives 31. Zero and negative times give 0.
uint64_t ScriptPlayer::dueTick(double seconds) {
    // Tolerate the rounding of times like 20.1 that fall on a step.
    return static_cast<uint64_t>(std::max(0.0, std::ceil(seconds * 60.0 - 1e-6)));
}

void ScriptPlayer::injectDue() {
    const uint64_t now = platform_.ticks();
    // A tap's lift goes first: it was pressed before anything due now.
    for (auto it = pendingUps_.begin(); it != pendingUps_.end();) {
        // Not an exact match, so a lift whose tick was passed over still goes out.
        if (it->tick <= now) {
            platform_.touchUp(it->viewPoint);
            it = pendingUps_.erase(it);
        } else {
            ++it;
        }
    }
    while (next_ < script_.events.size() && dueTick(script_.events[next_].time) <= now) {
        inject(script_.events[next_++]);
    }
}

void ScriptPlayer::inject(const desktop::ScriptEvent& event) {
    using desktop::ScriptAction;
    const engine::Vec2 view = platform_.designToView(event.point);
    switch (event.action) {
        case ScriptAction::TAP:
            platform_.touchDown(view);
            // A tap pressed at tick 10 is lifted at tick 11, which puts a step between the two.
            pendingUps_.push_back({platform_.ticks() + 1, view});
            break;
        case ScriptAction::DOWN:
            platform_.touchDown(view);
            break;
        case ScriptAction::MOVE:
            platform_.touchMove(view);
            break;
        case ScriptAction::UP:
            platform_.touchUp(view);
            break;
        case ScriptAction::KEY:
            // Both are queued at once, with no step between them.
            platform_.keyDown(event.key);
            platform_.keyUp(event.key);
            break;
        case ScriptAction::BACKGROUND:
            platform_.enterBackground();
            break;
        case ScriptAction::FOREGROUND:
            platform_.enterForeground();
            break;
    }
}

bool ScriptPlayer::isFinished() const {
    // A held lift counts as unfinished; stopping before it would leave the last tap pressed.
    return next_ == script_.events.size() && pendingUps_.empty();
}

}  // namespace headless
