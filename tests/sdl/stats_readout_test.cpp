// The F3 readout keeps its size in frame pixels in any window, in the top-left corner.
#include "desktop/stats_readout.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/director.h"
#include "engine/texture_cache.h"
#include "memory_files.h"
#include "sdl/factories.h"

namespace {

std::string systemFontPath() {
    FILE* const pipe = popen("fc-match --format=%{file} sans 2>/dev/null", "r");
    if (pipe == nullptr)
        return {};
    char buffer[512] = {};
    const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
    pclose(pipe);
    return std::string(buffer, n);
}

struct Box {
    int left, top, right, bottom;  // pixels, right and bottom past the last one
    bool operator==(const Box&) const = default;
};

// What the readout darkens on a white frame.
Box darkened(const engine::Image& image) {
    Box box{image.width, image.height, 0, 0};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.pixel(x, y).r < 200) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
    }
    return box;
}

TEST(StatsReadout, KeepsItsPixelSizeInTheTopLeftCornerOfAnyFrame) {
    sdltest::MemoryFiles files;
    const std::string font = systemFontPath();
    if (font.empty() || !files.putFromDisk("BD_Cartoon_Shout.ttf", font))
        GTEST_SKIP() << "no font file to serve";
    const auto fonts = sdl::makeFontRasterizer(&files);
    engine::Services services;
    services.files = &files;
    services.fonts = fonts.get();
    engine::Director director(services);
    const services::SceneSummary summary{"Level_1", 600, 4.25, 7.5, 2.77, 11.6, 1.0, {}};

    std::vector<Box> boxes;
    for (const auto& [width, height] : {std::pair{1024, 768}, {512, 384}, {1600, 600}}) {
        SCOPED_TRACE(width);
        const auto renderer = sdl::makeSoftwareRenderer(&director.getTextureCache(), width, height);
        desktop::StatsReadout readout;
        renderer->beginFrame({255, 255, 255, 255});
        const engine::Size frame{static_cast<float>(width), static_cast<float>(height)};
        readout.show(summary, *renderer, director.getTextureCache(), frame, frame);
        renderer->endFrame();
        boxes.push_back(darkened(renderer->readPixels()));
        EXPECT_EQ(boxes.back().left, 0);
        EXPECT_EQ(boxes.back().top, 0);
    }
    // One line of 16-point text with its padding, the same in every frame.
    EXPECT_GT(boxes[0].bottom, 20);
    EXPECT_LT(boxes[0].bottom, 40);
    EXPECT_GT(boxes[0].right, 200);
    // The same box in every frame, to the pixel that a stretched frame rounds either way.
    for (const Box& box : {boxes[1], boxes[2]}) {
        EXPECT_NEAR(box.right, boxes[0].right, 1);
        EXPECT_NEAR(box.bottom, boxes[0].bottom, 1);
    }
}

}  // namespace
