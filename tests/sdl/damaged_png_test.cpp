// Damaged pictures: each one is a picture or one "cannot load picture" line, never a hang.
#include <gtest/gtest.h>

#include "damaged_png.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "memory_files.h"
#include "sdl/factories.h"

namespace {

// Runs a small PNG, intact and damaged, through the image codec and through a drawn scene, and
// counts the log lines that result. checkerboard supplies known pixels, smallPicture encodes them
// once with a bKGD chunk, and logOfDrawing builds a new director for each picture and returns what
// it logged. The tests compare the codec's answer with that log.
engine::Image checkerboard(int width, int height) {
    engine::Image image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t v = (x + y) % 2 == 0 ? 255 : 40;
            // Blue grows with x, so a shifted or mirrored row would not compare equal; at width 12
            // it peaks at 220 and still fits a byte.
            image.rgba.insert(image.rgba.end(), {v, uint8_t(255 - v), uint8_t(x * 20), 255});
        }
    }
    return image;
}

class LogLines : public engine::LogSink {
  public:
    void write(const std::string& tag, const std::string& line) override {
        lines.push_back(tag + ": " + line);
    }
    std::vector<std::string> lines;
};

// The picture as a sprite, drawn (so its pixels are decoded) for a few steps.
std::vector<std::string> logOfDrawing(const std::vector<uint8_t>& png) {
    const auto codec = sdl::makeImageCodec();
    const auto renderer = sdl::makeSoftwareRenderer(nullptr, 64, 48);
    sdltest::MemoryFiles files;
    files.put("pic.png", png);
    LogLines log;
    // Services holds plain pointers to the locals above, which are declared before the director
    // and so outlive it.
    engine::Services services;
    services.images = codec.get();
    services.renderer = renderer.get();
    services.files = &files;
    services.log = &log;
    engine::Director director(services);
    auto scene = engine::Scene::create();
    auto* sprite = scene->addChild(engine::Sprite::create("pic.png"));
    sprite->setPosition(512, 384);
    director.runWithScene(std::move(scene));
    // More than one step, so that a failure logged again on each frame would show up as extra
    // lines.
    for (int i = 0; i < 3; ++i)
        director.step();
    return log.lines;
}

const std::vector<uint8_t>& smallPicture() {
    // Encoded on the first call and kept, so the returned reference stays valid for every test.
    static const std::vector<uint8_t> png =
        sdltest::withBackgroundChunk(*sdl::makeImageCodec()->encodePng(checkerboard(12, 9)));
    return png;
}

TEST(DamagedPng, TheUndamagedPictureDecodesAndDrawsWithoutALogLine) {
    const auto decoded = sdl::makeImageCodec()->decode(smallPicture());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->rgba, checkerboard(12, 9).rgba);
    EXPECT_TRUE(logOfDrawing(smallPicture()).empty());
}

// The length of bKGD turned into 0x8006: the chunk runs past the end of the file.
TEST(DamagedPng, ABackgroundChunkRunningPastTheEndFailsWithOneLine) {
    auto png = smallPicture();
    // The signature takes 8 bytes and IHDR 25, so the bKGD length is bytes 33 to 36; flipping the
    // top bit of byte 35 turns 6 into 32774.
    png[35] ^= 0x80;
    EXPECT_FALSE(sdl::makeImageCodec()->decode(png).has_value());
    EXPECT_EQ(logOfDrawing(png), std::vector<std::string>{"engine: cannot load picture pic.png"});
}

TEST(DamagedPng, EveryDamagedCopyDecodesOrFailsWithAtMostOneLine) {
    const auto codec = sdl::makeImageCodec();
    const auto copies = sdltest::damagedCopies(smallPicture());
    // Guards against a sweep that checks almost nothing: with IDAT starting at byte 51, the flips
    // cover 75 bytes, which is 600 copies before the cuts.
    ASSERT_GT(copies.size(), 500u);
    int failed = 0;
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.what);
        // The size is compared only when decoding succeeds, as a damaged copy may still have a
        // readable header.
        const auto size = codec->peekSize(copy.bytes);
        const auto image = codec->decode(copy.bytes);
        if (image) {
            ASSERT_TRUE(size.has_value());
            EXPECT_EQ(image->width, int(size->width));
            EXPECT_EQ(image->height, int(size->height));
            EXPECT_EQ(image->rgba.size(), size_t(image->width) * image->height * 4);
        } else {
            ++failed;
        }
        EXPECT_LE(logOfDrawing(copy.bytes).size(), 1u);
    }
    // Most single flips hit a checksum; the cuts all fail.
    EXPECT_GT(failed, int(copies.size()) / 2);
}

}  // namespace
