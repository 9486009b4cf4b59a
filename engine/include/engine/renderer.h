#pragma once
// What the engine asks of a drawing backend: textured triangles, in design units.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/image.h"
#include "engine/math.h"

namespace engine {

// OPAQUE: the source replaces what is there (for opaque pictures, where it looks the same as
// ALPHA and costs less).
enum class BlendMode { ALPHA, ADDITIVE, OPAQUE };

// A picture known to the engine. Its size is known without pixels; the pixels are decoded on
// demand by the texture cache when a drawing backend needs them.
class Texture : public std::enable_shared_from_this<Texture> {
  public:
    Texture(std::string name, Size size)
        : name_(std::move(name)), size_(size), stored_(0, 0, size.width, size.height) {}
    virtual ~Texture() = default;
    const std::string& getName() const { return name_; }
    Size getContentSize() const { return size_; }
    // The part of the picture its pixels hold, in picture pixels from the top-left corner: the
    // whole picture unless the build trimmed a transparent border off (nothing shows outside).
    const Rect& getStoredRect() const { return stored_; }
    // Every pixel of the picture is opaque.
    bool isOpaque() const { return opaque_; }
    // Read from an asset file: its pixels can be let go and decoded again, unchanged.
    bool isFromFile() const { return fromFile_; }
    void setFromFile() { fromFile_ = true; }
    void setTrim(const Rect& stored, bool opaque) {
        stored_ = stored;
        opaque_ = opaque;
    }
    // Backend data (e.g. an SDL_Texture*) attached by the renderer that uploaded it.
    std::shared_ptr<void> backendHandle;
    // Pixels of the stored rectangle, filled lazily by TextureCache::ensurePixels. A backend
    // with a copy of its own may let a file picture's go (Renderer::keepsPixelsOf).
    std::shared_ptr<const Image> pixels;

  private:
    std::string name_;
    Size size_;
    Rect stored_;
    bool opaque_ = false;
    bool fromFile_ = false;
};

struct Vertex {
    Vec2 position;  // design units, origin bottom-left
    Vec2 uv;        // 0..1, v = 0 at the top row of the picture
    Color4B color;  // tint and opacity (straight alpha)
};

// What one frame cost: full screens of pixels its triangles cover (clipped to the frame) and
// submissions to the backend.
struct FrameFigures {
    double fill = 0.0;
    uint32_t draws = 0;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    // Whether the backend needs pixels at all (the null renderer doesn't).
    virtual bool wantsPixels() const = 0;
    // Whether pictures come whole, with texture coordinates over the whole picture and the
    // pixels padded back out (a backend whose rectangle copies must match untrimmed ones
    // pixel for pixel). Otherwise quads cover only a picture's stored rectangle and texture
    // coordinates span its stored pixels.
    virtual bool wantsWholePictures() const { return false; }
    virtual void beginFrame(Color4B clear) = 0;
    // Triangles as index triples into `vertices`; texture may be null for a flat colour.
    virtual void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                               std::span<const uint16_t> indices, BlendMode blend) = 0;
    virtual void endFrame() = 0;
    // The backend has the picture's pixels of its own, so they needn't be decoded for it.
    virtual bool keepsPixelsOf(const Texture&) const { return false; }
    // The last finished frame, design size, or empty if the backend keeps no pixels.
    virtual Image readPixels() = 0;
    // A frame read before and no longer needed: the next read may fill its buffer instead of
    // touching fresh memory.
    void recycle(Image spare) { spare_ = std::move(spare); }
    // Counters for benchmarks and tests.
    virtual uint64_t drawCalls() const { return 0; }

  protected:
    Image takeRecycled() { return std::move(spare_); }

  private:
    Image spare_;
};

}  // namespace engine
