#pragma once
// A small PNG laid out like the generated pictures (IHDR, bKGD, IDAT, IEND) and the damaged
// copies of it a disk or a download can produce.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image.h"

namespace sdltest {

inline uint32_t readBigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
           (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

template <typename Out>
Out writeBigEndian32(Out out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        *out++ = static_cast<uint8_t>(value >> shift);
    return out;
}

// `png` with a bKGD chunk (white) inserted right after IHDR, as the asset pipeline writes them.
inline std::vector<uint8_t> withBackgroundChunk(const std::vector<uint8_t>& png) {
    constexpr size_t kAfterHeader = 8 + 8 + 13 + 4;
    const uint8_t body[] = {'b', 'K', 'G', 'D', 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    // Written into room made first: growing the vector piece by piece trips GCC 12's
    // -Wstringop-overflow at -O3.
    std::vector<uint8_t> out(png.size() + 4 + sizeof body + 4);
    auto at = std::copy(png.begin(), png.begin() + kAfterHeader, out.begin());
    at = writeBigEndian32(at, 6);
    at = std::copy(std::begin(body), std::end(body), at);
    at = writeBigEndian32(at, static_cast<uint32_t>(crc32(0, body, sizeof body)));
    std::copy(png.begin() + kAfterHeader, png.end(), at);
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
