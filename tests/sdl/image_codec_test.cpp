#include <gtest/gtest.h>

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

TEST(ImageCodec, EncodingAnEmptyImageFails) {
    const auto codec = sdl::makeImageCodec();
    EXPECT_FALSE(codec->encodePng(engine::Image{}).has_value());
    engine::Image short_pixels{4, 4, std::vector<uint8_t>(10)};
    EXPECT_FALSE(codec->encodePng(short_pixels).has_value());
}

TEST(ImageCodec, PeekSizeReadsTheHeaderOnly) {
    const auto codec = sdl::makeImageCodec();
    auto png = *codec->encodePng(gradient(7, 2));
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
    for (size_t i = 40; i < corruptData.size() - 20; ++i)
        corruptData[i] ^= 0x5a;
    auto zeroWidth = png;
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
        EXPECT_EQ(codec->peekSize(c.bytes).has_value(), c.sizeReadable);
    }
}

}  // namespace
