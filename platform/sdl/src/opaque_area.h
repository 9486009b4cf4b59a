#pragma once
// The part of a picture that covers whatever is under it, so a renderer can draw that part
// without blending.

#include <optional>

#include "engine/image.h"

namespace sdl {

// Texel bounds, right and bottom exclusive.
struct TexelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const TexelRect&) const = default;
};

// The largest rectangle of fully opaque texels, in whole `grain` x `grain` blocks (a pass over
// blocks is quick; the few texels lost at its edges matter little), less one texel all round so
// a filtered sample inside it reads opaque texels only; none when that leaves less than
// `minArea` texels.
std::optional<TexelRect> opaqueInterior(const engine::Image& image, int minArea, int grain = 8);

}  // namespace sdl
