#pragma once

#include "engine/renderer.h"

namespace engine {

class TextureCache;

// What a node needs while it draws.
struct DrawContext {
    Renderer& renderer;
    TextureCache& textures;
};

}  // namespace engine
