#pragma once
// Pixels in memory and the platform's codecs for them.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

// Straight (not premultiplied) RGBA, 8 bits per channel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    Color4B pixel(int x, int y) const;  // x from the left, y from the top
};

// Decodes and encodes pictures; implemented by the platform (libpng).
class ImageCodec {
  public:
    virtual ~ImageCodec() = default;
    // Size only, without decoding pixels where the format allows; nullopt when unreadable.
    virtual std::optional<Size> peekSize(std::span<const uint8_t> bytes) = 0;
    virtual std::optional<Image> decode(std::span<const uint8_t> bytes) = 0;
    virtual std::optional<std::vector<uint8_t>> encodePng(const Image& image) = 0;
};

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct FontRequest {
    std::string font;  // a ".ttf" asset name, or a system font name
    float size = 12.0f;
};

// Measures and rasterises text; implemented by the platform (SDL_ttf).
class FontRasterizer {
  public:
    virtual ~FontRasterizer() = default;
    virtual Size measure(const FontRequest& font, const std::string& text) = 0;
    // White text on transparent; the label tints it.
    virtual std::optional<Image> render(const FontRequest& font, const std::string& text,
                                        TextHAlignment align) = 0;
};

}  // namespace engine
