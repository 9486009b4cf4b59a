/*
 * Draws labels and progress bars, and turns touches into callbacks for menus and buttons. A label
 * measures its text when it changes but renders it only in draw(), and only for a backend that
 * wants pixels. Menu and Button set up one touch listener on their first onEnter(): its began
 * handler decides whether to take the touch, and the others then switch pictures and call back.
 * Menu holds plain pointers to items it owns as children, so onChildDetached() has to drop them.
 */
#include "engine/widgets.h"

#include <algorithm>
#include <utility>

#include "draw_util.h"
#include "engine/director.h"
#include "engine/draw_context.h"
#include "engine/texture_cache.h"
#include "node_internal.h"

namespace engine {

namespace {

// Null without a director or a font service; callers check and go on without text pictures.
FontRasterizer* fonts() {
    Director* d = Director::getInstance();
    return d != nullptr ? d->getServices().fonts : nullptr;
}

// The node's box in world space: empty (hit by nothing) when an ancestor squeezes it to nothing.
bool hitsInWorld(const Node& node, Vec2 gl) {
    const Size s = node.getContentSize();
    const Rect box = node.getNodeToWorldTransform().apply(Rect{0, 0, s.width, s.height});
    return box.containsPoint(gl);
}

void listen(Node* node, std::shared_ptr<EventListenerTouchOneByOne> listener) {
    if (Director* d = Director::getInstance()) {
        d->getEventDispatcher().addEventListenerWithSceneGraphPriority(std::move(listener), node);
    }
}

// A widget's listener, claiming and swallowing what it takes; made on the first entry only.
std::shared_ptr<EventListenerTouchOneByOne> firstSwallowingListener(bool& listening) {
    if (listening)
        return nullptr;
    listening = true;
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    return l;
}

}  // namespace

// --- Label ---

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& font,
                                            float size, Size dimensions, TextHAlignment h,
                                            TextVAlignment v) {
    return engine::create<Label>(text, font, size, dimensions, h, v);
}

std::unique_ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& font,
                                                   float size) {
    // No dimensions are given, so relayout() fits the box to the text.
    return engine::create<Label>(text, font, size, Size{}, TextHAlignment::LEFT,
                                 TextVAlignment::TOP);
}

bool Label::init(const std::string& text, const std::string& font, float size, Size dimensions,
                 TextHAlignment h, TextVAlignment v) {
    text_ = text;
    font_ = {font, size};
    dimensions_ = dimensions;
    hAlign_ = h;
    vAlign_ = v;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    // Unchanged text returns early, which spares measuring and rendering it again.
    if (text == text_)
        return;
    text_ = text;
    relayout();
}

void Label::setTextColor(Color4B color) {
    // Colour is applied when drawing, so the rendered text stays valid and nothing needs a new
    // layout.
    textColor_ = color;
}

// The shadow is the text picture drawn once more at an offset; the blur value has no effect.
void Label::enableShadow(Color4B color, Size offset, int /*blur*/) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Label::relayout() {
    renderedDirty_ = true;
    // Both sides must be above zero for a fixed box. With a width of 200 and a height of 0 the box
    // is measured from the text instead.
    if (dimensions_.width > 0 && dimensions_.height > 0) {
        setContentSize(dimensions_);
        return;
    }
    FontRasterizer* f = fonts();
    setContentSize(f != nullptr ? f->measure(font_, text_) : Size{});
}

