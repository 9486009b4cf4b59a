#pragma once
// PNG pictures written with libpng, made for speed: a screenshot of flat cartoon art packs well
// with the fastest deflate and no row filter, in a fifth of the time of the defaults.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/image.h"

namespace sdl {

// RGB when every pixel is opaque, else RGBA; nullopt when libpng fails.
std::optional<std::vector<uint8_t>> encodePng(const engine::Image& image);

}  // namespace sdl
