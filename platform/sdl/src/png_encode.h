#pragma once
// PNG pictures written for speed: a screenshot of flat cartoon art packs well with libdeflate's
// fastest level and no row filter, in a third of the time libpng's fastest settings take.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/image.h"

namespace sdl {

// RGB when every pixel is opaque, else RGBA; nullopt for an empty or short image.
std::optional<std::vector<uint8_t>> encodePng(const engine::Image& image);

}  // namespace sdl
