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

TEST(OpaqueInterior, IsTheLargestOpaqueRectangleLessAMargin) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int minArea;
        std::optional<sdl::TexelRect> expected;
    };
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
        EXPECT_EQ(sdl::opaqueInterior(picture(c.rows), c.minArea, 1), c.expected);
    }
}

TEST(OpaqueInterior, ComesInWholeBlocks) {
    // Opaque from column 3 and row 2 on: the whole 4 x 4 blocks inside start at 4.
    std::vector<std::string> rows(2, std::string(18, '.'));
    rows.resize(18, "...###############");
    EXPECT_EQ(sdl::opaqueInterior(picture(rows), 1, 4), (sdl::TexelRect{5, 5, 15, 15}));
}

TEST(OpaqueInterior, AShortOrEmptyPictureHasNone) {
    engine::Image shortOfPixels = picture({"####", "####", "####"});
    shortOfPixels.rgba.resize(8);
    EXPECT_EQ(sdl::opaqueInterior(shortOfPixels, 1), std::nullopt);
    EXPECT_EQ(sdl::opaqueInterior(engine::Image{}, 1), std::nullopt);
}

// Rows of '.' (the veil), '*' (a mark) and '-' (the veil's colour, another alpha).
constexpr std::array<uint8_t, 4> kVeil{25, 35, 64, 184};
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

TEST(UniformSurround, IsAllButTheOtherTexelsGrownByATexel) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int minArea;
        std::optional<sdl::TexelRect> middle;
    };
    const Case cases[] = {
        {"nothing else", {"......", "......", "......"}, 1, sdl::TexelRect{}},
        {"one mark",
         {"........", "........", "...*....", "........", "........"},
         1,
         sdl::TexelRect{2, 1, 5, 4}},
        {"marks far apart span the middle",
         {"..........", ".*........", "..........", "......*...", ".........."},
         1,
         sdl::TexelRect{0, 0, 8, 5}},
        {"a mark at the edge stops there",
         {"....", "*...", "....", "...."},
         1,
         sdl::TexelRect{0, 0, 2, 3}},
        {"another alpha is another colour",
         {"......", "..-...", "......", "......"},
         1,
         sdl::TexelRect{1, 0, 4, 3}},
        {"corners that differ", {"*.....", "......", "......"}, 1, std::nullopt},
        {"too little surround", {"........", "...*....", "........"}, 19, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<sdl::UniformSurround> found =
            sdl::uniformSurround(veiled(c.rows), c.minArea);
        ASSERT_EQ(found.has_value(), c.middle.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->middle, *c.middle);
        EXPECT_EQ(found->rgba, kVeil);
    }
    engine::Image shortOfPixels = veiled({"....", "...."});
    shortOfPixels.rgba.resize(8);
    EXPECT_EQ(sdl::uniformSurround(shortOfPixels, 1), std::nullopt);
}

}  // namespace