void Label::draw(DrawContext& ctx, const AffineTransform& world) {
    if (text_.empty())
        return;
    // Drawn by size only so far, and now a backend wants the pixels (a screenshot): render.
    const bool needPixels = ctx.renderer.wantsPixels() && rendered_ != nullptr &&
                            rendered_->pixels == nullptr && fonts() != nullptr;
    if (renderedDirty_ || needPixels) {
        renderedDirty_ = false;
        rendered_.reset();
        FontRasterizer* f = fonts();
        std::optional<Image> image;
        if (f != nullptr && ctx.renderer.wantsPixels())
            image = f->render(font_, text_, hAlign_);
        if (image && !image->empty()) {
            const Size size{static_cast<float>(image->width), static_cast<float>(image->height)};
            rendered_ = std::make_shared<Texture>("label:" + text_, size);
            rendered_->pixels = std::make_shared<const Image>(std::move(*image));
        } else {
            // A texture without pixels, as large as the box, so the alignment offsets below come
            // out as zero.
            rendered_ = std::make_shared<Texture>("label:" + text_, getContentSize());
        }
    }
    const Size box = getContentSize();
    // rendered_ is set by now: init() marks it dirty through relayout(), and both branches above
    // fill it.
    const Size img = rendered_->getContentSize();
    float x = 0.0f;
    // A box 200 wide and a picture 120 wide give x = 40 centred and 80 at the right.
    if (hAlign_ == TextHAlignment::CENTER)
        x = (box.width - img.width) / 2.0f;
    if (hAlign_ == TextHAlignment::RIGHT)
        x = box.width - img.width;
    // Y points up, so text at the top starts at the difference in height: a box of 50 and a
    // picture of 20 give y = 30.
    float y = box.height - img.height;
    if (vAlign_ == TextVAlignment::CENTER)
        y = (box.height - img.height) / 2.0f;
    if (vAlign_ == TextVAlignment::BOTTOM)
        y = 0.0f;
    const Rect where{x, y, img.width, img.height};
    const auto scaleAlpha = [this](uint8_t a) {
        // Adding 127 rounds to the nearest step instead of down. Full opacity leaves the alpha
        // exactly as it was.
        return static_cast<uint8_t>((static_cast<unsigned>(a) * getOpacity() + 127u) / 255u);
    };
    // Drawn first so that the text covers it. The shadow follows the node's opacity but not its
    // colour.
    if (shadow_) {
        const Rect moved{x + shadowOffset_.width, y + shadowOffset_.height, img.width, img.height};
        Color4B c = shadowColor_;
        c.a = scaleAlpha(c.a);
        drawQuad(ctx.renderer, rendered_.get(), world, moved, {}, c, BlendMode::ALPHA);
    }
    const Color3B node = getColor();
    const auto mul = [](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>((static_cast<unsigned>(a) * b + 127u) / 255u);
    };
    // Multiplies channel by channel, so a white node leaves the text colour unchanged.
    const Color4B c{mul(textColor_.r, node.r), mul(textColor_.g, node.g), mul(textColor_.b, node.b),
                    scaleAlpha(textColor_.a)};
    drawQuad(ctx.renderer, rendered_.get(), world, where, {}, c, BlendMode::ALPHA);
}

// --- ProgressTimer ---

ProgressTimer::ProgressTimer() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<ProgressTimer> ProgressTimer::create(std::unique_ptr<Sprite> sprite) {
    return engine::create<ProgressTimer>(std::move(sprite));
}

bool ProgressTimer::init(std::unique_ptr<Sprite> sprite) {
    if (sprite == nullptr)
        return false;
    // The sprite is owned but not added as a child: it only lends its texture, rectangle, colour,
    // opacity and blend mode to draw(). Its size is copied once, here.
    sprite_ = std::move(sprite);
    setContentSize(sprite_->getContentSize());
    return true;
}

void ProgressTimer::setPercentage(float p) {
    percentage_ = std::clamp(p, 0.0f, 100.0f);
}

Rect ProgressTimer::shownRect() const {
    const Size s = getContentSize();
    if (type_ != Type::BAR)
        return {0, 0, s.width, s.height};
    const float p = percentage_ / 100.0f;
    const auto axis = [p](float length, float rate, float mid, float& start, float& shown) {
        // A rate of 1 follows the percentage and a rate of 0 keeps the axis at full length. With
        // length 200, rate 1 and 25 percent, 50 is shown; it starts at 0 for mid 0, at 75 for mid
        // 0.5 and at 150 for mid 1.
        const float fraction = std::clamp(1.0f - rate * (1.0f - p), 0.0f, 1.0f);
        shown = length * fraction;
        start = std::clamp(mid, 0.0f, 1.0f) * (length - shown);
    };
    Rect r;
    axis(s.width, rate_.x, midpoint_.x, r.origin.x, r.size.width);
    axis(s.height, rate_.y, midpoint_.y, r.origin.y, r.size.height);
    return r;
}

