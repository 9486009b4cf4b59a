// The software and null renderers of the factories.
#include "geometry_renderer.h"
#include "sdl/factories.h"

namespace sdl {
namespace {

// Draws nothing but still counts the draw calls, so that number can be had without a surface or
// any SDL object. readPixels gives an empty image.
class NullRenderer : public engine::Renderer {
  public:
    bool wantsPixels() const override { return false; }
    void beginFrame(engine::Color4B) override {}
    void drawTriangles(const engine::Texture*, std::span<const engine::Vertex>,
                       std::span<const uint16_t> indices, engine::BlendMode) override {
        // Fewer than three indices make no triangle and aren't counted; 3 or 3000 in one call both
        // add one.
        if (indices.size() >= 3)
            ++drawCalls_;
    }
    void endFrame() override {}
    engine::Image readPixels() override { return {}; }
    uint64_t drawCalls() const override { return drawCalls_; }

  private:
    uint64_t drawCalls_ = 0;
};

}  // namespace

std::unique_ptr<engine::Renderer> makeSoftwareRenderer(engine::TextureCache* textures, int width,
                                                       int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    // BGRA bytes (ARGB8888 here) keep SDL's software blitters on their fast paths.
    SurfacePtr target{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_BGRA32)};
    if (!target)
        return nullptr;
    // SDL's software renderer draws into the surface without owning it, so the surface must
    // outlive it. Declared second, the renderer is also destroyed first if this function leaves
    // early.
    RendererPtr renderer{SDL_CreateSoftwareRenderer(target.get())};
    if (!renderer)
        return nullptr;
    // Both handles move into the GeometryRenderer together.
    return std::make_unique<GeometryRenderer>(std::move(renderer), std::move(target), textures,
                                              SDL_ScaleModeNearest, true);
}

std::unique_ptr<engine::Renderer> makeNullRenderer() {
    return std::make_unique<NullRenderer>();
}

}  // namespace sdl
