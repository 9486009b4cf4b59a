/*
 * Drives everything that happens over time for nodes: actions, per-step updates and timers, run in
 * that order by each call to update. The three lists share one rule: while outside code may be
 * running, entries are only marked dead, and compact erases them once the last Busy guard is gone.
 * Nodes outside the active state are skipped, and nodeExited and nodeEntered together move timers
 * forward by the time spent away. Node pointers are not owned, so forget has to run before a node
 * goes away.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "node_internal.h"

namespace engine {

namespace {

// Steps of 1/60 s summed in doubles land a hair short of round fire times.
constexpr double kTimeSlack = 1e-9;

// An action bound to its node. It stays unstarted while the node has not yet been active;
// nodeEntered starts it then.
struct ActionSlot {
    Node* node;
    ActionPtr action;
    bool started = false;
    bool dead = false;
};

// A scheduled callback. An interval of zero means once per update; a positive interval can fire
// several times in one update when the step is long.
struct Timer {
    Node* node;
    std::string key;
    ScheduleCallback callback;
    double interval = 0.0;
    double firstOffset = 0.0;  // from base to the first firing
    double base = 0.0;         // "start": when the node was (or became) active
    uint64_t fired = 0;
    uint64_t firings = 1;  // in all; ignored when forever
    bool forever = false;
    bool started = false;
    bool dead = false;
    uint64_t seq = 0;
    uint64_t bornInUpdate = 0;     // update serial it was made in; fires from the next one
    uint64_t lastFiredUpdate = 0;  // every-step timers fire at most once per update

    // Computed from the base by multiplication instead of adding the interval each time, so
    // rounding errors don't pile up. With base 10, firstOffset 2 and interval 0.5 the firings fall
    // due at 12, 12.5 and 13.
    double due() const { return base + firstOffset + static_cast<double>(fired) * interval; }
};

struct UpdateSlot {
    Node* node;
    bool dead = false;
};

}  // namespace

struct Scheduler::Impl {
    std::vector<ActionSlot> actions;
    std::vector<UpdateSlot> updates;
    // Held by pointer so that a Timer keeps its address when a callback schedules another one and
    // the vector grows; update holds a reference across the callback.
    std::vector<std::unique_ptr<Timer>> timers;
    bool updating = false;
    // Non-zero while something may be calling out (callbacks, stop hooks): slots only get
    // marked dead then, and are erased once nothing runs.
    int busy = 0;
    bool actionsDirty = false;
    bool updatesDirty = false;
    bool timersDirty = false;
    uint64_t serial = 1;
    uint64_t nextSeq = 0;

    // Counts nested stretches in which callbacks may run. The outermost one to end does the
    // erasing, so loops further up the call stack keep valid indices.
    struct Busy {
        explicit Busy(Impl& impl) : m(impl) { ++m.busy; }
        ~Busy() {
            --m.busy;
            m.compact();
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        Impl& m;
    };

    void killAction(ActionSlot& slot, bool notify) {
        if (slot.dead)
            return;
        // Marked before the hook runs, so a hook that stops the same action again returns at the
        // check above instead of recursing.
        slot.dead = true;
        actionsDirty = true;
        // The hook is only for actions cut short: one that never started or has already finished
        // is dropped silently.
        if (notify && slot.started && !slot.action->isDone())
            slot.action->notifyStopped();
    }
    void killTimer(Timer& t) {
        t.dead = true;
        timersDirty = true;
    }
    // Erases the dead entries, but does nothing while a Busy guard is held. The dirty flags spare
    // the scan of lists in which nothing died.
    void compact() {
        if (busy > 0)
            return;
        if (actionsDirty) {
            std::erase_if(actions, [](const ActionSlot& s) { return s.dead; });
            actionsDirty = false;
        }
        if (updatesDirty) {
            std::erase_if(updates, [](const UpdateSlot& s) { return s.dead; });
            updatesDirty = false;
        }
        if (timersDirty) {
            std::erase_if(timers, [](const std::unique_ptr<Timer>& t) { return t->dead; });
            timersDirty = false;
        }
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

// Stores the factor and traces the change. It is not applied in update, which takes its dt as
// given.
void Scheduler::setTimeScale(float scale) {
    if (scale == timeScale_)
        return;
    timeScale_ = scale;
    if (Director* d = Director::getInstance()) {
        char text[32];
        std::snprintf(text, sizeof text, "timescale %g", static_cast<double>(scale));
        d->trace("state", text);
    }
}
Scheduler::~Scheduler() = default;

void Scheduler::update(double dt) {
    Impl& m = *impl_;
    now_ += dt;
    // Advancing the serial first is what makes timers created during the previous update eligible
    // in this one.
    ++m.serial;
    m.updating = true;
    const Impl::Busy busy(m);

    // Actions made during this pass wait for the next step.
    const size_t actionCount = m.actions.size();
    for (size_t i = 0; i < actionCount; ++i) {
        ActionSlot& slot = m.actions[i];
        // The dead flag is tested before the node is touched, because the pointer in a dead slot
        // may no longer refer to a living node.
        if (slot.dead || !slot.started || !Node::Internal::isActive(*slot.node))
            continue;
        Action* action = slot.action.get();
        const double left = action->step(dt);
        // The slot may have moved (new actions appended) or been stopped meanwhile.
        ActionSlot& again = m.actions[i];
        // A result of zero or more from step ends the action, as does isDone. No stop hook is
        // called here, since the action ran to its end.
        if (!again.dead && (left >= 0.0 || action->isDone())) {
            again.dead = true;
            m.actionsDirty = true;
        }
    }

    // The count is fixed up front, so nodes registered during the pass wait for the next step.
    // Slots are looked up by index each time because the vector may be reallocated by a node's
    // update.
    const size_t updateCount = m.updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (m.updates[i].dead)
            continue;
        Node* node = m.updates[i].node;
        if (Node::Internal::isActive(*node))
            node->update(static_cast<float>(dt));
    }

    // Timers in order of due time (ties: the order they were made), each firing separately.
    for (;;) {
        Timer* next = nullptr;
        double nextDue = 0.0;
        for (const auto& tp : m.timers) {
            Timer& t = *tp;
            if (t.dead || !t.started || t.bornInUpdate >= m.serial)
                continue;
            // Without this check an every-step timer would be due again at once and the loop would
            // not end.
            if (t.interval <= 0.0 && t.fired > 0 && t.lastFiredUpdate == m.serial)
                continue;
            if (!Node::Internal::isActive(*t.node))
                continue;
            const double due = t.due();
            if (due > now_ + kTimeSlack)
                continue;
            if (next == nullptr || due < nextDue || (due == nextDue && t.seq < next->seq)) {
                next = &t;
                nextDue = due;
            }
        }
        if (next == nullptr)
            break;
        // One timer fires per scan, and the list is searched again afterwards, because the
        // callback may add, stop or deactivate anything. With interval 0.25 and a step from 0 to
        // 1, this gives four firings, interleaved with other timers by due time.
        Timer& t = *next;
        double elapsed = dt;
        // The callback receives the time since its own previous firing, not the length of the
        // step: first the initial offset, then the interval. Every-step timers get dt, except for
        // a delayed first firing.
        if (t.interval > 0.0)
            elapsed = t.fired == 0 ? t.firstOffset : t.interval;
        else if (t.fired == 0 && t.firstOffset > 0.0)
            elapsed = t.firstOffset;
        ++t.fired;
        t.lastFiredUpdate = m.serial;
        if (t.interval <= 0.0 && t.fired > 0) {
            // Every-step timers: later firings are due "now"; keep the due time from running ahead.
            t.firstOffset = now_ - t.base - static_cast<double>(t.fired) * t.interval;
        }
        // Killed before its last callback, so isScheduled already answers false inside it. The
        // Timer object itself lives on until the Busy guard is released.
        if (!t.forever && t.fired >= t.firings)
            m.killTimer(t);
        t.callback(static_cast<float>(elapsed));
    }

    m.updating = false;
}

// On an active node the action starts at once; otherwise it is stored unstarted and waits for
// nodeEntered.
void Scheduler::addAction(Node* node, ActionPtr action) {
    Impl& m = *impl_;
    ActionSlot slot{node, std::move(action)};
    if (Node::Internal::isActive(*node)) {
        slot.started = true;
        slot.action->start(node);
    }
    m.actions.push_back(std::move(slot));
}

void Scheduler::schedule(Node* node, ScheduleCallback cb, const std::string& key, double interval,
                         unsigned repeat, double delay) {
    Impl& m = *impl_;
    // A node has at most one live timer per key, so scheduling again replaces the earlier one and
    // its progress.
    unschedule(node, key);
    auto t = std::make_unique<Timer>();
    t->node = node;
    t->key = key;
    t->callback = std::move(cb);
    t->interval = std::max(0.0, interval);
    // A delay that isn't positive means waiting one full interval before the first firing.
    t->firstOffset = delay > 0.0 ? delay : t->interval;
    t->forever = repeat == kRepeatForever;
    // repeat counts the firings after the first: 0 fires once, 2 fires three times. Widening
    // before the addition keeps the largest unsigned value from wrapping to 0.
    t->firings = static_cast<uint64_t>(repeat) + 1;
    t->seq = m.nextSeq++;
    t->bornInUpdate = m.updating ? m.serial : m.serial - 1;
    if (Node::Internal::isActive(*node)) {
        t->started = true;
        t->base = now_;
    }
    m.timers.push_back(std::move(t));
}

// Registering twice has no further effect, so a node gets one update per step.
void Scheduler::scheduleUpdate(Node* node) {
    Impl& m = *impl_;
    for (const UpdateSlot& s : m.updates) {
        if (!s.dead && s.node == node)
            return;
    }
    m.updates.push_back({node});
}

void Scheduler::unscheduleUpdate(Node* node) {
    Impl& m = *impl_;
    for (UpdateSlot& s : m.updates) {
        if (s.node == node && !s.dead) {
            s.dead = true;
            m.updatesDirty = true;
        }
    }
    m.compact();
}

void Scheduler::unschedule(Node* node, const std::string& key) {
    Impl& m = *impl_;
    for (auto& t : m.timers) {
        if (!t->dead && t->node == node && t->key == key)
            m.killTimer(*t);
    }
    m.compact();
}

void Scheduler::unscheduleAll(Node* node) {
    Impl& m = *impl_;
    for (auto& t : m.timers) {
        if (!t->dead && t->node == node)
            m.killTimer(*t);
    }
    m.compact();
}

bool Scheduler::isScheduled(const Node* node, const std::string& key) const {
    for (const auto& t : impl_->timers) {
        if (!t->dead && t->node == node && t->key == key)
            return true;
    }
    return false;
}

void Scheduler::stopAllActions(Node* node) {
    Impl& m = *impl_;
    const Impl::Busy busy(m);
    // Uses an index and reads the size afresh on each turn, because a stop hook may add actions.
    // Those added for the same node are stopped as well.
    for (size_t i = 0; i < m.actions.size(); ++i) {
        if (m.actions[i].node == node)
            m.killAction(m.actions[i], true);
    }
    m.compact();
}

void Scheduler::stopAction(Node* node, Action* action) {
    Impl& m = *impl_;
    const Impl::Busy busy(m);
    for (size_t i = 0; i < m.actions.size(); ++i) {
        ActionSlot& s = m.actions[i];
        if (s.node == node && s.action.get() == action && !s.dead) {
            m.killAction(s, true);
            break;
        }
    }
    m.compact();
}

void Scheduler::stopActionByTag(Node* node, int tag) {
    Impl& m = *impl_;
    const Impl::Busy busy(m);
    for (size_t i = 0; i < m.actions.size(); ++i) {
        ActionSlot& s = m.actions[i];
        // Only the first live action with the tag is stopped; others sharing it keep running.
        if (s.node == node && !s.dead && s.action->getTag() == tag) {
            m.killAction(s, true);
            break;
        }
    }
    m.compact();
}

// Returns a borrowed pointer that is good only while the action stays in the list.
Action* Scheduler::getActionByTag(const Node* node, int tag) const {
    for (const ActionSlot& s : impl_->actions) {
        if (s.node == node && !s.dead && s.action->getTag() == tag)
            return s.action.get();
    }
    return nullptr;
}

size_t Scheduler::runningActionCount(const Node* node) const {
    size_t n = 0;
    for (const ActionSlot& s : impl_->actions) {
        // A finished action may still be in the list until the next pass marks it, so it is left
        // out of the count explicitly.
        if (s.node == node && !s.dead && !s.action->isDone())
            ++n;
    }
    return n;
}

// Drops every trace of the node. The outer guard delays erasing until the three steps are through,
// even when stop hooks call back into the scheduler.
void Scheduler::forget(Node* node) {
    const Impl::Busy busy(*impl_);
    stopAllActions(node);
    unscheduleAll(node);
    unscheduleUpdate(node);
}

// Resumes a node's timers and starts the actions that were waiting for it. A node that left at 5
// and returns at 8 has its timers' bases moved by 3, so a timer that was due at 6 is now due at 9
// and doesn't fire for the time away.
void Scheduler::nodeEntered(Node* node) {
    Impl& m = *impl_;
    Node::Internal& in = node->internal();
    const double shift = in.started ? now_ - in.inactiveSince : 0.0;
    in.started = true;
    for (auto& t : m.timers) {
        if (t->dead || t->node != node)
            continue;
        if (!t->started) {
            t->started = true;
            // A timer scheduled before the node became active counts from now, not from the moment
            // it was scheduled.
            t->base = now_;
        } else {
            t->base += shift;
        }
    }
    for (size_t i = 0; i < m.actions.size(); ++i) {
        if (m.actions[i].node != node || m.actions[i].dead || m.actions[i].started)
            continue;
        m.actions[i].started = true;
        Action* a = m.actions[i].action.get();
        a->start(node);
    }
}

// Only the moment is noted; nodeEntered later turns it into the shift.
void Scheduler::nodeExited(Node* node) {
    node->internal().inactiveSince = now_;
}

}  // namespace engine
