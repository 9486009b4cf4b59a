#pragma once

#include <memory>
#include <string_view>

#include "engine/node.h"

namespace engine {

enum class KeyCode : int { NONE = 0, BACK = 6 };
class Event;
class Touch;

// A full-window node (content size 1024 x 768) whose position names its origin corner; it still
// scales and rotates about its anchor point. Receives key releases once its keyboard is enabled.
class Layer : public Node {
  public:
    Layer();
    static std::unique_ptr<Layer> createLayer() { return create<Layer>(); }
    bool init() override;
    bool ignoresAnchorForPosition() const override { return true; }

    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return keyboardEnabled_; }
    virtual void onKeyPressed(KeyCode /*key*/, Event* /*event*/) {}
    virtual void onKeyReleased(KeyCode /*key*/, Event* /*event*/) {}
    // What --trace calls a scene led by this layer; empty: its class name.
    virtual std::string_view traceName() const { return {}; }

  private:
    bool keyboardEnabled_ = false;
};

// A full-window colour (with its own opacity; children keep theirs).
class LayerColor : public Layer {
  public:
    static std::unique_ptr<LayerColor> create(Color4B color);
    bool init() override;
    bool init(Color4B color);
    void draw(DrawContext& ctx, const AffineTransform& world) override;
};

// The root of a running tree.
class Scene : public Node {
  public:
    Scene();
    static std::unique_ptr<Scene> create() { return engine::create<Scene>(); }
    bool init() override;
    bool ignoresAnchorForPosition() const override { return true; }
    // Class name of the scene's first child (what --trace prints), e.g. "Main_Screen", or the
    // name that child gives itself.
    std::string describe() const;
};

}  // namespace engine
