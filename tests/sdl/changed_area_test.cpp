// Where a frame's triangles differ from the last frame's in the same target, and a triangle cut
// to a box of whole pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "changed_area.h"

namespace {

using sdl::DrawnTriangle;
using sdl::PixelRect;

constexpr int kW = 1024;
constexpr int kH = 768;

DrawnTriangle triangle(float x, float y, float size, SDL_Texture* texture = nullptr) {
    DrawnTriangle t;
    t.texture = texture;
    t.corners = {SDL_Vertex{{x, y}, {255, 255, 255, 255}, {0, 0}},
                 SDL_Vertex{{x + size, y}, {255, 255, 255, 255}, {1, 0}},
                 SDL_Vertex{{x, y + size}, {255, 255, 255, 255}, {0, 1}}};
    return t;
}

// Forty small triangles in a row across the target.
std::vector<DrawnTriangle> scene() {
    std::vector<DrawnTriangle> triangles;
    for (int i = 0; i < 40; ++i)
        triangles.push_back(triangle(float(i) * 25.0f, float(i % 30) * 25.0f, 20.0f));
    return triangles;
}

bool covers(const std::vector<PixelRect>& boxes, int x, int y) {
    for (const PixelRect& b : boxes) {
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom)
            return true;
    }
    return false;
}

double share(const std::vector<PixelRect>& boxes) {
    return sdl::areaOf(boxes) / (double(kW) * kH);
}

// Every pixel a triangle reaches, checked at its corners' pixels.
void expectCovered(const std::vector<PixelRect>& boxes, const DrawnTriangle& t) {
    for (const SDL_Vertex& v : t.corners) {
        EXPECT_TRUE(covers(boxes, std::clamp(int(v.position.x), 0, kW - 1),
                           std::clamp(int(v.position.y), 0, kH - 1)))
            << v.position.x << "," << v.position.y;
    }
}

TEST(ChangedParts, AreWhereTrianglesMovedCameOrWentAndNowhereElse) {
    const std::vector<DrawnTriangle> was = scene();
    {
        const auto parts = sdl::changedParts(was, was, kW, kH);
        ASSERT_TRUE(parts.has_value());
        EXPECT_TRUE(parts->empty()) << "nothing changed";
    }
    struct Case {
        const char* what;
        std::vector<DrawnTriangle> now;
        std::vector<DrawnTriangle> mustCover;  // triangles of either frame
    };
    SDL_Texture* const other = reinterpret_cast<SDL_Texture*>(0x40);
    std::vector<Case> cases;
    {
        Case moved{"one moved", was, {}};
        moved.now[12] = triangle(700, 600, 20);
        moved.mustCover = {was[12], moved.now[12]};
        cases.push_back(moved);
    }
    {
        // The ones after it shift down the list: they must still pair with themselves.
        Case gone{"one went", was, {was[7]}};
        gone.now.erase(gone.now.begin() + 7);
        cases.push_back(gone);
    }
    {
        Case came{"one came", was, {}};
        came.now.insert(came.now.begin() + 20, triangle(300, 100, 30));
        came.mustCover = {came.now[20]};
        cases.push_back(came);
    }
    {
        Case retextured{"another picture", was, {was[30]}};
        retextured.now[30].texture = other;
        cases.push_back(retextured);
    }
    {
        Case blended{"another blend", was, {was[3]}};
        blended.now[3].blend = engine::BlendMode::ADDITIVE;
        cases.push_back(blended);
    }
    {
        Case tinted{"another tint", was, {was[25]}};
        tinted.now[25].corners[1].color.a = 128;
        cases.push_back(tinted);
    }
    {
        Case swapped{"two drawn in the other order", was, {was[5], was[6]}};
        std::swap(swapped.now[5], swapped.now[6]);
        cases.push_back(swapped);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parts = sdl::changedParts(was, c.now, kW, kH);
        ASSERT_TRUE(parts.has_value());
        for (const DrawnTriangle& t : c.mustCover)
            expectCovered(*parts, t);
        EXPECT_LT(share(*parts), 0.02) << "more than the change";
        // The boxes never overlap: a pixel drawn twice would blend twice.
        for (size_t i = 0; i < parts->size(); ++i) {
            for (size_t j = i + 1; j < parts->size(); ++j) {
                const PixelRect& a = (*parts)[i];
                const PixelRect& b = (*parts)[j];
                EXPECT_TRUE(a.right <= b.left || b.right <= a.left || a.bottom <= b.top ||
                            b.bottom <= a.top);
            }
        }
    }
}

TEST(ChangedParts, MostOfTheTargetOrACornerFarOutIsDrawnWhole) {
    const std::vector<DrawnTriangle> was = scene();
    std::vector<DrawnTriangle> covered = was;
    covered.push_back(triangle(-10, -10, 2000));  // over everything
    EXPECT_FALSE(sdl::changedParts(was, covered, kW, kH).has_value());

    std::vector<DrawnTriangle> far = was;
    far[0].corners[2].position = {NAN, 5};
    EXPECT_FALSE(sdl::changedParts(was, far, kW, kH).has_value());
    // Far off, but a number: reached as far as the target goes, without overflowing.
    far[0].corners[2].position = {3e30f, 5};
    const PixelRect reach = sdl::reachOf(far[0], kW, kH);
    EXPECT_EQ(reach.right, kW);
    EXPECT_EQ(reach.left, 0);
}

