/*
 * Sizes layers and scenes to the window, draws the coloured layer and names scenes for traces. The
 * window size is read once, in the constructor, so this code does not follow a later change. The
 * colour given at creation is split into the node's own colour and opacity, which draw() reads
 * anew each time.
 */
#include "engine/layer.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "draw_util.h"
#include "engine/director.h"
#include "engine/draw_context.h"

namespace engine {

namespace {

Size windowSize() {
    Director* d = Director::getInstance();
    return d != nullptr ? d->getWinSize() : Size{kDesignWidth, kDesignHeight};
}

// Uses the dynamic type and drops the namespaces: engine::LayerColor gives LayerColor. If
// demangling fails, the raw name is kept.
std::string className(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain != nullptr ? plain : mangled;
    // The demangler allocates with malloc, so its text is copied into name before this.
    std::free(plain);
    const size_t colon = name.rfind("::");
    if (colon != std::string::npos)
        name = name.substr(colon + 2);
    return name;
}

}  // namespace

Layer::Layer() {
    setAnchorPoint({0.5f, 0.5f});
    Node::setContentSize(windowSize());
}

bool Layer::init() {
    return Node::init();
}

void Layer::setKeyboardEnabled(bool enabled) {
    keyboardEnabled_ = enabled;
}

std::unique_ptr<LayerColor> LayerColor::create(Color4B color) {
    return engine::create<LayerColor>(color);
}

bool LayerColor::init() {
    return Layer::init();
}

bool LayerColor::init(Color4B color) {
    if (!Layer::init())
        return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(DrawContext& ctx, const AffineTransform& world) {
    const Size s = getContentSize();
    drawQuad(ctx.renderer, nullptr, world, Rect{0, 0, s.width, s.height}, {},
             tint(getColor(), getOpacity()), BlendMode::ALPHA);
}

Scene::Scene() {
    setAnchorPoint({0.5f, 0.5f});
    Node::setContentSize(windowSize());
}

bool Scene::init() {
    return Node::init();
}

std::string Scene::describe() const {
    const auto& kids = getChildren();
    if (kids.empty())
        return className(*this);
    // Asks only the front child; a layer without a trace name falls back to its class name.
    const auto* layer = dynamic_cast<const Layer*>(kids.front().get());
    if (layer != nullptr && !layer->traceName().empty())
        return std::string(layer->traceName());
    return className(*kids.front());
}

}  // namespace engine
