#pragma once
// A small PNG laid out like the generated pictures (IHDR, bKGD, IDAT, IEND) and the damaged
// copies of it a disk or a download can produce.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/image.h"

namespace sdltest {

inline uint32_t readBigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
           (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

inline void appendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// `png` with a bKGD chunk (white) inserted right after IHDR, as the asset pipeline writes them.
inline std::vector<uint8_t> withBackgroundChunk(const std::vector<uint8_t>& png) {
    constexpr size_t kAfterHeader = 8 + 8 + 13 + 4;
    std::vector<uint8_t> chunk;
    appendBigEndian32(chunk, 6);
    const uint8_t body[] = {'b', 'K', 'G', 'D', 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    chunk.insert(chunk.end(), std::begin(body), std::end(body));
    appendBigEndian32(chunk, static_cast<uint32_t>(crc32(0, body, sizeof body)));
    std::vector<uint8_t> out(png.begin(), png.begin() + kAfterHeader);
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + kAfterHeader, png.end());
    return out;
}

// Offsets at which a chunk starts, and the end of the file.
inline std::vector<size_t> chunkBoundaries(const std::vector<uint8_t>& png) {
    std::vector<size_t> at;
    for (size_t i = 8; i + 8 <= png.size(); i += 12 + readBigEndian32(png, i))
        at.push_back(i);
    at.push_back(png.size());
    return at;
}

struct DamagedPng {
    std::string what;
    std::vector<uint8_t> bytes;
};

// Every single-bit flip from the start of the file to 16 bytes into the pixel data, and the file
// cut at every chunk boundary and one byte either side of it.
inline std::vector<DamagedPng> damagedCopies(const std::vector<uint8_t>& png) {
    std::vector<DamagedPng> copies;
    const auto boundaries = chunkBoundaries(png);
    // The third chunk is IDAT; its data starts after its length and type.
    const size_t flipEnd = std::min(png.size(), boundaries.at(2) + 8 + 16);
    for (size_t i = 0; i < flipEnd; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            auto bytes = png;
            bytes[i] ^= static_cast<uint8_t>(1u << bit);
            copies.push_back(
                {"byte " + std::to_string(i) + " bit " + std::to_string(bit), std::move(bytes)});
        }
    }
    for (const size_t boundary : boundaries) {
        for (const size_t cut : {boundary - 1, boundary, boundary + 1}) {
            if (cut >= png.size())
                continue;
            copies.push_back({"cut at " + std::to_string(cut),
                              std::vector<uint8_t>(png.begin(), png.begin() + cut)});
        }
    }
    return copies;
}

}  // namespace sdltest
