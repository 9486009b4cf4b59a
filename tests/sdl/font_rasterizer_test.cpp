/*
 * Turns text into sizes and pictures through the font rasterizer and checks both, with a system
 * font served from memory as Game.ttf. The fixture asks fontconfig for a font path, loads the file
 * into its memory file system and gives the rasterizer a pointer to that file system. Without a
 * readable font file every test of the fixture is skipped, even those that name another font. The
 * tests then compare measured sizes with rendered ones, look for ink in chosen rows and columns,
 * and collect the log lines that failed fonts leave.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/services.h"
#include "memory_files.h"
#include "sdl/factories.h"

namespace {

// The file fontconfig picks for a family, to serve as an asset; empty without fontconfig.
std::string systemFontPath(const char* family) {
    // The error output is thrown away, so a machine without fc-match yields an empty string here
    // instead of noise in the test log.
    const std::string command =
        std::string("fc-match --format=%{file} '") + family + "' 2>/dev/null";
    FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    char buffer[512] = {};
    // One byte of the buffer is left out, so a path of more than 511 bytes would come back cut
    // short; the string is built from the count read, not from a terminator.
    const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
    pclose(pipe);
    return std::string(buffer, n);
}

// Columns [first, last] that hold any ink in rows [top, bottom).
std::pair<int, int> inkedColumns(const engine::Image& image, int top, int bottom) {
    // These starting values lie outside the picture on opposite sides, so rows without ink return
    // {width, -1}, a range with first above last. Alpha of 128 or less doesn't count, which leaves
    // out the faint edges of smoothed glyphs.
    int first = image.width;
    int last = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.pixel(x, y).a > 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

class FontRasterizer : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string path = systemFontPath("DejaVu Sans");
        if (path.empty() || !files.putFromDisk("Game.ttf", path)) {
            GTEST_SKIP() << "no font file to serve";
        }
    }
    // Declared before the rasterizer, which gets its address: members are built in this order and
    // destroyed in reverse, so the files are there for the rasterizer's whole life.
    sdltest::MemoryFiles files;
    std::unique_ptr<engine::FontRasterizer> fonts = sdl::makeFontRasterizer(&files);
};

TEST_F(FontRasterizer, RendersWhiteTextOfTheMeasuredSize) {
    const engine::FontRequest request{"Game.ttf", 40};
    const engine::Size size = fonts->measure(request, "Loading...");
    EXPECT_GT(size.width, 100);
    EXPECT_GT(size.height, 30);
    EXPECT_LT(size.height, 80);

    const auto image = fonts->render(request, "Loading...", engine::TextHAlignment::LEFT);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, static_cast<int>(size.width));
    EXPECT_EQ(image->height, static_cast<int>(size.height));
    bool inked = false;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const engine::Color4B p = image->pixel(x, y);
            // Coverage belongs in alpha alone: a pixel with any alpha must be pure white, even on
            // a soft edge, and at least one must be fully opaque to prove that glyphs were drawn.
            if (p.a == 255)
                inked = true;
            if (p.a > 0) {
                ASSERT_EQ(p.r + p.g + p.b, 3 * 255) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(inked);
}

TEST_F(FontRasterizer, BiggerSizeMeasuresBigger) {
    const engine::Size small = fonts->measure({"Game.ttf", 20}, "Play");
    const engine::Size big = fonts->measure({"Game.ttf", 60}, "Play");
    // The size grows threefold, from 20 to 60, but the test asks for just over double, which
    // leaves room for rounding of glyph sizes.
    EXPECT_GT(big.width, small.width * 2);
    EXPECT_GT(big.height, small.height * 2);
}

TEST_F(FontRasterizer, LinesStackAndAlign) {
    const engine::FontRequest request{"Game.ttf", 30};
    const engine::Size one = fonts->measure(request, "WWWWWW");
    const engine::Size two = fonts->measure(request, "WWWWWW\nii");
    EXPECT_EQ(two.width, one.width);
    EXPECT_GT(two.height, one.height * 1.5f);

    // The height of one line is the row where the second line starts, so scanning from there sees
    // the narrow "ii" and none of the wide first line.
    const int half = static_cast<int>(one.height);
    const struct {
        engine::TextHAlignment align;
        bool leftEdge, rightEdge;
    } cases[] = {
        {engine::TextHAlignment::LEFT, true, false},
        {engine::TextHAlignment::CENTER, false, false},
        {engine::TextHAlignment::RIGHT, false, true},
    };
    for (const auto& c : cases) {
        const auto image = fonts->render(request, "WWWWWW\nii", c.align);
        ASSERT_TRUE(image.has_value());
        const auto [first, last] = inkedColumns(*image, half, image->height);
        const int width = image->width;
        // The short line must start in the first quarter for LEFT, end in the last quarter for
        // RIGHT, and do neither for CENTER.
        EXPECT_EQ(first < width / 4, c.leftEdge);
        EXPECT_EQ(last > width * 3 / 4, c.rightEdge);
    }
}

TEST_F(FontRasterizer, MissingFontGivesNothing) {
    const engine::FontRequest request{"Missing.ttf", 30};
    EXPECT_EQ(fonts->measure(request, "text"), (engine::Size{}));
    EXPECT_FALSE(fonts->render(request, "text", engine::TextHAlignment::LEFT).has_value());
    // Here the font is there and the text is empty, so it is the missing text that gives no
    // picture.
    EXPECT_FALSE(fonts->render({"Game.ttf", 30}, "", engine::TextHAlignment::LEFT).has_value());
}

TEST_F(FontRasterizer, AFontThatCantBeOpenedIsOneLineHoweverManySizesAreAsked) {
    struct Lines : engine::LogSink {
        void write(const std::string& tag, const std::string& line) override {
            lines.push_back(tag + ": " + line);
        }
        std::vector<std::string> lines;
    } log;
    // The sink is global and points at a local object, so it has to be set back to null before
    // this test returns.
    engine::setDefaultLogSink(&log);
    files.put("Empty.ttf", {});
    for (const char* font : {"Missing.ttf", "Empty.ttf"}) {
        // Two fonts at four sizes, with 30 asked twice, make eight failed measurements that may
        // leave two lines in all.
        for (const float size : {20.0f, 30.0f, 40.0f, 30.0f})
            fonts->measure({font, size}, "text");
    }
    engine::setDefaultLogSink(nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"sdl: font Missing.ttf can't be opened",
                                                   "sdl: font Empty.ttf can't be opened"}));
}

TEST_F(FontRasterizer, SystemFontsComeByName) {
    // No asset is called Arial in the memory files, so the font has to be found by its name in the
    // system.
    const auto image = fonts->render({"Arial", 30}, "Sound", engine::TextHAlignment::LEFT);
    ASSERT_TRUE(image.has_value());
    EXPECT_GT(image->width, 30);
}

}  // namespace
