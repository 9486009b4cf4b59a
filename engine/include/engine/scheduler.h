#pragma once
// Advances actions, per-frame callbacks and timers of the running nodes, scaled by one global
// time scale that outlives scenes.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A change is traced ("state timescale 0.6").
    void setTimeScale(float scale);
    float getTimeScale() const { return timeScale_; }

    // One step of dt seconds (already scaled): actions, then per-frame callbacks, then timers.
    void update(double dt);

    // --- used by Node ---
    void addAction(Node* node, ActionPtr action);
    void schedule(Node* node, ScheduleCallback cb, const std::string& key, double interval,
                  unsigned repeat, double delay);
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    void unschedule(Node* node, const std::string& key);
    void unscheduleAll(Node* node);
    bool isScheduled(const Node* node, const std::string& key) const;
    void stopAllActions(Node* node);
    void stopAction(Node* node, Action* action);
    void stopActionByTag(Node* node, int tag);
    Action* getActionByTag(const Node* node, int tag) const;
    size_t runningActionCount(const Node* node) const;
    // Forgets everything of a node that is being destroyed.
    void forget(Node* node);
    // The node's scene started (timers' "start" is now) or stopped.
    void nodeEntered(Node* node);
    void nodeExited(Node* node);
    double now() const { return now_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float timeScale_ = 1.0f;
    double now_ = 0.0;
};

}  // namespace engine
