#pragma once
// The engine's triangles drawn through an SDL_Renderer (window or software surface).

#include <SDL.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "changed_area.h"
#include "engine/renderer.h"
#include "opaque_area.h"
#include "sdl_handles.h"

namespace engine {
class TextureCache;
}

namespace sdl {

class GeometryRenderer : public engine::Renderer {
  public:
    // `target` is the surface a software renderer draws into (kept alive here), else null.
    // `textures` may be null: the running director's cache is used then.
    // `copyRectangles`: draw axis-aligned quads as rectangle copies. SDL's software triangle
    // fill maps texture coordinates about a texel short and is slow; its rectangle copy is exact.
    GeometryRenderer(RendererPtr renderer, SurfacePtr target, engine::TextureCache* textures,
                     SDL_ScaleMode scaleMode, bool copyRectangles);
    ~GeometryRenderer() override;
    // The size the last frame was drawn at, in pixels.
    engine::Size lastDrawnSize() const { return lastDrawn_; }
    GeometryRenderer(const GeometryRenderer&) = delete;
    GeometryRenderer& operator=(const GeometryRenderer&) = delete;

    bool wantsPixels() const override { return true; }
    // Rectangle copies of whole pictures match untrimmed ones exactly; sub-rectangles of a
    // scaled copy would round differently.
    bool wantsWholePictures() const override { return copyRectangles_; }
    void beginFrame(engine::Color4B clear) override;
    void drawTriangles(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                       std::span<const uint16_t> indices, engine::BlendMode blend) override;
    void endFrame() override;
    engine::Image readPixels() override;
    uint64_t drawCalls() const override { return drawCalls_; }
    bool keepsPixelsOf(const engine::Texture& texture) const override;

    struct Graveyard {
        std::mutex mutex;
        std::vector<SDL_Texture*> textures;
    };

    SDL_Renderer* sdlRenderer() const { return renderer_.get(); }
    // Flushes pending triangles (before drawing on the renderer directly).
    void flush();
    // While set, frames are not drawn at all (steps whose picture nobody sees).
    void setDiscarding(bool discarding) { discarding_ = discarding; }
    // Frames from the next on are drawn at `pixels` (when smaller than the output and the
    // renderer can draw into a texture) and copied up to the output by endFrame, so what is
    // drawn after it (overlays) and what is read back are at full size. Zero: full size.
    void setDrawnSize(engine::Size pixels) { drawnSize_ = pixels; }
    // Whether that copy up is filtered (smoother) or not (about half the cost).
    void setCopyFiltered(bool filtered) { copyFiltered_ = filtered; }
    engine::Size drawnSize() const { return drawnSize_; }
    bool isDiscarding() const { return discarding_; }
    // Design units map onto what the renderer draws into now (after its target changed).
    void followOutputSize();
    // Whether the opaque middle of a blended picture is drawn unblended, and a surround of one
    // colour filled with it (the same pixels).
    void setDrawingOpaqueParts(bool drawing) { drawsOpaqueParts_ = drawing; }
    // Whether a frame drawn smaller redraws only where it differs from what its target holds
    // (the same pixels, but for a step here and there where a triangle is cut at a box's edge).
    void setRedrawingChangesOnly(bool changesOnly) { redrawsChangesOnly_ = changesOnly; }
    // The share of the last smaller frame's pixels that were drawn (1: the whole target).
    double lastRedrawnShare() const { return lastRedrawnShare_; }
    // What the smaller targets hold is no longer known (a texture went or was remade, or the
    // device lost them): each is drawn whole next.
    void forgetTargetContents();