void ProgressTimer::draw(DrawContext& ctx, const AffineTransform& world) {
    if (sprite_ == nullptr || sprite_->getTexture() == nullptr)
        return;
    const Rect shown = shownRect();
    // At 0 percent with a rate of 1 on either axis there is nothing to draw.
    if (shown.isEmpty())
        return;
    Texture& texture = *sprite_->getTexture();
    const Size s = getContentSize();
    const Size t = texture.getContentSize();
    const Rect& pic = sprite_->getTextureRect();
    QuadUv uv;
    if (s.width > 0 && s.height > 0 && t.width > 0 && t.height > 0) {
        // Node space has y up; picture rows go down.
        uv.u0 = (pic.getMinX() + shown.getMinX() / s.width * pic.size.width) / t.width;
        uv.u1 = (pic.getMinX() + shown.getMaxX() / s.width * pic.size.width) / t.width;
        // With the lower 25 of 100 shown and the whole picture in use, v runs from 0.75 to 1, the
        // bottom quarter of the picture.
        uv.v0 = (pic.getMinY() + (1.0f - shown.getMaxY() / s.height) * pic.size.height) / t.height;
        uv.v1 = (pic.getMinY() + (1.0f - shown.getMinY() / s.height) * pic.size.height) / t.height;
    }
    // The sprite isn't drawn as a node, so its own opacity has to be multiplied in here.
    const auto alpha = static_cast<uint8_t>(
        (static_cast<unsigned>(sprite_->getOpacity()) * getOpacity() + 127u) / 255u);
    drawQuad(ctx.renderer, &texture, world, shown, uv, tint(sprite_->getColor(), alpha),
             sprite_->getBlendMode());
}

// --- Menu ---

std::unique_ptr<Menu> Menu::create(std::vector<std::unique_ptr<MenuItemImage>> items) {
    auto menu = engine::create<Menu>();
    for (auto& item : items)
        menu->addItem(std::move(item));
    return menu;
}

std::unique_ptr<Menu> Menu::create(std::unique_ptr<MenuItemImage> item) {
    auto menu = engine::create<Menu>();
    menu->addItem(std::move(item));
    return menu;
}

bool Menu::init() {
    return Layer::init();
}

void Menu::addItem(std::unique_ptr<MenuItemImage> item) {
    if (item == nullptr)
        return;
    // addChild() takes over the item; items_ keeps only a pointer, in the order of adding.
    items_.push_back(addChild(std::move(item)));
}

void Menu::onChildDetached(Node* child) {
    std::erase(items_, static_cast<MenuItemImage*>(nullptr));
    // Compares addresses only, as the child need not be a menu item.
    std::erase_if(items_, [child](MenuItemImage* i) { return static_cast<Node*>(i) == child; });
    // A touch may still be under way; its later handlers must not reach an item that has left the
    // menu.
    if (static_cast<Node*>(selected_) == child)
        selected_ = nullptr;
}

MenuItemImage* Menu::itemForTouch(Vec2 gl) const {
    // Goes from the last item added to the first, so the later one wins where two overlap.
    // Disabled and hidden items let the touch through to those beneath.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        MenuItemImage* item = *it;
        if (item->isEnabled() && isVisibleChain(*item) && hitsInWorld(*item, gl))
            return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Layer::onEnter();
    auto l = firstSwallowingListener(listening_);
    if (l == nullptr)
        return;
    // Returning false leaves the touch to other listeners, so a touch beside the items isn't
    // swallowed.
    l->onTouchBegan = [this](Touch* t, Event*) {
        if (!enabled_ || !isVisibleChain(*this))
            return false;
        selected_ = itemForTouch(t->getLocation());
        if (selected_ == nullptr)
            return false;
        selected_->selected();
        return true;
    };
    l->onTouchMoved = [this](Touch* t, Event*) {
        // The finger may slide from item to item. Off all items selected_ becomes null, yet the
        // touch stays with the menu, and sliding back selects again. Disabling the menu midway
        // also clears the selection.
        MenuItemImage* now = enabled_ ? itemForTouch(t->getLocation()) : nullptr;
        if (now == selected_)
            return;
        if (selected_ != nullptr)
            selected_->unselected();
        selected_ = now;
        if (selected_ != nullptr)
            selected_->selected();
    };
    l->onTouchEnded = [this](Touch* t, Event*) {
        MenuItemImage* item = selected_;
        // Cleared before the callback runs, so code called from there finds the menu with no touch
        // in progress.
        selected_ = nullptr;
        if (item == nullptr)
            return;
        item->unselected();
        // The item must still be under the finger at release. activate() comes last because its
        // callback may remove the item or the menu, and nothing here uses them afterwards.
        if (enabled_ && itemForTouch(t->getLocation()) == item)
            item->activate();
    };
    l->onTouchCancelled = [this](Touch*, Event*) {
        if (selected_ != nullptr)
            selected_->unselected();
        selected_ = nullptr;
    };
    listen(this, std::move(l));
}

