// A picture's opaque middle drawn unblended, apart from the translucent cells around it, and a
// surround of one colour filled with it (or left out when clear), must leave the window's frame
// as drawing the picture whole does: no seam, no border drawn opaque, no mark filled over.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "geometry_renderer.h"
#include "sdl/window.h"
#include "test_pictures.h"
#include "x_display.h"

namespace {

using engine::Color4B;
using engine::Vec2;

using qbwindow::drawPicture;
using qbwindow::drawStripes;
using qbwindow::makePicture;
using qbwindow::varied;

// Clear corners, a translucent ring 10 texels wide, and an opaque middle.
std::shared_ptr<engine::Texture> ringedPicture() {
    return makePicture("ringed", [](int x, int y, int edge) {
        return varied(x, y, edge < 4 ? 0 : edge < 14 ? 120 : 255);
    });
}

// A translucent veil of one colour with marks in three bands of rows, each only part of the way
// across, one of them a single texel.
std::shared_ptr<engine::Texture> veilPicture() {
    return makePicture("veil", [](int x, int y, int) {
        const bool mark = (y >= 20 && y < 34 && x >= 30 && x < 70 && (x + y) % 7 < 3) ||
                          (y >= 60 && y < 90 && x >= 80 && x < 150 && (x + y) % 5 < 2) ||
                          (y == 45 && x == 12);
        return mark ? varied(x, y, 200) : Color4B{25, 35, 64, 184};
    });
}

// Translucent marks inside a clear border 25 texels wide.
std::shared_ptr<engine::Texture> borderedPicture() {
    return makePicture("bordered", [](int x, int y, int edge) {
        return edge < 25 ? Color4B{0, 0, 0, 0} : varied(x, y, 150);
    });
}

struct Placing {
    Vec2 centre, size;
    float degrees;
    bool flipped;
    Color4B tint;
};

constexpr Color4B kWhite{255, 255, 255, 255};
const Placing kPlacings[] = {
    {{130, 660}, {160, 120}, 0, false, kWhite},  // texel for pixel
    // Between pixels (a quarter: at a half every pixel centre is a tie between two texels,
    // which the rasterizer breaks by rounding either way)
    {{330.25f, 660.25f}, {160, 120}, 0, false, kWhite},
    {{600, 630}, {272, 204}, 0, false, kWhite},               // larger
    {{870, 660}, {96, 72}, 0, false, kWhite},                 // smaller
    {{160, 380}, {200, 150}, 30, false, kWhite},              // turned
    {{470, 380}, {160, 120}, 90, true, kWhite},               // a quarter turn, flipped
    {{800, 380}, {240, 180}, 0, true, {200, 120, 255, 255}},  // flipped and tinted
    {{300, 120}, {330, 170}, -12, false, kWhite},             // turned and stretched
};

// How far a pixel of `drawn` is from the nearest match among its own pixel and the eight
// around it in `reference`, at worst over the frame. Where a pixel centre falls on a texel edge
// either texel may be read; a seam or a border drawn opaque matches none of the nine.
int worstMismatch(const engine::Image& reference, const engine::Image& drawn) {
    const auto channelGap = [&](int x, int y, int rx, int ry) {
        const uint8_t* p = drawn.rgba.data() + (size_t(y) * drawn.width + x) * 4;
        const uint8_t* q = reference.rgba.data() + (size_t(ry) * reference.width + rx) * 4;
        int gap = 0;
        for (int c = 0; c < 4; ++c)
            gap = std::max(gap, std::abs(int(p[c]) - int(q[c])));
        return gap;
    };
    int worst = 0;
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            int best = 255;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int rx = std::clamp(x + dx, 0, drawn.width - 1);
                    const int ry = std::clamp(y + dy, 0, drawn.height - 1);
                    best = std::min(best, channelGap(x, y, rx, ry));
                }
            }
            worst = std::max(worst, best);
        }
    }
    return worst;
}

struct Drawn {
    const char* what;
    std::shared_ptr<engine::Texture> (*picture)();
    bool moreDraws;  // cells unblended or untextured are draws of their own
    // A filtered sample in a cell interpolates its coordinates from other corners than in the
    // whole quad, and may round a step or two apart (most where turned and stretched); unblended
    // and blended fills of an opaque texel a step.
    int tolerance;
};

const Drawn kPictures[] = {
    {"an opaque middle", &ringedPicture, true, 2},
    {"a surround of one colour", &veilPicture, true, 2},
    {"a clear surround", &borderedPicture, false, 1},
};

TEST(OpaqueParts, DrawnApartTheFrameIsTheSameAsDrawnWhole) {
    static const qbwindow::XServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    int compared = 0;
    for (const Drawn& drawn : kPictures) {
        SCOPED_TRACE(drawn.what);
        const auto picture = drawn.picture();
        for (const std::string name : {"opengl", "opengles2"}) {
            sdl::WindowConfig config;
            config.renderer = name;
            const auto window = sdl::Window::open(config, "opaque parts " + name);
            if (window == nullptr || window->rendererName() != name)
                continue;  // not on this machine
            SCOPED_TRACE(name);
            auto& renderer = static_cast<sdl::GeometryRenderer&>(*window->renderer());
            const auto frame = [&](bool apart) {
                renderer.setDrawingOpaqueParts(apart);
                const uint64_t before = renderer.drawCalls();
                renderer.beginFrame({60, 60, 60, 255});
                drawStripes(renderer);
                for (const Placing& p : kPlacings)
                    drawPicture(renderer, *picture, p.centre, p.size, p.degrees, p.flipped, p.tint);
                renderer.endFrame();
                return std::make_pair(renderer.readPixels(), renderer.drawCalls() - before);
            };
            const auto [whole, wholeDraws] = frame(false);
            const auto [apart, apartDraws] = frame(true);
            ASSERT_EQ(whole.width, apart.width);
            ASSERT_EQ(whole.rgba.size(), apart.rgba.size());
            if (drawn.moreDraws) {
                EXPECT_GT(apartDraws, wholeDraws) << "nothing was drawn apart";
            }
            EXPECT_LE(worstMismatch(whole, apart), drawn.tolerance);
            ++compared;
        }
    }
    EXPECT_GT(compared, 0) << "no GL renderer started";
}

}  // namespace
