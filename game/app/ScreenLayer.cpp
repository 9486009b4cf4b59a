/*
 * Builds what full-screen layers share: sprites added to a parent, a touch point in a layer's
 * space, and a touch listener tied to a node. Apart from addSprite, the helpers take the window
 * size, the coordinate conversion or the event dispatcher from the director, so one must be
 * running when they are called.
 */
#include "app/ScreenLayer.h"

#include "app/GameState.h"

engine::Sprite* addSprite(engine::Node& parent, std::string_view picture, engine::Vec2 at,
                          float scaleX, float scaleY, int zOrder) {
    auto sprite = engine::Sprite::create(std::string(picture));
    sprite->setPosition(at);
    sprite->setScale(scaleX, scaleY);
    // The parent takes ownership; the returned pointer is borrowed and must not outlive the
    // sprite.
    return parent.addChild(std::move(sprite), zOrder);
}

engine::Sprite* addFullScreenPicture(engine::Node& parent, const char* picture) {
    const auto win = engine::Director::getInstance()->getWinSize();
    auto* sprite = parent.addChild(engine::Sprite::create(picture));
    sprite->setPosition(win.width * 0.5f, win.height * 0.5f);
    // The ratios assume a picture of the design size: 1024 x 768 scaled by 2 and 2 fills a 2048 x
    // 1536 window.
    sprite->setScale(widthRatio(), heightRatio());
    return sprite;
}

engine::Vec2 touchInLayer(const engine::Node& layer, const engine::Touch& touch) {
    const auto gl = engine::Director::getInstance()->convertToGL(touch.getLocationInView());
    return layer.convertToNodeSpace(gl);
}

void addTouchListener(engine::Node& owner,
                      std::function<bool(engine::Touch*, engine::Event*)> began,
                      std::function<void(engine::Touch*, engine::Event*)> moved,
                      std::function<void(engine::Touch*, engine::Event*)> ended,
                      std::function<void(engine::Touch*, engine::Event*)> cancelled) {
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = std::move(began);
    listener->onTouchMoved = std::move(moved);
    listener->onTouchEnded = std::move(ended);
    // May be an empty function, which is the default for callers that don't handle cancelled
    // touches.
    listener->onTouchCancelled = std::move(cancelled);
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(
        listener, &owner);
}
