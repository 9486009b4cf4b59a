/*
 * Takes queued input events in order and hands touches to listeners and keys to keyboard-enabled
 * layers of the running scene. One finger is followed at a time: listeners that accept its
 * touch-down are kept in claimed_ and alone hear its moves and its end. Handlers may add or remove
 * listeners and nodes while they run, so delivery walks copies and checks each entry again before
 * calling it.
 */
#include "engine/events.h"

#include <algorithm>

#include "engine/director.h"
#include "node_internal.h"

namespace engine {

namespace {

Scene* runningScene() {
    Director* d = Director::getInstance();
    return d != nullptr ? d->getRunningScene() : nullptr;
}

// Without a director the point passes through unconverted.
Vec2 toDesign(Vec2 viewPoint) {
    Director* d = Director::getInstance();
    return d != nullptr ? d->convertToGL(viewPoint) : viewPoint;
}

}  // namespace

// Only a real change is traced. Events that deliverPending meets while input is closed are
// dropped, not saved for later.
void EventDispatcher::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (Director* d = Director::getInstance())
        d->trace("state", enabled ? "input open" : "input closed");
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(
    std::shared_ptr<EventListenerTouchOneByOne> l, Node* node) {
    if (l == nullptr || node == nullptr)
        return;
    // The same pair of listener and node is registered once, so a touch isn't offered to it twice;
    // the same listener may still serve several nodes.
    for (const Entry& e : listeners_) {
        if (e.listener == l && e.node == node)
            return;
    }
    listeners_.push_back({std::move(l), node});
    node->internal().hasListeners = true;
}

// Claims go too, so a touch in progress stops reaching this node's listeners at once. The finger
// still counts as active until it lifts.
void EventDispatcher::removeEventListenersForTarget(Node* node) {
    std::erase_if(listeners_, [node](const Entry& e) { return e.node == node; });
    std::erase_if(claimed_, [node](const Entry& e) { return e.node == node; });
    if (node != nullptr)
        node->internal().hasListeners = false;
}

bool EventDispatcher::isRegistered(const Entry& e) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&e](const Entry& x) {
        return x.node == e.node && x.listener == e.listener;
    });
}

void EventDispatcher::deliverPending(bool transitionRunning) {
    while (!pending_.empty()) {
        // Copied and removed before delivery, so a handler may queue more events; those are
        // delivered by this same loop.
        const InputEvent e = pending_.front();
        pending_.pop_front();
        const bool isTouch = e.kind != InputKind::KEY_DOWN && e.kind != InputKind::KEY_UP;
        // enabled_ is read for each event, so a handler that closes input also stops the events
        // behind it.
        if (!enabled_ || transitionRunning) {
            // Dropped; a lifted finger still ends the touch so the next one can begin.
            if (isTouch && e.id == activeFinger_ &&
                (e.kind == InputKind::TOUCH_UP || e.kind == InputKind::TOUCH_CANCEL)) {
                endTouch();
            }
            continue;
        }
        if (isTouch)
            deliverTouch(e);
        else
            deliverKey(e);
    }
}

// Unlike endTouch, this keeps activeFinger_: the rest of the touch reaches nobody, and another
// finger can't begin until this one ends.
void EventDispatcher::dropClaimedTouch() {
    claimed_.clear();
}

void EventDispatcher::endTouch() {
    activeFinger_ = -1;
    claimed_.clear();
}

void EventDispatcher::deliverTouch(const InputEvent& e) {
    const Vec2 gl = toDesign(e.viewPoint);
    if (e.kind == InputKind::TOUCH_DOWN) {
        if (activeFinger_ != -1 && e.id != activeFinger_)
            return;  // one finger at a time
        if (e.id == activeFinger_) {
            // The finger's lift never came: its listeners let go as for a lost finger, so
            // nothing they hold is stranded.
            Touch lost(e.id, e.viewPoint, gl, activeStart_);
            // Must come before endTouch, which empties the list of listeners to tell.
            tellClaimed(InputKind::TOUCH_CANCEL, lost);
        }
        endTouch();
        beginTouch(e, gl);
        return;
    }
    if (e.id != activeFinger_)
        return;
    Touch touch(e.id, e.viewPoint, gl, activeStart_);
    tellClaimed(e.kind, touch);
    if (e.kind == InputKind::TOUCH_UP || e.kind == InputKind::TOUCH_CANCEL)
        endTouch();
}

