#pragma once
// The part of a picture that covers whatever is under it, so a renderer can draw that part
// without blending.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/image.h"
#include "int_rect.h"

namespace sdl {

// Texel bounds.
using TexelRect = IntRect;

// The largest rectangle of fully opaque texels, in whole `grain` x `grain` blocks (a pass over
// blocks is quick; the few texels lost at its edges matter little), less one texel all round so
// a filtered sample inside it reads opaque texels only; none when that leaves less than
// `minArea` texels.
std::optional<TexelRect> opaqueInterior(const engine::Image& image, int minArea, int grain = 8);

// A picture that is one colour all round a rectangle of other texels (a veil with a few marks
// on it), so a renderer can fill the surround with that colour instead of sampling it.
struct UniformSurround {
    static constexpr int kMostBands = 12;
    TexelRect middle;  // what differs, grown by a texel; empty when nothing does
    // The same texels in bands of rows, top to bottom, apart from each other, each as wide as
    // what differs in its rows (grown by a texel); together within `middle`.
    std::array<TexelRect, kMostBands> bands{};
    int bandCount = 0;
    std::array<uint8_t, 4> rgba{};
    bool operator==(const UniformSurround&) const = default;
};

// The surround's colour is the corners' (all four alike); a filtered sample outside `middle`, or
// outside every band, reads that colour only. Bands nearest each other are joined until there
// are no more than kMostBands. None when the surround has fewer than `minArea` texels.
std::optional<UniformSurround> uniformSurround(const engine::Image& image, int minArea);

}  // namespace sdl
