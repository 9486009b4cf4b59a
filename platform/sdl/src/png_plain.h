#pragma once
// The pictures the build makes (8-bit RGB or RGBA, not interlaced, no colour-space chunks) read
// with libdeflate, several times faster than through zlib. Every chunk's CRC and the stream's
// Adler-32 are still checked. Anything else is left to libpng.

#include <cstdint>
#include <optional>
#include <span>

#include "engine/image.h"

namespace sdl {

enum class PlainPng { DECODED, DAMAGED, NOT_PLAIN };

// `width` and `height` are the header's, already checked against the file's size; `out` is
// filled only when DECODED.
PlainPng decodePlainPng(std::span<const uint8_t> bytes, uint32_t width, uint32_t height,
                        engine::Image& out);

}  // namespace sdl
