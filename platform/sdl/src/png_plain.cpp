/*
 * Decodes a narrow kind of PNG straight into RGBA pixels, using libdeflate for both inflation and
 * CRCs. decodePlainPng walks the chunks up to IEND and gathers the image data into one stream, and
 * only then hands it to rgbaRows or rgbRows. Those inflate the stream in one go and undo the row
 * filters from top to bottom, since a row may depend on the finished row above it. NOT_PLAIN is
 * decided before any pixel is decoded, so `out` is still untouched when another decoder has to
 * take over.
 */
#include "png_plain.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace sdl {
namespace {

constexpr size_t kSignatureSize = 8;

// Each byte is widened before its shift, so a top byte of 0x80 or more never lands in a signed
// int's sign bit. Bytes 00 00 01 02 give 258.
uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// `name` must have at least four characters; the type in the file has no terminator, so exactly
// four bytes are compared.
bool isChunk(const uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

bool isLetters(const uint8_t* type) {
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = type[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// Chunks after which libpng's colour handling could give other pixels than a plain copy.
bool changesColours(const uint8_t* type) {
    for (const char* name : {"tRNS", "gAMA", "cHRM", "sRGB", "iCCP", "sBIT"}) {
        if (isChunk(type, name))
            return true;
    }
    return false;
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Allocated on a thread's first call, reused by its later ones and freed when the thread ends.
// Callers borrow the pointer and must not free it.
libdeflate_decompressor* decompressor() {
    // One per thread: a decompressor is not to be shared.
    thread_local const std::unique_ptr<libdeflate_decompressor, DecompressorFree> mine(
        libdeflate_alloc_decompressor());
    return mine.get();
}

// Picks whichever of left (a), above (b) and corner (c) lies nearest to a + b - c. With 10, 20 and
// 12 the estimate is 18, the distances are 8, 2 and 6, and 20 is returned. Ties go to a, then b;
// another order would decode wrong pixels.
uint8_t paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int p = int{a} + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Undoes one row's filter in place; `above` is the row before, already undone (null for the
// first row). False for a filter PNG doesn't have.
bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* above, size_t length, size_t pixel) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            // The first pixel has nothing to its left, which counts as zero, so it stays as it is.
            for (size_t i = pixel; i < length; ++i)
                row[i] = static_cast<uint8_t>(row[i] + row[i - pixel]);
            return true;
        case 2:
            if (above != nullptr) {
                for (size_t i = 0; i < length; ++i)
                    row[i] = static_cast<uint8_t>(row[i] + above[i]);
            }
            return true;
        case 3:
            for (size_t i = 0; i < length; ++i) {
                // Held as ints so that the sum keeps its ninth bit: 200 and 100 average to 150,
                // where a sum cut to a byte would give 22.
                const int left = i >= pixel ? row[i - pixel] : 0;
                const int up = above != nullptr ? above[i] : 0;
                row[i] = static_cast<uint8_t>(row[i] + (left + up) / 2);
            }
            return true;
        case 4:
            for (size_t i = 0; i < length; ++i) {
                const uint8_t left = i >= pixel ? row[i - pixel] : 0;
                const uint8_t up = above != nullptr ? above[i] : 0;
                const uint8_t corner = i >= pixel && above != nullptr ? above[i - pixel] : 0;
                row[i] = static_cast<uint8_t>(row[i] + paeth(left, up, corner));
            }
            return true;
        default:
            return false;
    }
}

// The rows inflated into `out` itself, each undone and moved down over its filter byte: RGBA
// needs no second buffer.
bool rgbaRows(std::span<const uint8_t> stream, uint32_t width, uint32_t height,
              engine::Image& out) {
    const size_t row = size_t{width} * 4;
    // Each row carries one filter byte in front. Two pixels by three rows inflate to 27 bytes, of
    // which 24 are kept.
    const size_t filtered = (row + 1) * height;
    std::vector<uint8_t> pixels(filtered);
    // With no place given for the actual size, libdeflate succeeds only if the stream fills the
    // buffer exactly, so a stream too short for the picture fails here too.
    if (libdeflate_zlib_decompress(decompressor(), stream.data(), stream.size(), pixels.data(),
                                   filtered, nullptr) != LIBDEFLATE_SUCCESS) {
        return false;
    }
    for (size_t y = 0; y < height; ++y) {
        uint8_t* const from = pixels.data() + y * (row + 1);
        // The row above has already been moved, so it is looked up at its packed place, without
        // filter bytes.
        const uint8_t* const above = y > 0 ? pixels.data() + (y - 1) * row : nullptr;
        if (!unfilter(from[0], from + 1, above, row, 4))
            return false;
        // Source and target overlap, hence memmove. At a width of 2, row 1 moves from bytes 10-17
        // to 8-15, and row 2, starting at 18, is not touched.
        std::memmove(pixels.data() + y * row, from + 1, row);
    }
    pixels.resize(row * height);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba = std::move(pixels);
    return true;
}

bool rgbRows(std::span<const uint8_t> stream, uint32_t width, uint32_t height, engine::Image& out) {
    const size_t row = size_t{width} * 3;
    std::vector<uint8_t> filtered((row + 1) * height);
    if (libdeflate_zlib_decompress(decompressor(), stream.data(), stream.size(), filtered.data(),
                                   filtered.size(), nullptr) != LIBDEFLATE_SUCCESS) {
        return false;
    }
    out.rgba.resize(size_t{width} * height * 4);
    for (size_t y = 0; y < height; ++y) {
        uint8_t* const from = filtered.data() + y * (row + 1);
        // Rows stay in place here, so stepping back `row` bytes from this filter byte lands on the
        // previous row's first pixel, just past its own filter byte.
        const uint8_t* const above = y > 0 ? from - row : nullptr;
        if (!unfilter(from[0], from + 1, above, row, 3))
            return false;
        uint8_t* to = out.rgba.data() + y * width * 4;
        for (size_t x = 0; x < width; ++x, to += 4) {
            std::memcpy(to, from + 1 + x * 3, 3);
            to[3] = 255;
        }
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return true;
}

}  // namespace

PlainPng decodePlainPng(std::span<const uint8_t> bytes, uint32_t width, uint32_t height,
                        engine::Image& out) {
    // The header, checked as libpng would before anything else.
    constexpr size_t kHeaderChunkEnd = kSignatureSize + 8 + 13 + 4;
    if (bytes.size() < kHeaderChunkEnd || bigEndian32(&bytes[8]) != 13)
        return PlainPng::DAMAGED;
    // The CRC covers the four type bytes and the 13 data bytes. Checking it before the fields are
    // read makes a corrupted depth DAMAGED rather than NOT_PLAIN.
    if (libdeflate_crc32(0, &bytes[12], 17) != bigEndian32(&bytes[29]))
        return PlainPng::DAMAGED;
    const uint8_t depth = bytes[24];
    const uint8_t colour = bytes[25];
    if (depth != 8 || (colour != 2 && colour != 6) || bytes[26] != 0 || bytes[27] != 0 ||
        bytes[28] != 0) {
        return PlainPng::NOT_PLAIN;
    }

    // The chunks: image data gathered, the end found, damage noticed.
    std::vector<uint8_t> stream;
    bool inData = false;
    bool dataSeen = false;
    for (size_t at = kHeaderChunkEnd;;) {
        // Length, type and CRC take 12 bytes even in an empty chunk. `at` never passes the end, so
        // the subtraction can't wrap, and running out before IEND counts as damage.
        if (bytes.size() - at < 12)
            return PlainPng::DAMAGED;
        const uint32_t length = bigEndian32(&bytes[at]);
        if (length > 0x7fffffffu || bytes.size() - at - 12 < length)
            return PlainPng::DAMAGED;
        const uint8_t* const type = &bytes[at + 4];
        const uint8_t* const data = type + 4;
        if (!isLetters(type))
            return PlainPng::DAMAGED;
        // Bit 0x20 is what makes an ASCII letter lower case: IDAT is critical, tRNS is not.
        const bool critical = (type[0] & 0x20) == 0;
        const bool sound = libdeflate_crc32(0, type, length + 4) == bigEndian32(data + length);
        // Advanced before the verdicts below, so that every `continue` already stands at the next
        // chunk.
        at += 12 + size_t{length};
        if (!sound) {
            if (critical)
                return PlainPng::DAMAGED;
            continue;  // a damaged extra is dropped, as libpng does
        }
        if (isChunk(type, "IDAT")) {
            if (dataSeen && !inData)
                return PlainPng::DAMAGED;  // image data split by another chunk
            stream.insert(stream.end(), data, data + length);
            inData = dataSeen = true;
            continue;
        }
        inData = false;
        if (isChunk(type, "IEND"))
            break;
        // Only chunks with a good CRC get this far, so a damaged gAMA doesn't turn the picture
        // away.
        if (changesColours(type))
            return PlainPng::NOT_PLAIN;
        if (critical && !isChunk(type, "PLTE"))
            return PlainPng::DAMAGED;  // a second header, or a critical chunk nobody knows
    }
    if (!dataSeen)
        return PlainPng::DAMAGED;
    const bool decoded =
        colour == 6 ? rgbaRows(stream, width, height, out) : rgbRows(stream, width, height, out);
    return decoded ? PlainPng::DECODED : PlainPng::DAMAGED;
}

}  // namespace sdl
