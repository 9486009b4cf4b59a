#include "png_decode.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "png_plain.h"

namespace sdl {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Where the IHDR fields sit: length and type, then width, height, bit depth, colour type.
constexpr size_t kHeaderEnd = 8 + 8 + 13;
// deflate packs at most about 1032 bytes into one: more pixels than that can't be in the file,
// and we don't allocate for them.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 4096;

uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t bitsPerPixel(uint8_t bitDepth, uint8_t colourType) {
    switch (colourType) {
        case 2:
            return 3u * bitDepth;  // RGB
        case 4:
            return 2u * bitDepth;  // grey + alpha
        case 6:
            return 4u * bitDepth;  // RGBA
        default:
            return bitDepth;  // grey, palette
    }
}

// Bytes the pixel rows take before compression, a bound on what the file can hold.
uint64_t filteredSize(std::span<const uint8_t> bytes, uint32_t width, uint32_t height) {
    const uint64_t bits = uint64_t{width} * bitsPerPixel(bytes[24], bytes[25]);
    return uint64_t{height} * (1 + (bits + 7) / 8);
}

}  // namespace

bool isPng(std::span<const uint8_t> bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0;
}

std::optional<engine::Size> pngSize(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderEnd || !isPng(bytes) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const uint32_t width = readBigEndian32(bytes.data() + 16);
    const uint32_t height = readBigEndian32(bytes.data() + 20);
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return std::nullopt;
    return engine::Size{static_cast<float>(width), static_cast<float>(height)};
}

std::optional<engine::Image> decodePng(std::span<const uint8_t> bytes) {
    const auto size = pngSize(bytes);
    if (!size)
        return std::nullopt;
    const auto width = static_cast<uint32_t>(size->width);
    const auto height = static_cast<uint32_t>(size->height);
    if (filteredSize(bytes, width, height) > bytes.size() * kMaxInflateRatio + kInflateSlack)
        return std::nullopt;
    engine::Image plain;
    switch (decodePlainPng(bytes, width, height, plain)) {
        case PlainPng::DECODED:
            return plain;
        case PlainPng::DAMAGED:
            return std::nullopt;
        case PlainPng::NOT_PLAIN:
            break;
    }

    // The simplified API reads from memory, turns every libpng error into a failed call (a read
    // past the end included) and keeps warnings in `message` instead of printing them.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    if (image.width != width || image.height != height) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    engine::Image out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    png_image_free(&image);
    return out;
}

}  // namespace sdl
