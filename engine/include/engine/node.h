#pragma once
// The node tree: transforms, children, tags, and each node's actions and timers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class Action;
class Renderer;
class Scene;
struct DrawContext;

using ActionPtr = std::unique_ptr<Action>;
using ScheduleCallback = std::function<void(float dt)>;

constexpr unsigned kRepeatForever = 4294967295u;
constexpr int kInvalidTag = -1;

// Makes a node the way every screen does: value-initialised, then its init() with the given
// arguments. Returns null when init() fails (the half-built node is destroyed).
template <class T, class... Args>
std::unique_ptr<T> create(Args&&... args) {
    auto node = std::make_unique<T>();
    if (!node->init(std::forward<Args>(args)...))
        return nullptr;
    return node;
}

class Node {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual bool init() { return true; }
    static std::unique_ptr<Node> createNode() { return create<Node>(); }

    // --- geometry ---
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }

    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }

    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The uniform scale (X); meaningful when both axes agree.
    float getScale() const { return scaleX_; }

    // Degrees, clockwise positive.
    void setRotation(float deg) { rotation_ = deg; }
    float getRotation() const { return rotation_; }

    // Layers and scenes place their origin corner at the position instead of the anchor.
    virtual bool ignoresAnchorForPosition() const { return false; }

    // Local transform: node space -> parent space.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // A touch location (design units, already converted from the view) into this node's space.
    Vec2 convertTouchToNodeSpace(Vec2 glPoint) const { return convertToNodeSpace(glPoint); }
    // Content rectangle through the local transform, in the parent's space.
    Rect getBoundingBox() const;

    // --- appearance (opacity and colour do not cascade; visibility does) ---
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }

    // --- tree ---
    // Adds and hands ownership to this node; returns the child for further set-up. Without a
    // z-order the child keeps its own; without a tag it keeps its own.
    template <class T>
    T* addChild(std::unique_ptr<T> child) {
        T* raw = child.get();
        if (raw != nullptr) {
            const int z = raw->getLocalZOrder();
            addChildNode(std::unique_ptr<Node>(std::move(child)), z, kInvalidTag);
        }
        return raw;
    }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int localZOrder, int tag = kInvalidTag) {
        T* raw = child.get();
        if (raw != nullptr)
            addChildNode(std::unique_ptr<Node>(std::move(child)), localZOrder, tag);
        return raw;
    }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    Node* getParent() const { return parent_; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<std::unique_ptr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // Detaches and destroys (deferred to the end of the step when the tree may be walked).
    void removeFromParent();
    void removeChild(Node* child);
    void removeChildByTag(int tag);
    void removeAllChildren();
    // Detaches without destroying; the caller owns the result.
    std::unique_ptr<Node> detachChild(Node* child);
    // The scene this node belongs to, or null while detached.
    Scene* getScene() const;
    // Whether the node belongs to the running scene (its actions and timers advance).
    bool isRunning() const;

    // --- actions ---
    Action* runAction(ActionPtr action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Actions started on this node and not yet finished.
    size_t getNumberOfRunningActions() const;

    // --- timers (see DESIGN: exact fire times, no drift) ---
    // interval 0 = every step. repeat = extra firings after the first (kRepeatForever = always).
    void schedule(ScheduleCallback callback, const std::string& key, double interval = 0.0,
                  unsigned repeat = kRepeatForever, double delay = 0.0);
    // Fires once after `delay` (0 = the next step).
    void scheduleOnce(ScheduleCallback callback, double delay, const std::string& key);
    // Calls update(dt) every step.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Pauses/resumes this node's actions and timers (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- drawing ---
    // Draws this node's own picture (children are drawn by visit()).
    virtual void draw(DrawContext& ctx, const AffineTransform& world);
    void visit(DrawContext& ctx, const AffineTransform& parentWorld);

    // Called when the node's scene starts / stops running (entered the stage or left it).
    virtual void onEnter();
    virtual void onExit();

    // Engine-internal hooks.
    struct Internal;
    Internal& internal() { return *internal_; }

  protected:
    void addChildNode(std::unique_ptr<Node> child, int localZOrder, int tag);
    void sortChildrenIfNeeded();
    // A child was detached (removed or handed out).
    virtual void onChildDetached(Node* /*child*/) {}

  private:
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    bool paused_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    int localZOrder_ = 0;
    int tag_ = kInvalidTag;
    uint64_t orderOfArrival_ = 0;
    bool childrenDirty_ = false;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::unique_ptr<Internal> internal_;
};

}  // namespace engine
