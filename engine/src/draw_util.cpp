/*
 * Builds a textured quad from a rectangle and a transform, sends it to the renderer as two
 * triangles, and makes vertex colours from a colour and an opacity.
 */
#include "draw_util.h"

#include <array>

namespace engine {

void drawQuad(Renderer& renderer, const Texture* texture, const AffineTransform& world,
              const Rect& local, const QuadUv& uv, Color4B color, BlendMode blend) {
    const float x0 = local.getMinX();
    const float x1 = local.getMaxX();
    const float y0 = local.getMinY();
    const float y1 = local.getMaxY();
    // The corners at y0 take v1: v0 is the picture's top row and belongs at y1.
    const std::array<Vertex, 4> v{{
        {world.apply(Vec2{x0, y0}), {uv.u0, uv.v1}, color},
        {world.apply(Vec2{x1, y0}), {uv.u1, uv.v1}, color},
        {world.apply(Vec2{x1, y1}), {uv.u1, uv.v0}, color},
        {world.apply(Vec2{x0, y1}), {uv.u0, uv.v0}, color},
    }};
    static constexpr std::array<uint16_t, 6> kIndices{0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(texture, v, kIndices, blend);
}

Color4B tint(Color3B color, uint8_t opacity) {
    return {color.r, color.g, color.b, opacity};
}

}  // namespace engine
