/*
 * Builds two-triangle quads for a renderer, with the texture's v = 0 edge at the larger y: a
 * turned, optionally mirrored picture, and the stripes to lay beneath it.
 */
#include "test_pictures.h"

#include <array>
#include <cmath>

namespace qbwindow {

using engine::Color4B;
using engine::Vec2;
using engine::Vertex;

// The casts wrap modulo 256: x = 7 gives red 259 - 256 = 3. As 37 and 53 are odd, red and green
// repeat only after 256 texels, so within a 160 x 120 picture no two texels share a colour.
Color4B varied(int x, int y, uint8_t alpha) {
    return {static_cast<uint8_t>(x * 37), static_cast<uint8_t>(y * 53),
            static_cast<uint8_t>((x ^ y) * 11), alpha};
}

void drawPicture(engine::Renderer& r, const engine::Texture& picture, Vec2 centre, Vec2 size,
                 float degrees, bool flipped, Color4B tint, engine::BlendMode blend) {
    const float c = std::cos(degrees * 3.14159265f / 180.0f);
    const float s = std::sin(degrees * 3.14159265f / 180.0f);
    // dx and dy are -1 or 1 and pick a corner. At size 160 x 120 turned 90 degrees, corner (1, 1)
    // is offset (80, 60), which lands at centre + (-60, 80).
    const auto corner = [&](float dx, float dy, float u, float v) {
        const Vec2 d{dx * size.x * 0.5f, dy * size.y * 0.5f};
        return Vertex{{centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c},
                      {flipped ? 1.0f - u : u, v},
                      tint};
    };
    const std::array<Vertex, 4> quad{corner(-1, 1, 0, 0), corner(1, 1, 1, 0), corner(-1, -1, 0, 1),
                                     corner(1, -1, 1, 1)};
    const std::array<uint16_t, 6> indices{0, 1, 2, 2, 1, 3};
    r.drawTriangles(&picture, quad, indices, blend);
}

void drawStripes(engine::Renderer& r) {
    // Sixteen steps of 64 span 1024 units; each stripe is 32 wide, so the 32 beside it keep what
    // was there.
    for (int i = 0; i < 16; ++i) {
        const float x = float(i) * 64.0f;
        const Color4B colour = i % 2 == 0 ? Color4B{30, 90, 200, 255} : Color4B{220, 200, 40, 255};
        const std::array<Vertex, 4> quad{{{{x, 768}, {0, 0}, colour},
                                          {{x + 32, 768}, {1, 0}, colour},
                                          {{x, 0}, {0, 1}, colour},
                                          {{x + 32, 0}, {1, 1}, colour}}};
        const std::array<uint16_t, 6> indices{0, 1, 2, 2, 1, 3};
        r.drawTriangles(nullptr, quad, indices, engine::BlendMode::ALPHA);
    }
}

}  // namespace qbwindow
