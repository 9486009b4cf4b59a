#pragma once
// The one event dispatcher: single touch with scene-graph priority, key releases, a global gate.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/layer.h"
#include "engine/math.h"

namespace engine {

class Node;

class Touch {
  public:
    Touch(int id, Vec2 viewPoint, Vec2 glPoint, Vec2 startGl)
        : id_(id), view_(viewPoint), gl_(glPoint), startGl_(startGl) {}
    int getId() const { return id_; }
    // Frame pixels, origin top-left, y down.
    Vec2 getLocationInView() const { return view_; }
    // Design units, origin bottom-left.
    Vec2 getLocation() const { return gl_; }
    Vec2 getStartLocation() const { return startGl_; }

  private:
    int id_;
    Vec2 view_;
    Vec2 gl_;
    Vec2 startGl_;
};

class Event {
  public:
    virtual ~Event() = default;
};

// One finger, offered to its node while the node is in the running scene.
class EventListenerTouchOneByOne {
  public:
    static std::shared_ptr<EventListenerTouchOneByOne> create() {
        return std::make_shared<EventListenerTouchOneByOne>();
    }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

  private:
    bool swallow_ = false;
    bool enabled_ = true;
};

enum class InputKind { TOUCH_DOWN, TOUCH_MOVE, TOUCH_UP, TOUCH_CANCEL, KEY_DOWN, KEY_UP };

// A platform event as queued: touches in view coordinates (frame pixels, y down).
struct InputEvent {
    InputKind kind;
    int id = 0;  // finger id (mouse = 0)
    Vec2 viewPoint;
    KeyCode key = KeyCode::NONE;
};

class EventDispatcher {
  public:
    // The global gate: while off, queued events are dropped at delivery, not deferred.
    // A change is traced ("state input closed" / "state input open").
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Scene-graph priority: the listener follows its node's draw order (topmost first) and lives
    // as long as the node.
    void addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListenerTouchOneByOne> l,
                                                Node* node);
    void removeEventListenersForTarget(Node* node);

    // Platform side.
    void queue(const InputEvent& e) { pending_.push_back(e); }
    // Delivers (or drops) everything queued; called by the director at step (2).
    void deliverPending(bool transitionRunning);
    // Forgets a claimed touch (its scene was replaced).
    void dropClaimedTouch();
    size_t listenerCount() const { return listeners_.size(); }

  private:
    struct Entry {
        std::shared_ptr<EventListenerTouchOneByOne> listener;
        Node* node;
    };
    void deliverTouch(const InputEvent& e);
    void beginTouch(const InputEvent& e, Vec2 gl);
    // Moves, ends or cancels the touch in progress for the listeners that claimed it.
    void tellClaimed(InputKind kind, Touch& touch);
    void deliverKey(const InputEvent& e);

    bool enabled_ = true;
    std::deque<InputEvent> pending_;
    std::vector<Entry> listeners_;
    bool isRegistered(const Entry& e) const;
    void endTouch();

    // The touch in progress: its finger and the listeners that claimed it.
    int activeFinger_ = -1;
    Vec2 activeStart_;
    std::vector<Entry> claimed_;
    // Reused between deliveries so a touch allocates nothing once warmed up.
    std::vector<Entry> scratch_;
};

}  // namespace engine
