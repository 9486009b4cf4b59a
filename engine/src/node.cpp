/*
 * Implements the scene graph: each node owns its children, places them through affine transforms
 * and draws them in z order. Adding a child to a running node starts its whole subtree; detaching
 * only halts it, while removing also cleans up its actions, timers and listeners. Actions and
 * timers live in the director's scheduler, so these methods forward to it and do nothing without a
 * director. The running and paused flags together decide when the scheduler is told that a node
 * becomes active or inactive. Changing the z order just marks the parent dirty, and the next visit
 * sorts.
 */
#include "engine/node.h"

#include <algorithm>
#include <utility>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/draw_context.h"
#include "engine/layer.h"
#include "engine/scheduler.h"
#include "node_internal.h"

namespace engine {

namespace {

// Grows with each added child, whatever its parent, so siblings of equal z draw in the order they
// were added.
uint64_t nextArrival = 0;

Scheduler* scheduler() {
    Director* d = Director::getInstance();
    return d != nullptr ? &d->getScheduler() : nullptr;
}

// A copy of the pointers, because onEnter and onExit hooks may add or remove children during a
// tree walk. The walks then compare parent_ to pass over children that have left meanwhile.
std::vector<Node*> snapshotChildren(const Node& node) {
    std::vector<Node*> out;
    out.reserve(node.getChildrenCount());
    for (const auto& c : node.getChildren())
        out.push_back(c.get());
    return out;
}

}  // namespace

bool isVisibleChain(const Node& node) {
    for (const Node* n = &node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    return true;
}

void Node::Internal::enterTree(Node& node) {
    if (node.internal_->running)
        return;
    // Set before the walk: a child added by a hook below is then entered by addChildNode(), and a
    // second call for this node returns at once.
    node.internal_->running = true;
    if (!node.paused_) {
        if (Scheduler* s = scheduler())
            s->nodeEntered(&node);
    }
    for (Node* child : snapshotChildren(node)) {
        if (child->parent_ == &node)
            enterTree(*child);
    }
    // The children have entered by now, so onEnter() runs from the leaves up.
    node.onEnter();
}

void Node::Internal::exitTree(Node& node) {
    if (!node.internal_->running)
        return;
    node.internal_->running = false;
    if (!node.paused_) {
        if (Scheduler* s = scheduler())
            s->nodeExited(&node);
    }
    for (Node* child : snapshotChildren(node)) {
        if (child->parent_ == &node)
            exitTree(*child);
    }
    node.onExit();
}

void Node::Internal::cleanupTree(Node& node) {
    if (Director* d = Director::getInstance()) {
        d->getScheduler().forget(&node);
        if (node.internal_->hasListeners)
            d->getEventDispatcher().removeEventListenersForTarget(&node);
    }
    for (Node* child : snapshotChildren(node)) {
        if (child->parent_ == &node)
            cleanupTree(*child);
    }
}

Node::Node() : internal_(std::make_unique<Internal>()) {}

Node::~Node() {
    if (Director* d = Director::getInstance()) {
        d->getScheduler().forget(this);
        if (internal_->hasListeners)
            d->getEventDispatcher().removeEventListenersForTarget(this);
    }
}

// --- geometry ---

AffineTransform Node::getNodeToParentTransform() const {
    const float rad = degreesToRadians(rotation_);
    const float cs = std::cos(rad);
    const float sn = std::sin(rad);
    AffineTransform t;
    // Clockwise rotation with y up, after the scale.
    t.a = scaleX_ * cs;
    // At 90 degrees and scale 1 the x axis (1, 0) maps to (0, -1), straight down: clockwise.
    t.b = -scaleX_ * sn;
    t.c = scaleY_ * sn;
    t.d = scaleY_ * cs;
    const Vec2 pivot{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // The pivot lands on the position, or (layers) stays where the origin corner puts it.
    const Vec2 target = ignoresAnchorForPosition() ? position_ + pivot : position_;
    // Chosen so that the pivot maps to target. Size 100 x 50, anchor 0.5, position (200, 100) and
    // no rotation give pivot (50, 25) and shift (150, 75); when the anchor is ignored, target is
    // (250, 125) and the shift (200, 100).
    t.tx = target.x - (t.a * pivot.x + t.c * pivot.y);
    t.ty = target.y - (t.b * pivot.x + t.d * pivot.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor acts after everything below it, so it goes on the left. Nothing is cached: the
    // cost grows with the depth.
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        t = p->getNodeToParentTransform().concat(t);
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// In the parent's space; a rotated node gets the upright box around it, and children are not
// counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// --- tree ---

void Node::setLocalZOrder(int z) {
    localZOrder_ = z;
    if (parent_ != nullptr)
        parent_->childrenDirty_ = true;
}

// The child must not be null. Parent, order and ownership are in place before enterTree(), so
// onEnter() hooks see a complete tree. kInvalidTag leaves the child's own tag as it is.
void Node::addChildNode(std::unique_ptr<Node> child, int localZOrder, int tag) {
    Node* raw = child.get();
    raw->parent_ = this;
    raw->localZOrder_ = localZOrder;
    if (tag != kInvalidTag)
        raw->tag_ = tag;
    raw->orderOfArrival_ = nextArrival++;
    children_.push_back(std::move(child));
    childrenDirty_ = true;
    if (internal_->running)
        Internal::enterTree(*raw);
}

void Node::sortChildrenIfNeeded() {
    if (!childrenDirty_)
        return;
    childrenDirty_ = false;
    // Insertion sort: stable, no allocation, and the list is nearly sorted.
    const auto before = [](const std::unique_ptr<Node>& x, const std::unique_ptr<Node>& y) {
        if (x->localZOrder_ != y->localZOrder_)
            return x->localZOrder_ < y->localZOrder_;
        return x->orderOfArrival_ < y->orderOfArrival_;
    };
    for (size_t i = 1; i < children_.size(); ++i) {
        for (size_t j = i; j > 0 && before(children_[j], children_[j - 1]); --j) {
            std::swap(children_[j], children_[j - 1]);
        }
    }
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag)
            return c.get();
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_) {
        if (c->name_ == name)
            return c.get();
    }
    return nullptr;
}

// Takes a direct child out without cleanupTree(), so its actions and timers are not cancelled here
// and it can be added elsewhere. Null when the node is not a child of this one.
std::unique_ptr<Node> Node::detachChild(Node* child) {
    const auto it =
        std::find_if(children_.begin(), children_.end(),
                     [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end())
        return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    Internal::exitTree(*owned);
    onChildDetached(owned.get());
    return owned;
}

// Cleanup needs the node alive; after it the director takes ownership. Without a director the node
// is destroyed on return, so code running inside it, as in removeFromParent(), must not touch
// members afterwards.
void Node::removeChild(Node* child) {
    std::unique_ptr<Node> owned = detachChild(child);
    if (owned == nullptr)
        return;
    Internal::cleanupTree(*owned);
    if (Director* d = Director::getInstance()) {
        d->retire(std::move(owned));
    }
}

void Node::removeFromParent() {
    if (parent_ != nullptr)
        parent_->removeChild(this);
}

void Node::removeChildByTag(int tag) {
    if (Node* c = getChildByTag(tag))
        removeChild(c);
}

// Removing the last one shifts no others, and rereading the list also catches children added by
// onExit() hooks.
void Node::removeAllChildren() {
    while (!children_.empty())
        removeChild(children_.back().get());
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_ != nullptr)
        n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

bool Node::isRunning() const {
    return internal_->running;
}

// --- actions ---

Action* Node::runAction(ActionPtr action) {
    // Taken before the move, since the action is handed to the scheduler. The returned pointer
    // does not own it; null means nothing was started.
    Action* raw = action.get();
    Scheduler* s = scheduler();
    if (raw == nullptr || s == nullptr)
        return nullptr;
    s->addAction(this, std::move(action));
    return raw;
}

void Node::stopAllActions() {
    if (Scheduler* s = scheduler())
        s->stopAllActions(this);
}

void Node::stopAction(Action* action) {
    if (Scheduler* s = scheduler())
        s->stopAction(this, action);
}

void Node::stopActionByTag(int tag) {
    if (Scheduler* s = scheduler())
        s->stopActionByTag(this, tag);
}

Action* Node::getActionByTag(int tag) const {
    Scheduler* s = scheduler();
    return s != nullptr ? s->getActionByTag(this, tag) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    Scheduler* s = scheduler();
    return s != nullptr ? s->runningActionCount(this) : 0;
}

// --- timers ---

void Node::schedule(ScheduleCallback callback, const std::string& key, double interval,
                    unsigned repeat, double delay) {
    if (Scheduler* s = scheduler())
        s->schedule(this, std::move(callback), key, interval, repeat, delay);
}

void Node::scheduleOnce(ScheduleCallback callback, double delay, const std::string& key) {
    if (Scheduler* s = scheduler())
        s->schedule(this, std::move(callback), key, 0.0, 0, delay);
}

void Node::scheduleUpdate() {
    if (Scheduler* s = scheduler())
        s->scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    if (Scheduler* s = scheduler())
        s->unscheduleUpdate(this);
}

void Node::unschedule(const std::string& key) {
    if (Scheduler* s = scheduler())
        s->unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (Scheduler* s = scheduler()) {
        s->unscheduleAll(this);
        s->unscheduleUpdate(this);
    }
}

bool Node::isScheduled(const std::string& key) const {
    Scheduler* s = scheduler();
    return s != nullptr && s->isScheduled(this, key);
}

// Affects this node alone, not its children. When the node is not running just the flag changes;
// enterTree() and exitTree() check it, so the scheduler is not told twice.
void Node::pause() {
    if (paused_)
        return;
    paused_ = true;
    if (internal_->running) {
        if (Scheduler* s = scheduler())
            s->nodeExited(this);
    }
}

void Node::resume() {
    if (!paused_)
        return;
    paused_ = false;
    if (internal_->running) {
        if (Scheduler* s = scheduler())
            s->nodeEntered(this);
    }
}

// --- drawing ---

void Node::draw(DrawContext& /*ctx*/, const AffineTransform& /*world*/) {}

void Node::visit(DrawContext& ctx, const AffineTransform& parentWorld) {
    if (!visible_ || this == ctx.skip)
        return;
    const AffineTransform world = parentWorld.concat(getNodeToParentTransform());
    sortChildrenIfNeeded();
    size_t i = 0;
    // Children with negative z go behind the node's own drawing. The split relies on the sorted
    // list: with z -1, 0 and 2, the first is drawn, then the node, then the other two.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(ctx, world);
    }
    draw(ctx, world);
    for (; i < children_.size(); ++i)
        children_[i]->visit(ctx, world);
}

void Node::onEnter() {}
void Node::onExit() {}

}  // namespace engine
