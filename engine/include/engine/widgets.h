/*
 * Adds text, partly shown pictures and pressable pictures to the node tree. Each class is a Node,
 * directly or through Sprite or Layer, so actions from actions.cpp can run on it, and
 * ProgressTimer is what the progress actions look for. The static creators return a unique_ptr, so
 * the caller owns the node until it hands it on. Menu takes its items as unique_ptr but lists them
 * as plain pointers, so the list has to follow the items' lifetime.
 */
#pragma once
// Labels, progress bars, menus with image items, and buttons.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/layer.h"
#include "engine/sprite.h"

namespace engine {

// Text shown through a picture: the string, font, box, alignment and colours are the inputs, and
// the picture made from them is kept between draws.
class Label : public Node {
  public:
    Label();
    // `font` ending in ".ttf" loads that asset; anything else is a system font name.
    static std::unique_ptr<Label> createWithTTF(const std::string& text, const std::string& font,
                                                float size, Size dimensions = {},
                                                TextHAlignment h = TextHAlignment::LEFT,
                                                TextVAlignment v = TextVAlignment::TOP);
    // Takes neither a box nor an alignment, unlike createWithTTF.
    static std::unique_ptr<Label> createWithSystemFont(const std::string& text,
                                                       const std::string& font, float size);
    bool init() override { return true; }
    bool init(const std::string& text, const std::string& font, float size, Size dimensions,
              TextHAlignment h, TextVAlignment v);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return textColor_; }
    // Black shadow at `offset`, blur 0.
    void enableShadow(Color4B color = {0, 0, 0, 255}, Size offset = {2, -2}, int blur = 0);
    bool hasShadow() const { return shadow_; }
    void draw(DrawContext& ctx, const AffineTransform& world) override;

  private:
    void relayout();
    std::string text_;
    FontRequest font_;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};
    bool shadow_ = false;
    Color4B shadowColor_{0, 0, 0, 255};
    // A Size used as a vector: width shifts in x, height in y, and either may be negative. With y
    // pointing up, {2, -2} puts the shadow to the right and below.
    Size shadowOffset_;
    std::shared_ptr<Texture> rendered_;
    // Starts true because rendered_ is still null at construction.
    bool renderedDirty_ = true;
};

// A bar over a sprite: the shown fraction per axis with change rate 1 is the percentage.
class ProgressTimer : public Node {
  public:
    enum class Type { RADIAL, BAR };
    ProgressTimer();
    static std::unique_ptr<ProgressTimer> create(std::unique_ptr<Sprite> sprite);
    // Leaves sprite_ null, and so does getSprite until the other init has received a sprite.
    bool init() override { return true; }
    bool init(std::unique_ptr<Sprite> sprite);
    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    // The progress actions call this on every step, so it has to stay cheap.
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    Vec2 getBarChangeRate() const { return rate_; }
    // The bar keeps ownership; the pointer is good only while the bar lives and holds this sprite.
    Sprite* getSprite() const { return sprite_.get(); }
    // The shown part of the sprite, in node space.
    Rect shownRect() const;
    void draw(DrawContext& ctx, const AffineTransform& world) override;

  private:
    std::unique_ptr<Sprite> sprite_;
    Type type_ = Type::BAR;
    float percentage_ = 0.0f;
    Vec2 midpoint_{0.5f, 0.5f};
    // Both axes follow the percentage by default, so width and height change together. A bar that
    // fills along one axis needs another rate on the other axis.
    Vec2 rate_{1.0f, 1.0f};
};

// Menu's signatures name the item class before it is defined. The declaration is enough for them,
// but code that destroys a unique_ptr to an item needs the full class.
class MenuItemImage;

// Holds image items; claims and swallows touches that begin on an enabled, visible item.
class Menu : public Layer {
  public:
    static std::unique_ptr<Menu> create(std::vector<std::unique_ptr<MenuItemImage>> items);
    static std::unique_ptr<Menu> create(std::unique_ptr<MenuItemImage> item);
    bool init() override;
    void addItem(std::unique_ptr<MenuItemImage> item);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Refers to the live list, so adding or detaching items while looping over it can invalidate
    // the iteration.
    const std::vector<MenuItemImage*>& getItems() const { return items_; }
    void onEnter() override;

  protected:
    // Neither items_ nor selected_ owns its item, so a pointer left in them after an item is
    // destroyed would dangle.
    void onChildDetached(Node* child) override;

  private:
    MenuItemImage* itemForTouch(Vec2 glPoint) const;
    bool enabled_ = true;
    bool listening_ = false;
    std::vector<MenuItemImage*> items_;
    MenuItemImage* selected_ = nullptr;
};

class MenuItemImage : public Sprite {
  public:
    using Callback = std::function<void(MenuItemImage*)>;
    static std::unique_ptr<MenuItemImage> create(const std::string& normal,
                                                 const std::string& selected, Callback callback);
    bool init() override { return true; }
    bool init(const std::string& normal, const std::string& selected, Callback callback);
    // Only sets the flag and leaves the picture alone. It is separate from the menu's own enabled
    // flag.
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void selected();
    void unselected();
    void activate();
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // Replaces the picture shown when not pressed, and shows it now.
    void setNormalImage(const std::string& file);
    const std::string& getNormalImage() const { return normal_; }

  private:
    std::string normal_;
    std::string selectedFile_;
    Callback callback_;
    bool enabled_ = true;
};

// A button with a tag and touch-event callbacks (ENDED = lifted inside).
class Button : public Sprite {
  public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using Callback = std::function<void(Button*, TouchEventType)>;
    static std::unique_ptr<Button> create(const std::string& normal,
                                          const std::string& selected = {},
                                          const std::string& disabled = {});
    bool init() override { return true; }
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled);
    // Replaces the callback set before; a button holds just one.
    void addTouchEventListener(Callback cb) { callback_ = std::move(cb); }
    // Disabled: takes no touch and shows the disabled picture, if it has one.
    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    // Writes the same flag as setEnabled but leaves the picture unchanged, and isEnabled reports
    // the result.
    void setTouchEnabled(bool e) { enabled_ = e; }
    void onEnter() override;

  private:
    void showPicture(const std::string& file);
    Callback callback_;
    std::string normal_;
    std::string selectedFile_;
    std::string disabledFile_;
    bool enabled_ = true;
    bool listening_ = false;
};

}  // namespace engine
