#pragma once
// PNG pictures read from memory: the build's plain ones with libdeflate, any other with libpng.
// Damaged bytes end in nothing, never in a loop, and libpng's warnings stay out of the log. Free of
// SDL, so the fuzzer links it alone.

#include <cstdint>
#include <optional>
#include <span>

#include "engine/image.h"

namespace sdl {

// No picture of the game comes near this; larger sides are treated as damage.
inline constexpr uint32_t kMaxPictureSide = 16384;

bool isPng(std::span<const uint8_t> bytes);
// Width and height from the header alone.
std::optional<engine::Size> pngSize(std::span<const uint8_t> bytes);
// Straight RGBA; nullopt for damage (a bad checksum included).
std::optional<engine::Image> decodePng(std::span<const uint8_t> bytes);

}  // namespace sdl
