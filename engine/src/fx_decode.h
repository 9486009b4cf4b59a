#pragma once
// Helpers for reading effect files: text fields and data embedded in them (particle textures).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::fx {

// Without leading and trailing blanks and line ends.
std::string_view trim(std::string_view s);

// Standard base64; whitespace is skipped, padding optional. nullopt on any other character.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

// Inflates gzip or zlib data. nullopt when corrupt, truncated or larger than maxBytes.
std::optional<std::vector<uint8_t>> inflateGzip(const std::vector<uint8_t>& packed,
                                                size_t maxBytes);

// base64 -> gzip -> bytes (a PNG, usually). Raw PNG data inside the base64 is accepted as is.
std::optional<std::vector<uint8_t>> decodeEmbeddedImage(std::string_view base64);

}  // namespace engine::fx
