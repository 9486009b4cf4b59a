// The opaque middle a renderer may draw unblended: the largest fully opaque rectangle, one
// texel in from its edges; and a surround of one colour it may fill: all but the rectangle of
// other texels, grown by a texel.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "opaque_area.h"

namespace {

// Rows of '#' (alpha 255), '+' (alpha 254) and '.' (alpha 0).
engine::Image picture(const std::vector<std::string>& rows) {
    engine::Image image;
    // The first row sets the width, so there must be at least one row and all rows must have the
    // same length, or the texels won't fit the size.
    image.width = static_cast<int>(rows.front().size());
    image.height = static_cast<int>(rows.size());
    for (const std::string& row : rows) {
        for (const char c : row) {
            const uint8_t alpha = c == '#' ? 255 : c == '+' ? 254 : 0;
            image.rgba.insert(image.rgba.end(), {10, 20, 30, alpha});
        }
    }
    return image;
}

// Rectangles are left, top, right, bottom, with right and bottom one past the end. A fully opaque
// 6 x 4 picture loses a texel on each side and gives {1, 1, 5, 3}.
TEST(OpaqueInterior, IsTheLargestOpaqueRectangleLessAMargin) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int minArea;
        std::optional<sdl::TexelRect> expected;
    };
    // In the larger of two, the bar is 8 x 3 = 24 texels and the column 2 x 6 = 12, so the bar
    // wins. With the hole, the three full rows below it hold 27 texels, against 24 for the columns
    // on either side. The least area counts after the margin: 6 x 4 shrinks to 4 x 2 = 8, which is
    // under 9. Two opaque rows shrink to a height of zero.
    const Case cases[] = {
        {"all opaque", {"######", "######", "######", "######"}, 1, sdl::TexelRect{1, 1, 5, 3}},
        {"all clear", {"......", "......", "......"}, 1, std::nullopt},
        {"nearly opaque is not opaque", {"++++++", "++++++", "++++++", "++++++"}, 1, std::nullopt},
        // The wide bar wins over the taller narrow column.
        {"the larger of two",
         {"..##......", "..##......", "..########", "..########", "..########", "..##......"},
         1,
         sdl::TexelRect{3, 3, 9, 4}},
        {"a hole splits it",
         {"#########", "#########", "####.####", "#########", "#########", "#########"},
         1,
         sdl::TexelRect{1, 4, 8, 5}},
        {"too small to be worth it", {"######", "######", "######", "######"}, 9, std::nullopt},
        {"thinner than the margins", {"######", "######", "......"}, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A block size of 1 lets the rectangle start and end on any texel; the next test uses
        // coarser blocks.
        EXPECT_EQ(sdl::opaqueInterior(picture(c.rows), c.minArea, 1), c.expected);
    }
}

TEST(OpaqueInterior, ComesInWholeBlocks) {
    // Opaque from column 3 and row 2 on: the whole 4 x 4 blocks inside start at 4.
    std::vector<std::string> rows(2, std::string(18, '.'));
    // The two clear rows stay and sixteen more are added, which makes 18 x 18. Whole blocks of 4
    // end at 16, so the opaque area found is 4 to 16 both ways, and the margin brings it to 5 to
    // 15.
    rows.resize(18, "...###############");
    EXPECT_EQ(sdl::opaqueInterior(picture(rows), 1, 4), (sdl::TexelRect{5, 5, 15, 15}));
}

TEST(OpaqueInterior, AShortOrEmptyPictureHasNone) {
    engine::Image shortOfPixels = picture({"####", "####", "####"});
    // Eight bytes are two texels where the size promises twelve, so the pixel count has to be
    // checked before any scan.
    shortOfPixels.rgba.resize(8);
    EXPECT_EQ(sdl::opaqueInterior(shortOfPixels, 1), std::nullopt);
    EXPECT_EQ(sdl::opaqueInterior(engine::Image{}, 1), std::nullopt);
}

// Rows of '.' (the veil), '*' (a mark) and '-' (the veil's colour, another alpha).
constexpr std::array<uint8_t, 4> kVeil{25, 35, 64, 184};
// Any character but '*' and '-' becomes the veil. The '-' texel differs from it by one step of
// alpha, 183 against 184, so a comparison of colour alone would miss it.
engine::Image veiled(const std::vector<std::string>& rows) {
    constexpr std::array<uint8_t, 4> kMark{250, 250, 250, 90};
    constexpr std::array<uint8_t, 4> kOtherAlpha{25, 35, 64, 183};
    engine::Image image;
    image.width = static_cast<int>(rows.front().size());
    image.height = static_cast<int>(rows.size());
    for (const std::string& row : rows) {
        for (const char c : row) {
            const std::array<uint8_t, 4>& texel = c == '*' ? kMark : c == '-' ? kOtherAlpha : kVeil;
            image.rgba.insert(image.rgba.end(), texel.begin(), texel.end());
        }
    }
    return image;
}