// --- MenuItemImage ---

std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal,
                                                     const std::string& selected,
                                                     Callback callback) {
    return engine::create<MenuItemImage>(normal, selected, std::move(callback));
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected,
                         Callback callback) {
    Sprite::init(normal);
    normal_ = normal;
    selectedFile_ = selected;
    callback_ = std::move(callback);
    return true;
}

void MenuItemImage::selected() {
    // Without a second picture the normal one stays. setTexture() also takes on the new picture's
    // size, so a pressed picture of another size changes the area that hitsInWorld() tests.
    if (!selectedFile_.empty())
        setTexture(selectedFile_);
}

void MenuItemImage::unselected() {
    // Skips the reload when the normal picture is already showing, as for an item without a
    // selected one.
    if (getFileName() != normal_)
        setTexture(normal_);
}

void MenuItemImage::setNormalImage(const std::string& file) {
    // normal_ is updated as well, or the next unselected() would bring back the old picture.
    normal_ = file;
    setTexture(file);
}

void MenuItemImage::activate() {
    // Checks the item's own enabled_, which is separate from the menu's.
    if (enabled_ && callback_)
        callback_(this);
}

// --- Button ---

std::unique_ptr<Button> Button::create(const std::string& normal, const std::string& selected,
                                       const std::string& disabled) {
    return engine::create<Button>(normal, selected, disabled);
}

bool Button::init(const std::string& normal, const std::string& selected,
                  const std::string& disabled) {
    // Only the normal picture is loaded here; the other two are fetched when first shown.
    Sprite::init(normal);
    normal_ = normal;
    selectedFile_ = selected;
    disabledFile_ = disabled;
    return true;
}

void Button::setEnabled(bool e) {
    enabled_ = e;
    // Without a disabled picture the button looks the same but refuses new touches.
    if (!disabledFile_.empty())
        showPicture(e ? normal_ : disabledFile_);
}

void Button::showPicture(const std::string& file) {
    // An empty name means there is no such picture, so the current one stays.
    if (!file.empty() && getFileName() != file)
        setTexture(file);
}

void Button::onEnter() {
    Sprite::onEnter();
    auto l = firstSwallowingListener(listening_);
    if (l == nullptr)
        return;
    l->onTouchBegan = [this](Touch* t, Event*) {
        // Tested only as the touch begins: disabling the button afterwards doesn't stop the
        // remaining events of that touch.
        if (!enabled_ || !isVisibleChain(*this) || !hitsInWorld(*this, t->getLocation())) {
            return false;
        }
        // The picture changes before the callback, so one that the callback sets isn't overwritten
        // here.
        showPicture(selectedFile_);
        if (callback_)
            callback_(this, TouchEventType::BEGAN);
        return true;
    };
    // Reported wherever the finger is. Unlike a menu item, the button keeps its pressed picture
    // when the finger slides off.
    l->onTouchMoved = [this](Touch*, Event*) {
        if (callback_)
            callback_(this, TouchEventType::MOVED);
    };
    l->onTouchEnded = [this](Touch* t, Event*) {
        showPicture(normal_);
        // Measured after the normal picture is back, so that picture's size decides. A release
        // outside is reported as CANCELED, just like a touch that is cut short; only ENDED means a
        // completed press.
        const bool inside = hitsInWorld(*this, t->getLocation());
        if (callback_)
            callback_(this, inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
    };
    l->onTouchCancelled = [this](Touch*, Event*) {
        showPicture(normal_);
        if (callback_)
            callback_(this, TouchEventType::CANCELED);
    };
    listen(this, std::move(l));
}

}  // namespace engine
