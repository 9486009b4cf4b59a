// The opaque middle a renderer may draw unblended: the largest fully opaque rectangle, one
// texel in from its edges.
#include <gtest/gtest.h>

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

}  // namespace