// Each band is the box round a group of marks, grown by a texel and cut at the picture's edge, and
// `middle` is the box round all the bands. A picture of one colour has an empty middle and no
// bands.
TEST(UniformSurround, IsAllButTheOtherTexelsGrownByATexel) {
    using sdl::TexelRect;
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int minArea;
        std::optional<TexelRect> middle;
        std::vector<TexelRect> bands;
    };
    // One mark at column 3, row 2 grows to {2, 1, 5, 4}. Marks in rows 1 and 3 grow to rows 0 to 3
    // and 2 to 5, which overlap and become one band. Marks in rows 1 and 6 leave rows 3 and 4 free
    // between them and stay apart. In the last case the grown mark takes 3 x 3 = 9 of 24 texels,
    // and the 15 left are fewer than the 19 asked for.
    const Case cases[] = {
        {"nothing else", {"......", "......", "......"}, 1, TexelRect{}, {}},
        {"one mark",
         {"........", "........", "...*....", "........", "........"},
         1,
         TexelRect{2, 1, 5, 4},
         {{2, 1, 5, 4}}},
        {"marks in rows close together share a band",
         {"..........", ".*........", "..........", "......*...", ".........."},
         1,
         TexelRect{0, 0, 8, 5},
         {{0, 0, 8, 5}}},
        {"rows far apart are bands of their own",
         {"..........", ".*........", "..........", "..........", "..........", "..........",
          "........*.", "..........", ".........."},
         1,
         TexelRect{0, 0, 10, 8},
         {{0, 0, 3, 3}, {7, 5, 10, 8}}},
        {"a mark at the edge stops there",
         {"....", "*...", "....", "...."},
         1,
         TexelRect{0, 0, 2, 3},
         {{0, 0, 2, 3}}},
        {"another alpha is another colour",
         {"......", "..-...", "......", "......"},
         1,
         TexelRect{1, 0, 4, 3},
         {{1, 0, 4, 3}}},
        {"corners that differ", {"*.....", "......", "......"}, 1, std::nullopt, {}},
        {"too little surround", {"........", "...*....", "........"}, 19, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<sdl::UniformSurround> found =
            sdl::uniformSurround(veiled(c.rows), c.minArea);
        // After this check an empty result is known to be the expected one, so the loop can go on
        // to the next case without reading either side.
        ASSERT_EQ(found.has_value(), c.middle.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->middle, *c.middle);
        EXPECT_EQ(found->rgba, kVeil);
        ASSERT_EQ(found->bandCount, static_cast<int>(c.bands.size()));
        for (size_t b = 0; b < c.bands.size(); ++b)
            EXPECT_EQ(found->bands[b], c.bands[b]) << "band " << b;
    }
    engine::Image shortOfPixels = veiled({"....", "...."});
    shortOfPixels.rgba.resize(8);
    EXPECT_EQ(sdl::uniformSurround(shortOfPixels, 1), std::nullopt);
}

TEST(UniformSurround, TooManyBandsJoinTheNearest) {
    // Thirteen marks: two with a row between their bands, then eleven with two rows between.
    std::vector<std::string> rows(63, "........");
    // Rows come first in the index: these marks are in column 2 of rows 1 and 5.
    rows[1][2] = '*';
    rows[5][2] = '*';
    for (size_t y = 10; y <= 60; y += 5)
        rows[y][2] = '*';
    const std::optional<sdl::UniformSurround> found = sdl::uniformSurround(veiled(rows), 1);
    ASSERT_TRUE(found.has_value());
    // Thirteen marks make one band more than fits, so exactly one pair has to join.
    ASSERT_EQ(found->bandCount, sdl::UniformSurround::kMostBands);
    // Rows 1 and 5 grow to 0 to 3 and 4 to 7, with the single row 3 between them. That is the
    // narrowest gap, so this pair joins and covers rows 0 to 7. The band after it, from row 10,
    // begins at 9 and keeps its own place.
    EXPECT_EQ(found->bands[0], (sdl::TexelRect{1, 0, 4, 7}));
    EXPECT_EQ(found->bands[1], (sdl::TexelRect{1, 9, 4, 12}));
    EXPECT_EQ(found->bands[11], (sdl::TexelRect{1, 59, 4, 62}));
    // Joining bands leaves the middle as it was: it still reaches from the first grown mark to the
    // last.
    EXPECT_EQ(found->middle, (sdl::TexelRect{1, 0, 4, 62}));
}

}  // namespace
