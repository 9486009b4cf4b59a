#pragma once
// Pictures and draws the window renderer tests share.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/renderer.h"

namespace qbwindow {

constexpr int kPictureW = 160;
constexpr int kPictureH = 120;

// A 160 x 120 picture whose texel at (x, y) is `texel(x, y, edge)` (edge: texels to the border).
template <typename Texel>
std::shared_ptr<engine::Texture> makePicture(const char* name, Texel texel) {
    auto image = std::make_shared<engine::Image>();
    image->width = kPictureW;
    image->height = kPictureH;
    image->rgba.resize(size_t(kPictureW) * kPictureH * 4);
    for (int y = 0; y < kPictureH; ++y) {
        for (int x = 0; x < kPictureW; ++x) {
            const int edge = std::min({x, y, kPictureW - 1 - x, kPictureH - 1 - y});
            const engine::Color4B c = texel(x, y, edge);
            uint8_t* p = image->rgba.data() + (size_t(y) * kPictureW + x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    auto picture = std::make_shared<engine::Texture>(name, engine::Size{kPictureW, kPictureH});
    picture->pixels = std::move(image);
    return picture;
}

// Colours that change texel by texel: a texel sampled from the wrong place shows.
engine::Color4B varied(int x, int y, uint8_t alpha);

// The picture's quad centred on `centre`, `size` design units, turned `degrees`, the texture's
// u running backwards when `flipped`.
void drawPicture(engine::Renderer& r, const engine::Texture& picture, engine::Vec2 centre,
                 engine::Vec2 size, float degrees, bool flipped, engine::Color4B tint,
                 engine::BlendMode blend = engine::BlendMode::ALPHA);

// Stripes under everything, so blending shows.
void drawStripes(engine::Renderer& r);

}  // namespace qbwindow
