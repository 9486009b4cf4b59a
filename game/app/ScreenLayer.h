#pragma once
// What the game's full-screen layers and overlays set up alike: the background picture, the
// touch point in the layer's own space, the single-touch listener, and the squeeze above the
// bottom banner.

#include <functional>
#include <string_view>

#include "engine/engine.h"

// A picture added to `parent` at `at` (the parent's units), scaled by x and y.
engine::Sprite* addSprite(engine::Node& parent, std::string_view picture, engine::Vec2 at,
                          float scaleX, float scaleY, int zOrder);
inline engine::Sprite* addSprite(engine::Node& parent, std::string_view picture, engine::Vec2 at,
                                 float scale, int zOrder) {
    return addSprite(parent, picture, at, scale, scale, zOrder);
}

// A full-screen picture: at the window centre, stretched by the width and height ratios.
engine::Sprite* addFullScreenPicture(engine::Node& parent, const char* picture);

// A touch from the view, through engine space, into `layer`'s own space.
engine::Vec2 touchInLayer(const engine::Node& layer, const engine::Touch& touch);

void addTouchListener(engine::Node& owner,
                      std::function<bool(engine::Touch*, engine::Event*)> began,
                      std::function<void(engine::Touch*, engine::Event*)> moved,
                      std::function<void(engine::Touch*, engine::Event*)> ended,
                      std::function<void(engine::Touch*, engine::Event*)> cancelled = {});

// One single-touch listener bound to the layer's began, onTouchesMoved and onTouchesEnded (and
// onTouchesCancelled where the layer has one); it lets the touch through to the listeners behind
// it.
template <class L>
void listenToTouches(L& layer,
                     bool (L::*began)(engine::Touch*, engine::Event*) = &L::onTouchesBegan) {
    std::function<void(engine::Touch*, engine::Event*)> cancelled;
    if constexpr (requires(engine::Touch * t, engine::Event * e) {
                      layer.onTouchesCancelled(t, e);
                  })
        cancelled = [&layer](engine::Touch* t, engine::Event* e) {
            layer.onTouchesCancelled(t, e);
        };
    addTouchListener(
        layer, [&layer, began](engine::Touch* t, engine::Event* e) { return (layer.*began)(t, e); },
        [&layer](engine::Touch* t, engine::Event* e) { layer.onTouchesMoved(t, e); },
        [&layer](engine::Touch* t, engine::Event* e) { layer.onTouchesEnded(t, e); },
        std::move(cancelled));
}

// Anchors the layer at its top edge and runs its viewScale now and at every step after.
template <class L>
void keepAboveBanner(L& layer) {
    layer.setAnchorPoint({0.5f, 1.0f});
    layer.viewScale();
    layer.schedule([&layer](float) { layer.viewScale(); }, "viewScale");
}
