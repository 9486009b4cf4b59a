#pragma once

#include "engine/renderer.h"

namespace engine {

class TextureCache;
class Node;

// What a node needs while it draws.
struct DrawContext {
    Renderer& renderer;
    TextureCache& textures;
    // Left out of the drawing with its subtree (render textures that capture their own screen).
    const Node* skip = nullptr;
};

}  // namespace engine
