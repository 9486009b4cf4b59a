/*
 * Encodes pictures to PNG and decodes them again, comparing the codec's pixels with the original
 * or with what libpng itself reads. Test pictures come from two generators, an ordered gradient
 * and a repeatable noise. For the layout test, libpng writes the noise in a given layout, libpng's
 * simplified reader supplies the expected pixels, and both the quick decoder and the full codec
 * get the same bytes. The remaining tests feed in short, cut or damaged data and expect an empty
 * result rather than a picture.
 */
#include <gtest/gtest.h>
#include <png.h>

#include "png_plain.h"
#include "sdl/factories.h"

namespace {

// Every pixel different, alpha included, so row order and channel order both show.
engine::Image gradient(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.rgba.push_back(static_cast<uint8_t>(x * 40));
            image.rgba.push_back(static_cast<uint8_t>(y * 50));
            image.rgba.push_back(static_cast<uint8_t>(200 - x * 10 - y));
            // Alpha falls by 3 with each pixel: in a 5 x 3 picture it runs from 255 down to 255 -
            // 14 * 3 = 213. In bigger pictures the channels wrap round at 256, which the casts
            // allow.
            image.rgba.push_back(static_cast<uint8_t>(255 - (x + y * width) * 3));
        }
    }
    return image;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixel) {
    const auto codec = sdl::makeImageCodec();
    const engine::Image original = gradient(5, 3);
    const auto png = codec->encodePng(original);
    ASSERT_TRUE(png.has_value());

    const auto size = codec->peekSize(*png);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, (engine::Size{5, 3}));

    const auto decoded = codec->decode(*png);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 5);
    EXPECT_EQ(decoded->height, 3);
    EXPECT_EQ(decoded->rgba, original.rgba);
}

// One way of storing a picture as PNG, with the answer decodePlainPng must give for it in `way`.
// `filter` is a libpng mask, so it may allow several row filters at once.
struct Layout {
    const char* what;
    int colourType;
    int bitDepth;
    int filter;
    int interlace;
    bool gamma;
    sdl::PlainPng way;
};