    // Whether a frame drawn smaller is copied up only where it differs from the frame before,
    // for a presenter that leaves the output as it was shown (not a swap).
    void setCopyingChangesOnly(bool changesOnly) { copiesChangesOnly_ = changesOnly; }
    // What the frame since the last present left on the output.
    struct CopiedFrame {
        bool copiedUp = false;   // drawn smaller and copied up
        bool drawnOver = false;  // something drawn over it after
        // The parts of the output that differ from the frame before; nullopt: all of it.
        std::optional<std::vector<PixelRect>> changed;
    };
    const CopiedFrame& copiedFrame() const { return copied_; }
    // At each present: the frame's account, started afresh for the next.
    CopiedFrame takeCopiedFrame();
    // Whether the output holds the frame last presented as it was drawn (not swapped away,
    // nothing drawn over it), so the next one copied up may change only what differs.
    void setOutputKept(bool kept) { outputKept_ = kept; }
    // Called before anything is drawn on the output: the frame on it still to be shown goes
    // first.
    void setBeforeDrawingOnOutput(std::function<void()> hook) {
        beforeDrawingOnOutput_ = std::move(hook);
    }
    // Something is drawn on the output past the renderer (an overlay over the frame).
    void drawOnOutput();

  private:
    // What a smaller target holds: the triangles last drawn into it, over its clear colour.
    struct TargetContent {
        std::vector<DrawnTriangle> triangles;
        engine::Color4B clear{0, 0, 0, 0};
        bool known = false;
    };
    struct Batch {
        SDL_Texture* texture = nullptr;
        engine::BlendMode blend = engine::BlendMode::ALPHA;
        SDL_ScaleMode scale = SDL_ScaleModeLinear;
        std::vector<SDL_Vertex> vertices;  // in pixels
        std::vector<int> indices;
    };
    // Ends the batch being collected and holds it for the frame's flush.
    void closeBatch();
    void submit(const Batch& batch);
    // The pixels an unblended upright rectangle batch surely paints over, if it is one.
    static std::optional<PixelRect> coveredPixels(const Batch& batch);
    void cutFromHeld(PixelRect hole);
    void freeBuried();
    // A smaller frame drawn where it differs from what its target holds, or whole.
    void drawSmallerFrame();
    // A batch's triangles, each with what it is drawn with.
    static void record(const Batch& batch, std::vector<DrawnTriangle>& into);
    void drawWithin(const std::vector<PixelRect>& boxes, engine::Color4B clear);
    // Where the output differs from the frame it shows, if that is known and not most of it.
    void findChangedOutput(const TargetContent& shown, int width, int height);
    void copyUp();
    void clearNow();
    // Points drawing at the smaller target or the output; the scale follows.
    void chooseTarget(int outputWidth, int outputHeight);
    void setPixelScale(int width, int height);
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        std::optional<TexelRect> opaque;  // in the texture's texels
        std::optional<UniformSurround> uniform;
    };
    Uploaded uploaded(const engine::Texture& texture);
    SDL_Texture* upload(const engine::Texture& picture, const engine::Image& image);
    engine::TextureCache* textureCache() const;
    SDL_FPoint toPixels(engine::Vec2 design) const;
    // `shown`: the part of the picture that has any alpha, when it was padded out to the whole.
    bool copiedAsRectangle(SDL_Texture* texture, std::span<const engine::Vertex> vertices,
                           std::span<const uint16_t> indices, engine::BlendMode blend,
                           const engine::Rect* shown);
    // One quad (six indices), copied when it is a rectangle, else added as triangles.
    void drawQuad(SDL_Texture* texture, std::span<const engine::Vertex> vertices,
                  std::span<const uint16_t> indices, engine::BlendMode blend,
                  const engine::Rect* shown);
    bool isOneToOne(SDL_FPoint texels, const engine::Vertex& a, const engine::Vertex& b,
                    const engine::Vertex& c) const;
    // Nearest where the triangle lands texel for pixel, else the renderer's filtering.
    SDL_ScaleMode scaleFor(SDL_Texture* texture, const engine::Vertex& a, const engine::Vertex& b,
                           const engine::Vertex& c) const;
    // Triangles added to the batch (flushed first when texture, blend or filtering differ);
    // `scale` given: every triangle filtered so.
    void appendTriangles(SDL_Texture* texture, std::span<const engine::Vertex> vertices,
                         std::span<const uint16_t> indices, engine::BlendMode blend,
                         std::optional<SDL_ScaleMode> scale = std::nullopt);
    // One quad of a picture with an opaque part or a surround of one colour, drawn in cells;
    // false when it can't be.
    bool drewInParts(const Uploaded& picture, std::span<const engine::Vertex> vertices,
                     std::span<const uint16_t> indices);
    // A surround's quad cut along the picture's bands when it is upright; false when not.
    bool drewSurroundInBands(const Uploaded& picture,
                             const std::array<const engine::Vertex*, 4>& at, std::array<float, 2> u,
                             std::array<float, 2> v, std::array<int, 2> texels,
                             std::optional<SDL_ScaleMode> mode);