// Whether the pixel centre (x + 0.5, y + 0.5) lies inside the convex polygon (either winding).
bool inside(const SDL_Vertex* corners, int count, int x, int y) {
    const float px = float(x) + 0.5f;
    const float py = float(y) + 0.5f;
    int sign = 0;
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint a = corners[i].position;
        const SDL_FPoint b = corners[(i + 1) % count].position;
        const float cross = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
        const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (s != 0 && sign != 0 && s != sign)
            return false;
        if (s != 0)
            sign = s;
    }
    return true;
}

TEST(ClipToBox, CoversTheBoxsPixelsTheTriangleCoversWithItsCoordinatesInProportion) {
    const PixelRect box{96, 64, 160, 128};
    // Within: its own corners, untouched.
    const DrawnTriangle within = triangle(100, 70, 30);
    const sdl::ClippedPolygon same = sdl::clipToBox(within, box);
    ASSERT_EQ(same.count, 3);
    EXPECT_EQ(std::memcmp(same.corners.data(), within.corners.data(), sizeof(SDL_Vertex) * 3), 0);
    EXPECT_EQ(sdl::clipToBox(triangle(300, 300, 20), box).count, 0);

    // Across an edge: the cut corner's texture coordinate is where the edge crosses.
    const sdl::ClippedPolygon cut = sdl::clipToBox(triangle(60, 70, 80), box);
    ASSERT_GE(cut.count, 3);
    for (int i = 0; i < cut.count; ++i) {
        const SDL_Vertex& v = cut.corners[size_t(i)];
        EXPECT_GE(v.position.x, 96.0f);
        EXPECT_NEAR(v.tex_coord.x, (v.position.x - 60.0f) / 80.0f, 1e-5f);
        EXPECT_NEAR(v.tex_coord.y, (v.position.y - 70.0f) / 80.0f, 1e-5f);
    }

    // Random triangles: the same pixel centres of the box inside, pixel by pixel.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(20.0f, 240.0f);
    for (int n = 0; n < 200; ++n) {
        DrawnTriangle t;
        for (SDL_Vertex& v : t.corners)
            v = SDL_Vertex{{at(random), at(random)}, {255, 255, 255, 255}, {0, 0}};
        const sdl::ClippedPolygon polygon = sdl::clipToBox(t, box);
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                const bool whole = inside(t.corners.data(), 3, x, y);
                const bool part =
                    polygon.count >= 3 && inside(polygon.corners.data(), polygon.count, x, y);
                ASSERT_EQ(whole, part) << "triangle " << n << " pixel " << x << "," << y;
            }
        }
    }
}

// Every output pixel whose filtered sample takes a texel of a changed part is in the parts on
// the output, at the sizes a window draws smaller at; none lies outside the output.
TEST(PartsOnOutput, HoldEveryPixelThatSamplesAChangedTexel) {
    struct Sizes {
        int fromW, fromH, toW, toH;
    };
    const Sizes sizes[] = {{1024, 768, 1920, 1080},
                           {1024, 768, 1280, 960},
                           {1090, 818, 2560, 1440},
                           {1024, 768, 1024, 768}};
    const PixelRect parts[] = {
        {0, 0, 16, 16}, {496, 320, 528, 352}, {1008, 752, 1024, 768}, {16, 736, 48, 768}};
    for (const Sizes& s : sizes) {
        const std::vector<PixelRect> out =
            sdl::partsOnOutput(parts, s.fromW, s.fromH, s.toW, s.toH);
        ASSERT_EQ(out.size(), std::size(parts));
        for (size_t i = 0; i < out.size(); ++i) {
            SCOPED_TRACE(std::to_string(s.toW) + " part " + std::to_string(i));
            const PixelRect& o = out[i];
            EXPECT_TRUE(o.left >= 0 && o.top >= 0 && o.right <= s.toW && o.bottom <= s.toH);
            // Linear filtering reads the two texels either side of the sample point.
            const auto reaches = [](int pixel, int from, int to, int first, int end) {
                const double u = (pixel + 0.5) * from / to - 0.5;
                const int low = int(std::floor(u));
                return low + 1 >= first && low < end;
            };
            for (int x = 0; x < s.toW; ++x) {
                EXPECT_TRUE(!reaches(x, s.fromW, s.toW, parts[i].left, parts[i].right) ||
                            (x >= o.left && x < o.right))
                    << "column " << x;
            }
            for (int y = 0; y < s.toH; ++y) {
                EXPECT_TRUE(!reaches(y, s.fromH, s.toH, parts[i].top, parts[i].bottom) ||
                            (y >= o.top && y < o.bottom))
                    << "row " << y;
            }
        }
    }
}

}  // namespace