// The pointer libpng hands back is the one given to png_set_write_fn, so the cast holds only while
// that is a byte vector. Data arrives in pieces and is appended in order.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// `image` written by libpng in `layout` (RGB leaves alpha out, 16 bits doubles each byte).
std::vector<uint8_t> written(const engine::Image& image, const Layout& layout) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, image.width, image.height, layout.bitDepth, layout.colourType,
                 layout.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A file gamma of 1.0 says the samples are linear, so a reader has to convert the colours
    // instead of copying them. That is why this layout isn't plain.
    if (layout.gamma)
        png_set_gAMA(png, info, 1.0);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, layout.filter);
    png_write_info(png, info);
    const int channels = layout.colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    const int bytes = layout.bitDepth / 8;
    std::vector<std::vector<uint8_t>> rows(image.height);
    std::vector<png_bytep> pointers;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const uint8_t v = image.rgba[(size_t(y) * image.width + x) * 4 + c];
                // Writing the byte twice gives the 16-bit value v * 257, the exact match of v on
                // the wider scale: 0x50 becomes 0x5050. Both halves are equal, so byte order
                // doesn't matter.
                rows[y].insert(rows[y].end(), bytes, v);
            }
        }
        // The row's address is taken once the row is complete, since each insert before this may
        // move its storage.
        pointers.push_back(rows[y].data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::optional<engine::Image> decodedByLibpng(const std::vector<uint8_t>& bytes) {
    png_image image{};
    // The simplified reader needs the version set and the rest zeroed before its first call, or it
    // refuses the read.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
        return std::nullopt;
    // Asking for RGBA makes libpng convert every layout to four 8-bit channels: RGB files gain an
    // alpha of 255 and 16-bit samples are reduced.
    image.format = PNG_FORMAT_RGBA;
    engine::Image out{int(image.width), int(image.height), {}};
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, which matches the layout of engine::Image.
    const bool read = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read ? std::optional(out) : std::nullopt;
}

// Bytes from a fixed stream: the row filters meet every kind of neighbour, ties included.
engine::Image noise(int width, int height) {
    engine::Image image{width, height, {}};
    uint32_t state = 12345;
    for (int i = 0; i < width * height * 4; ++i) {
        // The generator steps by unsigned overflow, so the bytes are the same on every run. Taking
        // the top byte and clearing its low four bits leaves 16 possible values, which makes equal
        // neighbours, and so ties in the Paeth filter, frequent.
        state = state * 1103515245u + 12345u;
        image.rgba.push_back(static_cast<uint8_t>(state >> 24) & 0xf0);
    }
    return image;
}

// The build's plain pictures take a quicker way than any other PNG; the pixels are libpng's
// either way, whatever the row filters.
TEST(ImageCodec, EveryLayoutDecodesToLibpngsPixels) {
    const auto codec = sdl::makeImageCodec();
    const engine::Image original = noise(6, 5);
    constexpr auto plain = sdl::PlainPng::DECODED;
    constexpr auto other = sdl::PlainPng::NOT_PLAIN;
    const Layout layouts[] = {
        {"rgba, no filter", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_FILTER_NONE, 0, false, plain},
        {"rgba, sub", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_FILTER_SUB, 0, false, plain},
        {"rgba, up", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_FILTER_UP, 0, false, plain},
        {"rgba, average", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_FILTER_AVG, 0, false, plain},
        {"rgba, paeth", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_FILTER_PAETH, 0, false, plain},
        {"rgb, every filter", PNG_COLOR_TYPE_RGB, 8, PNG_ALL_FILTERS, 0, false, plain},
        {"rgb, paeth", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_PAETH, 0, false, plain},
        {"rgba, 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, PNG_FILTER_NONE, 0, false, other},
        {"rgba, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_FILTER_NONE, 1, false, other},
        {"rgba, linear gamma", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_FILTER_NONE, 0, true, other},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const auto png = written(original, layout);
        const auto expected = decodedByLibpng(png);
        ASSERT_TRUE(expected.has_value());
        engine::Image quick;
        // This checks which route a layout takes, while the pixel comparison below goes through
        // the codec. A layout that quietly fell back to libpng would still have the right pixels,
        // so the route needs its own check.
        EXPECT_EQ(sdl::decodePlainPng(png, 6, 5, quick), layout.way);
        const auto decoded = codec->decode(png);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width, 6);
        EXPECT_EQ(decoded->height, 5);
        EXPECT_EQ(decoded->rgba, expected->rgba);
    }
}

TEST(ImageCodec, EncodingAnEmptyImageFails) {
    const auto codec = sdl::makeImageCodec();
    EXPECT_FALSE(codec->encodePng(engine::Image{}).has_value());
    // A 4 x 4 picture needs 64 bytes and this one has 10, so an encoder that trusted the size
    // would read past the end.
    engine::Image short_pixels{4, 4, std::vector<uint8_t>(10)};
    EXPECT_FALSE(codec->encodePng(short_pixels).has_value());
}

TEST(ImageCodec, PeekSizeReadsTheHeaderOnly) {
    const auto codec = sdl::makeImageCodec();
    auto png = *codec->encodePng(gradient(7, 2));
    // The signature takes 8 bytes and the IHDR chunk 25: 4 for the length, 4 for the type, 13 of
    // data and 4 of checksum.
    png.resize(33);  // signature and IHDR, no pixel data
    const auto size = codec->peekSize(png);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, (engine::Size{7, 2}));
    EXPECT_FALSE(codec->decode(png).has_value());
}

TEST(ImageCodec, UnreadableBytesGiveNothing) {
    const auto codec = sdl::makeImageCodec();
    const auto png = *codec->encodePng(gradient(16, 16));

    auto truncated = png;
    truncated.resize(png.size() / 2);
    auto corruptData = png;
    // The bytes before 40 stay as they were, so the header, which ends at byte 33, still gives a
    // size. The flip changes every byte it touches, since its mask isn't zero.
    for (size_t i = 40; i < corruptData.size() - 20; ++i)
        corruptData[i] ^= 0x5a;
    auto zeroWidth = png;
    // The width is a four-byte number after the 8-byte signature and the chunk's 4-byte length and
    // 4-byte type, hence bytes 16 to 19. PNG doesn't allow a width of zero.
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    const std::vector<uint8_t> signatureOnly(png.begin(), png.begin() + 8);
    const std::vector<uint8_t> text{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool sizeReadable;
    } cases[] = {
        {"empty", {}, false},
        {"text", text, false},
        {"signature only", signatureOnly, false},
        {"zero width", zeroWidth, false},
        {"truncated", truncated, true},
        {"corrupt pixel data", corruptData, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(codec->decode(c.bytes).has_value());
        // The size depends on the header alone, so a file with broken pixel data still reports
        // one, while decoding fails in every case.
        EXPECT_EQ(codec->peekSize(c.bytes).has_value(), c.sizeReadable);
    }
}

}  // namespace