    // Textures whose pictures went, to be freed by this renderer's thread (freeBuried). It
    // expires when the renderer goes; the pictures it uploaded check it before leaving theirs.
    std::shared_ptr<Graveyard> graveyard_;
    RendererPtr renderer_;
    SurfacePtr target_;
    engine::TextureCache* textures_;
    SDL_ScaleMode scaleMode_;
    bool copyRectangles_;
    bool discarding_ = false;
    bool drawsOpaqueParts_ = true;
    bool copyFiltered_ = true;
    // SDL's first refusal of a draw or an upload is logged, not every frame's.
    bool refusalSaid_ = false;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float targetHeight_ = 0.0f;
    engine::Size drawnSize_{0, 0};
    // Where a smaller frame is drawn, kept while its size holds.
    std::array<TexturePtr, 2> smaller_;
    std::array<TargetContent, 2> content_;
    // This frame's triangles as asked for, and as drawn (cut) with the pixels they may touch.
    std::vector<DrawnTriangle> frameTriangles_;
    std::vector<DrawnTriangle> cutTriangles_;
    std::vector<PixelRect> cutReach_;
    // A smaller frame's clear waits for the end of the frame, which may not need it.
    std::optional<engine::Color4B> pendingClear_;
    bool redrawsChangesOnly_ = true;
    double lastRedrawnShare_ = 1.0;
    Batch within_;
    int nextSmaller_ = 0;
    bool drawingSmaller_ = false;
    bool inFrame_ = false;
    bool copiesChangesOnly_ = false;
    // The output holds the last frame presented as drawn.
    bool outputKept_ = false;
    // Drawn at another size than the frame before, or onto another size of output.
    bool otherSize_ = true;
    std::array<int, 4> keptSize_{};  // this frame's target and output sizes
    CopiedFrame copied_;
    std::function<void()> beforeDrawingOnOutput_;
    engine::Size lastDrawn_{0, 0};

    // The batch being collected: consecutive triangles sharing a texture and a blend mode.
    SDL_Texture* batchTexture_ = nullptr;
    engine::BlendMode batchBlend_ = engine::BlendMode::ALPHA;
    SDL_ScaleMode batchScale_ = SDL_ScaleModeLinear;
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    // Closed batches of this frame not yet given to the renderer (the first heldCount_), so an
    // unblended rectangle drawn later can take out what it hides.
    std::vector<Batch> held_;
    size_t heldCount_ = 0;
    std::vector<SDL_Vertex> copyVertices_;  // the copy up's quads
    std::vector<int> copyIndices_;
    std::vector<SDL_Vertex> cutVertices_;
    std::vector<int> cutIndices_;
    std::vector<uint8_t> scratch_;
    // A surround's cells, reused from draw to draw.
    std::vector<engine::Vertex> fillVertices_;
    std::vector<uint16_t> fillIndices_;
    std::vector<engine::Vertex> bandVertices_;
    std::vector<uint16_t> bandIndices_;
    uint64_t drawCalls_ = 0;
};

}  // namespace sdl
