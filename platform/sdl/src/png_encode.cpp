#include "png_encode.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace sdl {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Image data goes in chunks no longer than this (a chunk's length has 31 bits).
constexpr size_t kMostPerChunk = size_t{1} << 30;

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// The fastest level: flat cartoon art packs well anyway. One per thread, as libdeflate asks.
libdeflate_compressor* compressor() {
    thread_local const std::unique_ptr<libdeflate_compressor, CompressorFree> mine(
        libdeflate_alloc_compressor(1));
    return mine.get();
}

bool allOpaque(const engine::Image& image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] != 255)
            return false;
    }
    return true;
}

void appendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void appendChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    appendBigEndian32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0)
        out.insert(out.end(), data, data + size);
    appendBigEndian32(out, libdeflate_crc32(0, out.data() + start, size + 4));
}

// Each row behind a "no filter" byte; the alpha bytes left out of an opaque picture. The
// buffer is kept per thread: a screenshot-sized allocation costs more than the copy.
const std::vector<uint8_t>& filteredRows(const engine::Image& image, size_t channels) {
    thread_local std::vector<uint8_t> rows;
    const size_t width = static_cast<size_t>(image.width);
    const size_t rowBytes = 1 + width * channels;
    rows.resize(rowBytes * static_cast<size_t>(image.height));
    for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
        uint8_t* to = rows.data() + y * rowBytes;
        const uint8_t* from = image.rgba.data() + y * width * 4;
        *to++ = 0;
        if (channels == 4) {
            std::memcpy(to, from, width * 4);
            continue;
        }
        for (size_t x = 0; x < width; ++x, to += 3, from += 4)
            std::memcpy(to, from, 3);
    }
    return rows;
}

}  // namespace

std::optional<std::vector<uint8_t>> encodePng(const engine::Image& image) {
    if (image.empty() || image.rgba.size() < size_t(image.width) * image.height * 4)
        return std::nullopt;
    const bool opaque = allOpaque(image);
    const std::vector<uint8_t>& rows = filteredRows(image, opaque ? 3 : 4);
    libdeflate_compressor* const deflate = compressor();
    if (deflate == nullptr)
        return std::nullopt;
    std::vector<uint8_t> packed(libdeflate_zlib_compress_bound(deflate, rows.size()));
    packed.resize(
        libdeflate_zlib_compress(deflate, rows.data(), rows.size(), packed.data(), packed.size()));
    if (packed.empty())
        return std::nullopt;

    std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
    out.reserve(packed.size() + 64);
    std::vector<uint8_t> header;
    appendBigEndian32(header, static_cast<uint32_t>(image.width));
    appendBigEndian32(header, static_cast<uint32_t>(image.height));
    // 8 bits, RGB or RGBA, deflate, adaptive filters, not interlaced.
    header.insert(header.end(), {8, static_cast<uint8_t>(opaque ? 2 : 6), 0, 0, 0});
    appendChunk(out, "IHDR", header.data(), header.size());
    for (size_t at = 0; at < packed.size(); at += kMostPerChunk)
        appendChunk(out, "IDAT", packed.data() + at, std::min(kMostPerChunk, packed.size() - at));
    appendChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace sdl
