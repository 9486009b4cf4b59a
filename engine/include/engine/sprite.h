#pragma once

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

// A picture. Content size = picture size (or the sub-rectangle's); a missing picture gives an
// empty sprite (content size 0 x 0) and one log line.
class Sprite : public Node {
  public:
    Sprite();
    static std::unique_ptr<Sprite> create(const std::string& file);
    // A sub-rectangle of a file, in picture pixels (origin top-left).
    static std::unique_ptr<Sprite> create(const std::string& file, const Rect& rect);
    static std::unique_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);
    static std::unique_ptr<Sprite> createEmpty();

    bool init() override { return true; }
    bool init(const std::string& file);
    bool init(const std::string& file, const Rect& rect);
    bool init(std::shared_ptr<Texture> texture);

    // Changes the picture by file name (content size follows).
    void setTexture(const std::string& file);
    void setTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    // Picture area shown, in picture pixels (origin top-left).
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    const std::string& getFileName() const { return file_; }

    // Mirrors the drawing only; the bounding box stays.
    void setFlippedX(bool f) { flippedX_ = f; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(DrawContext& ctx, const AffineTransform& world) override;

  private:
    std::shared_ptr<Texture> texture_;
    std::string file_;
    Rect rect_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendMode blend_ = BlendMode::ALPHA;
};

}  // namespace engine