void EventDispatcher::beginTouch(const InputEvent& e, Vec2 gl) {
    // Set before the scene check, so the finger is followed even when no scene or listener takes
    // the touch.
    activeFinger_ = e.id;
    activeStart_ = gl;
    Scene* scene = runningScene();
    if (scene == nullptr)
        return;
    // Offer order: topmost node first, then each node's listeners as registered.
    scratch_.clear();
    // Candidates are collected before any handler runs, since a handler may change the node tree
    // or listeners_ during the walk.
    Node::Internal::forEachTopmostFirst(*scene, [this](Node& n) {
        if (!n.internal().hasListeners)
            return;
        for (const Entry& entry : listeners_) {
            if (entry.node == &n)
                scratch_.push_back(entry);
        }
    });
    Event event;
    Touch touch(e.id, e.viewPoint, gl, gl);
    for (size_t i = 0; i < scratch_.size(); ++i) {
        // A copy keeps the listener alive through its own callback, even if the callback removes
        // it.
        const Entry entry = scratch_[i];
        if (!isRegistered(entry) || !entry.listener->isEnabled())
            continue;
        // An earlier handler may have taken the node out of the scene. A listener without
        // onTouchBegan can't claim, so it never hears the later events either.
        if (entry.node->getScene() != scene || !entry.listener->onTouchBegan)
            continue;
        if (!entry.listener->onTouchBegan(&touch, &event))
            continue;
        if (!isRegistered(entry))
            continue;  // removed itself while claiming
        claimed_.push_back(entry);
        // If the top listener claims without swallowing and the second claims and swallows, both
        // follow the touch and a third is never asked.
        if (entry.listener->isSwallowTouches())
            break;
    }
    scratch_.clear();
}

void EventDispatcher::tellClaimed(InputKind kind, Touch& touch) {
    Event event;
    // Callbacks can shrink claimed_, so the loop runs over a copy and looks each entry up in the
    // live list.
    scratch_.assign(claimed_.begin(), claimed_.end());
    for (const Entry& entry : scratch_) {
        // A listener removed by an earlier one in this round hears nothing more.
        if (std::none_of(claimed_.begin(), claimed_.end(), [&entry](const Entry& c) {
                return c.node == entry.node && c.listener == entry.listener;
            })) {
            continue;
        }
        auto& l = *entry.listener;
        if (kind == InputKind::TOUCH_MOVE) {
            if (l.onTouchMoved)
                l.onTouchMoved(&touch, &event);
        } else if (kind == InputKind::TOUCH_UP) {
            if (l.onTouchEnded)
                l.onTouchEnded(&touch, &event);
        } else if (l.onTouchCancelled) {
            l.onTouchCancelled(&touch, &event);
        }
    }
    scratch_.clear();
}

void EventDispatcher::deliverKey(const InputEvent& e) {
    Scene* scene = runningScene();
    if (scene == nullptr)
        return;
    // Layers are gathered first because key handlers may change the tree. No layer swallows a key:
    // each one still in the scene and enabled gets it, topmost first.
    std::vector<Layer*> layers;
    Node::Internal::forEachTopmostFirst(*scene, [&layers](Node& n) {
        auto* layer = dynamic_cast<Layer*>(&n);
        if (layer != nullptr && layer->isKeyboardEnabled())
            layers.push_back(layer);
    });
    Event event;
    for (Layer* layer : layers) {
        // Earlier handlers may have removed it (it is still in memory until the step ends).
        if (layer->getScene() != scene || !layer->isKeyboardEnabled())
            continue;
        if (e.kind == InputKind::KEY_UP)
            layer->onKeyReleased(e.key, &event);
        else
            layer->onKeyPressed(e.key, &event);
    }
}

}  // namespace engine
