// A window drawing smaller keeps each target's last frame and redraws only where the triangles
// differ: every frame must come out as drawing it whole does, whatever moved, came or went.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame_compare.h"
#include "geometry_renderer.h"
#include "sdl/window.h"
#include "test_pictures.h"
#include "x_display.h"

namespace {

using engine::Color4B;
using qbwindow::drawPicture;
using qbwindow::drawStripes;

constexpr Color4B kWhite{255, 255, 255, 255};

// What a frame shows: a picture moving along, one turning, one there only for a while, and the
// clear colour.
struct Pose {
    float along;
    float degrees;
    bool extra;
    Color4B clear;
};

constexpr Color4B kGrey{60, 60, 60, 255};
constexpr Color4B kPlum{90, 40, 80, 255};
// Targets take frames in turn, so a frame is compared with the one two before it.
const Pose kPoses[] =
    {
        {0, 0, false, kGrey},   {6, 5, false, kGrey},   {12, 10, true, kGrey},
        {18, 15, true, kGrey},  {18, 15, false, kGrey}, {18, 15, false, kGrey},
        {18, 15, false, kGrey},  // as two before: nothing to draw
        {24, 20, false, kPlum}, {24, 20, false, kPlum}, {31.5f, 20, true, kPlum},
};

std::shared_ptr<engine::Texture> softPicture() {
    return qbwindow::makePicture("soft", [](int x, int y, int edge) {
        return qbwindow::varied(x, y, static_cast<uint8_t>(std::min(255, 40 + edge * 6)));
    });
}

std::shared_ptr<engine::Texture> solidPicture() {
    return qbwindow::makePicture("solid",
                                 [](int x, int y, int) { return qbwindow::varied(x, y, 255); });
}

// A 1280 x 960 window on the renderer `name` drawing at 1024 x 768; null where that renderer
// doesn't start.
std::unique_ptr<sdl::Window> openDrawingSmaller(const std::string& name, const std::string& title) {
    sdl::WindowConfig config;
    config.renderer = name;
    config.width = 1280;
    config.height = 960;
    auto window = sdl::Window::open(config, title);
    if (window == nullptr || window->rendererName() != name)
        return nullptr;
    static_cast<sdl::GeometryRenderer&>(*window->renderer()).setDrawnSize({1024, 768});
    return window;
}

void drawPose(sdl::GeometryRenderer& r, const engine::Texture& picture,
              const engine::Texture& solid, const Pose& p) {
    r.beginFrame(p.clear);
    drawStripes(r);
    // Opaque: the stripes under it are cut around it, each frame elsewhere.
    drawPicture(r, solid, {300 + p.along * 8, 220}, {240, 180}, 0, false, kWhite);
    drawPicture(r, picture, {200 + p.along * 10, 500}, {160, 120}, 0, false, kWhite);
    drawPicture(r, picture, {700, 300}, {240, 180}, p.degrees, false, {200, 255, 160, 230});
    if (p.extra) {
        drawPicture(r, picture, {480, 420}, {200, 150}, 0, true, kWhite,
                    engine::BlendMode::ADDITIVE);
    }
    // Still, over what moves: kept where nothing under it changed.
    drawPicture(r, picture, {400, 560}, {300, 200}, 0, false, {255, 255, 255, 160});
    r.endFrame();
}

TEST(KeptFrames, AWindowDrawingSmallerRedrawsOnlyWhatChangedAndShowsTheSameFrames) {
    static const qbwindow::XServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    const auto picture = softPicture();
    const auto solid = solidPicture();
    int compared = 0;
    for (const std::string name : {"opengl", "opengles2"}) {
        const auto window = openDrawingSmaller(name, "changed parts " + name);
        if (window == nullptr)
            continue;  // not on this machine
        SCOPED_TRACE(name);
        auto& renderer = static_cast<sdl::GeometryRenderer&>(*window->renderer());
        const auto run = [&](bool changesOnly, std::vector<double>* shares) {
            renderer.setRedrawingChangesOnly(changesOnly);
            std::vector<engine::Image> frames;
            for (const Pose& p : kPoses) {
                drawPose(renderer, *picture, *solid, p);
                frames.push_back(renderer.readPixels());
                if (shares != nullptr)
                    shares->push_back(renderer.lastRedrawnShare());
            }
            return frames;
        };
        const std::vector<engine::Image> whole = run(false, nullptr);
        std::vector<double> shares;
        const std::vector<engine::Image> parts = run(true, &shares);
        ASSERT_EQ(whole.size(), parts.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            ASSERT_EQ(whole[i].width, 1280);
            ASSERT_EQ(whole[i].rgba.size(), parts[i].rgba.size());
            int worst = 0;
            size_t differing = 0;
            for (size_t k = 0; k < whole[i].rgba.size(); ++k) {
                const int gap = std::abs(int(whole[i].rgba[k]) - int(parts[i].rgba[k]));
                worst = std::max(worst, gap);
                differing += gap > 0 ? 1 : 0;
            }
            // Triangles cut at a box's edge interpolate their coordinates from other corners:
            // a step at most, here and there; a stale or twice-blended pixel is many.
            EXPECT_LE(worst, 1) << differing << " channels differ";
        }
        // The first frame into each target is drawn whole; later ones in part, the frame as
        // two before not at all, and a new clear colour whole again.
        EXPECT_EQ(shares[0], 1.0);
        EXPECT_EQ(shares[1], 1.0);
        EXPECT_LT(shares[2], 0.5);
        EXPECT_EQ(shares[6], 0.0);
        EXPECT_EQ(shares[7], 1.0);
        EXPECT_LT(shares[9], 0.5);
        ++compared;
    }
    EXPECT_GT(compared, 0) << "no GL renderer started";
}

// What X shows of a window drawing smaller, when each frame is copied up and shown only where
// it differs from the frame before: the same as showing every frame whole, filtered or not,
// an overlay drawn over some frames included.
TEST(KeptOutput, AWindowShowingOnlyWhatChangedShowsTheSameFramesAsShowingThemWhole) {
    static const qbwindow::XServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    const auto picture = softPicture();
    const auto solid = solidPicture();
    int compared = 0;
    for (const std::string name : {"opengl", "opengles2"}) {
        const std::string title = "kept output " + name;
        const auto window = openDrawingSmaller(name, title);
        if (window == nullptr || !window->showsChangedPartsOnly())
            continue;  // not on this machine
        window->show();
        auto& renderer = static_cast<sdl::GeometryRenderer&>(*window->renderer());
        const auto grab = [&] {
            SDL_PumpEvents();  // sends what is queued for X
            return qbwindow::grabWindow(title);
        };
        for (const bool filtered : {true, false}) {
            SCOPED_TRACE(name + (filtered ? " filtered" : " unfiltered"));
            renderer.setCopyFiltered(filtered);
            // As the window's loop does: a frame is shown when the next has been drawn (or
            // when the loop waits).
            const auto run = [&](bool changesOnly, std::vector<double>* shares,
                                 std::vector<engine::Image>* drawn) {
                renderer.setCopyingChangesOnly(changesOnly);
                std::vector<engine::Image> shown;
                for (size_t i = 0; i < std::size(kPoses); ++i) {
                    drawPose(renderer, *picture, *solid, kPoses[i]);
                    if (i > 0)
                        shown.push_back(grab());
                    if (shares != nullptr) {
                        const auto& changed = renderer.copiedFrame().changed;
                        shares->push_back(changed ? sdl::areaOf(*changed) / (1280.0 * 960.0) : 1.0);
                    }
                    if (i == 3 || i == 4)  // over the frame, as the stats readout is
                        qbwindow::drawPicture(renderer, *picture, {150, 700}, {200, 150}, 0, false,
                                              {255, 255, 255, 180});
                    if (drawn != nullptr)
                        drawn->push_back(renderer.readPixels());
                    window->present();
                }
                window->finishPresent();
                shown.push_back(grab());
                return shown;
            };
            std::vector<engine::Image> drawn;
            const std::vector<engine::Image> whole = run(false, nullptr, &drawn);
            std::vector<double> shares;
            const std::vector<engine::Image> parts = run(true, &shares, nullptr);
            ASSERT_EQ(whole.size(), std::size(kPoses));
            for (size_t i = 0; i < whole.size(); ++i) {
                SCOPED_TRACE("frame " + std::to_string(i));
                ASSERT_EQ(whole[i].width, 1280);
                // Shown late, but the frame drawn, not the one before or after it.
                EXPECT_EQ(qbwindow::compareFrames(drawn[i], whole[i], 0).share, 0.0);
                const qbwindow::FrameDifference d = qbwindow::compareFrames(whole[i], parts[i], 1);
                EXPECT_TRUE(d.sameSize && d.share == 0.0)
                    << d.share * 100 << "% of the pixels differ, most near " << d.squareX << ","
                    << d.squareY;
                if (d.share != 0.0)
                    qbwindow::writeDifference(
                        std::string(QB_FAILURE_DIR) + "/kept-output-" + std::to_string(i), whole[i],
                        parts[i], 1);
            }
            // Frames are shown in part; after an overlay, whole; a frame as the one before
            // copies nothing; a new clear colour, whole.
            EXPECT_LT(shares[1], 0.5);
            EXPECT_EQ(shares[4], 1.0);
            EXPECT_EQ(shares[5], 1.0);
            EXPECT_EQ(shares[6], 0.0);
            EXPECT_EQ(shares[7], 1.0);
            EXPECT_LT(shares[9], 0.5);
            ++compared;
        }
    }
    EXPECT_GT(compared, 0) << "no window here shows parts of its frames";
}

}  // namespace
