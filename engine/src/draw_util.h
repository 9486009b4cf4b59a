#pragma once
// One quad through the renderer: the shared drawing path of sprites, layers and labels.

#include "engine/math.h"
#include "engine/renderer.h"

namespace engine {

struct QuadUv {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;  // v0 = top row
};

// `local` in node space, drawn through `world`.
void drawQuad(Renderer& renderer, const Texture* texture, const AffineTransform& world,
              const Rect& local, const QuadUv& uv, Color4B color, BlendMode blend);

// A node's colour with its opacity as alpha.
Color4B tint(Color3B color, uint8_t opacity);

}  // namespace engine
