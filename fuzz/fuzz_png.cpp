// The game's picture decoding: any bytes give a picture of the size the header names, or nothing.
#include <cstddef>
#include <cstdint>

#include "png_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto header = sdl::pngSize(bytes);
    const auto image = sdl::decodePng(bytes);
    if (!image)
        return 0;
    if (!header || image->width != int(header->width) || image->height != int(header->height) ||
        image->rgba.size() != size_t(image->width) * size_t(image->height) * 4) {
        __builtin_trap();
    }
    return 0;
}
