// The window's renderer fed triangles directly: drawing smaller and copying up, and the
// steps whose frame nobody sees.
#include <gtest/gtest.h>

#include <array>

#include "sdl/window.h"

namespace {

constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kGreen{0, 255, 0, 255};

// A flat rectangle in design units.
void fill(engine::Renderer& r, float x, float y, float w, float h, engine::Color4B colour) {
    const std::array<engine::Vertex, 4> corners{{
        {{x, y + h}, {0, 0}, colour},
        {{x + w, y + h}, {1, 0}, colour},
        {{x, y}, {0, 1}, colour},
        {{x + w, y}, {1, 1}, colour},
    }};
    const std::array<uint16_t, 6> indices{0, 1, 2, 2, 1, 3};
    r.drawTriangles(nullptr, corners, indices, engine::BlendMode::ALPHA);
}

engine::Color4B at(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.rgba.data() + (size_t(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The left half red over black, drawn as the director would.
engine::Image drawHalfRed(sdl::Window& window) {
    engine::Renderer& r = *window.renderer();
    r.beginFrame(kBlack);
    fill(r, 0, 0, 512, 768, kRed);
    r.endFrame();
    return r.readPixels();
}

class WindowDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        sdl::WindowConfig config;
        config.width = 2048;
        config.height = 1536;
        window = sdl::Window::open(config);
        ASSERT_NE(window, nullptr);
    }
    std::unique_ptr<sdl::Window> window;
};

TEST_F(WindowDrawing, ASmallerDrawingIsCopiedUpToTheWholeFrame) {
    struct Case {
        engine::Size asked, drawn;
    };
    // Zero, the frame's own size or anything larger draws at the frame's size.
    for (const Case c : {Case{{1024, 768}, {1024, 768}}, Case{{1536, 1152}, {1536, 1152}},
                         Case{{0, 0}, {2048, 1536}}, Case{{4096, 768}, {2048, 1536}}}) {
        SCOPED_TRACE(c.asked.width);
        window->setDrawnSize(c.asked);
        const engine::Image frame = drawHalfRed(*window);
        EXPECT_EQ(window->drawnSize(), c.drawn);
        ASSERT_EQ(frame.width, 2048);
        ASSERT_EQ(frame.height, 1536);
        for (const int y : {0, 700, 1535}) {
            EXPECT_EQ(at(frame, 0, y), kRed);
            EXPECT_EQ(at(frame, 1000, y), kRed);
            EXPECT_EQ(at(frame, 1100, y), kBlack);
            EXPECT_EQ(at(frame, 2047, y), kBlack);
        }
    }
}

TEST_F(WindowDrawing, TheCopyUpBlendsAcrossAnEdgeOnlyWhenFiltered) {
    // The red half ends at drawn column 511: frame column 1023 lies a quarter past its centre.
    window->setDrawnSize({1024, 768});
    const engine::Color4B edge = at(drawHalfRed(*window), 1023, 400);
    EXPECT_GT(edge.r, 0);
    EXPECT_LT(edge.r, 255);
    window->setCopyFiltered(false);
    EXPECT_EQ(at(drawHalfRed(*window), 1023, 400), kRed);
    EXPECT_EQ(at(drawHalfRed(*window), 1024, 400), kBlack);
    window->setCopyFiltered(true);
    EXPECT_EQ(at(drawHalfRed(*window), 1023, 400), edge);
}

TEST_F(WindowDrawing, OverlaysAfterASmallerFrameDrawAtTheFramesSize) {
    window->setDrawnSize({1024, 768});
    engine::Renderer& r = *window->renderer();
    r.beginFrame(kBlack);
    r.endFrame();
    // One design unit is two frame pixels again, whatever the game was drawn at.
    fill(r, 0, 767, 1, 1, kGreen);
    window->present();
    const engine::Image frame = r.readPixels();
    EXPECT_EQ(at(frame, 1, 1), kGreen);
    EXPECT_EQ(at(frame, 2, 2), kBlack);
}

TEST_F(WindowDrawing, ADiscardedStepDrawsNothing) {
    drawHalfRed(*window);
    window->setDiscarding(true);
    engine::Renderer& r = *window->renderer();
    const uint64_t calls = r.drawCalls();
    r.beginFrame(kGreen);
    fill(r, 0, 0, 1024, 768, kGreen);
    r.endFrame();
    window->setDiscarding(false);
    EXPECT_EQ(r.drawCalls(), calls);
    const engine::Image frame = r.readPixels();
    EXPECT_EQ(at(frame, 0, 0), kRed);
    EXPECT_EQ(at(frame, 2047, 0), kBlack);
}

}  // namespace
