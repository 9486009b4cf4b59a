/*
 * Unpacks images embedded as text: decodeEmbeddedImage decodes base64, returns PNG bytes as they
 * are and inflates anything else up to a size limit. Bad input at any step gives an empty optional
 * instead of partial data.
 */
#include "fx_decode.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace engine::fx {

namespace {

constexpr size_t kMaxEmbeddedImageBytes = 16u << 20;

// Takes both the standard and the URL-safe alphabet; -1 marks any other character.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+' || c == '-')
        return 62;
    if (c == '/' || c == '_')
        return 63;
    return -1;
}

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
}

bool startsWithPng(const std::vector<uint8_t>& bytes) {
    static constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= kSignature.size() &&
           std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

}  // namespace

// The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int bitCount = 0;
    bool padding = false;
    for (const char c : text) {
        if (isSpace(c))
            continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const int value = base64Value(c);
        if (value < 0 || padding)
            return std::nullopt;  // data after padding is not base64
        // Only the low bitCount bits are still unused; older ones shift out harmlessly. "TQ=="
        // puts 19 and 16 into 1232 with 12 bits, which yields the byte 77 and leaves four bits
        // that are dropped.
        bits = (bits << 6) | static_cast<uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<uint8_t>((bits >> bitCount) & 0xffu));
        }
    }
    return out;
}

std::optional<std::vector<uint8_t>> inflateGzip(const std::vector<uint8_t>& packed,
                                                size_t maxBytes) {
    if (packed.empty())
        return std::nullopt;
    z_stream stream{};
    // 15 + 32: detect gzip or zlib headers automatically.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());

    std::vector<uint8_t> out;
    std::array<uint8_t, 16384> chunk{};
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const size_t produced = chunk.size() - stream.avail_out;
        // Checked before appending, so the output never grows past maxBytes, however much the
        // stream expands. Exactly maxBytes is still allowed.
        if (out.size() + produced > maxBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(produced));
        // No progress and no input left: the stream is truncated.
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            status = Z_BUF_ERROR;
            break;
        }
    }
    // Each way out of the loop passes here, so zlib's state is freed on failure too.
    inflateEnd(&stream);
    // Only a stream that reached its end counts; output gathered before an error is thrown away.
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

std::optional<std::vector<uint8_t>> decodeEmbeddedImage(std::string_view base64) {
    auto packed = decodeBase64(base64);
    if (!packed || packed->empty())
        return std::nullopt;
    // Tested first because a PNG has no gzip or zlib header and would fail to inflate.
    if (startsWithPng(*packed))
        return packed;
    return inflateGzip(*packed, kMaxEmbeddedImageBytes);
}

}  // namespace engine::fx
