/*
 * Shows a picture, or a rectangle cut from it, as one tinted quad. Both setTexture() overloads
 * reset the rectangle and the node's size to the whole picture, so setTextureRect() has to come
 * after them. draw() turns the rectangle into texture fractions and stretches it over the content
 * size. Without a texture it draws nothing.
 */
#include "engine/sprite.h"

#include <utility>

#include "draw_util.h"
#include "engine/director.h"
#include "engine/draw_context.h"
#include "engine/texture_cache.h"

namespace engine {

namespace {

std::shared_ptr<Texture> load(const std::string& file) {
    Director* d = Director::getInstance();
    if (d == nullptr || file.empty())
        return nullptr;
    return d->getTextureCache().get(file);
}

Rect wholeOf(const std::shared_ptr<Texture>& t) {
    if (t == nullptr)
        return {};
    const Size s = t->getContentSize();
    return {0, 0, s.width, s.height};
}

}  // namespace

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
    return engine::create<Sprite>(file);
}

std::unique_ptr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
    return engine::create<Sprite>(file, rect);
}

std::unique_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
    return engine::create<Sprite>(std::move(texture));
}

std::unique_ptr<Sprite> Sprite::createEmpty() {
    return engine::create<Sprite>();
}

bool Sprite::init(const std::string& file) {
    setTexture(file);
    return true;
}

bool Sprite::init(const std::string& file, const Rect& rect) {
    setTexture(file);
    // Without a texture the rectangle is dropped, so a missing picture doesn't take on its size.
    if (texture_ != nullptr)
        setTextureRect(rect);
    return true;
}

bool Sprite::init(std::shared_ptr<Texture> texture) {
    setTexture(std::move(texture));
    return true;
}

void Sprite::setTexture(const std::string& file) {
    file_ = file;
    texture_ = load(file);
    rect_ = wholeOf(texture_);
    setContentSize(rect_.size);
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    // Reads the name through texture_, as the parameter has been moved from by now.
    file_ = texture_ != nullptr ? texture_->getName() : std::string{};
    rect_ = wholeOf(texture_);
    setContentSize(rect_.size);
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(DrawContext& ctx, const AffineTransform& world) {
    if (texture_ == nullptr)
        return;
    const Size t = texture_->getContentSize();
    QuadUv uv;
    if (t.width > 0 && t.height > 0) {
        // Pixels become fractions of the picture: x from 50 to 100 in a picture 200 wide gives u
        // from 0.25 to 0.5.
        uv = {rect_.getMinX() / t.width, rect_.getMinY() / t.height, rect_.getMaxX() / t.width,
              rect_.getMaxY() / t.height};
    }
    // Swapping the edges mirrors the picture inside its box; the quad itself stays where it is.
    if (flippedX_)
        std::swap(uv.u0, uv.u1);
    if (flippedY_)
        std::swap(uv.v0, uv.v1);
    const Size s = getContentSize();
    drawQuad(ctx.renderer, texture_.get(), world, Rect{0, 0, s.width, s.height}, uv,
             tint(getColor(), getOpacity()), blend_);
}

}  // namespace engine
