/*
 * Finds the pixels that each group of nodes changes on screen, by rendering with all groups hidden
 * and then with one group shown at a time. coverageOf compares each picture with the first and
 * returns one mask per group, in the order given. The mask methods then measure how two groups
 * overlap. Masks are flat and row by row, so comparing two makes sense only when their widths
 * agree.
 */
#include "support/coverage.h"

#include <algorithm>
#include <cstdio>

namespace qbtest {
namespace {

// An index past the end hides each group, which gives the base picture. A node in two groups
// follows the later one.
void showGroups(const std::vector<std::vector<engine::Node*>>& groups, size_t shown) {
    for (size_t g = 0; g < groups.size(); ++g) {
        for (auto* node : groups[g])
            node->setVisible(g == shown);
    }
}

Coverage changedPixels(const engine::Image& base, const engine::Image& with) {
    Coverage c;
    c.width = base.width;
    c.height = base.height;
    c.on.assign(static_cast<size_t>(c.width) * static_cast<size_t>(c.height), false);
    // Pictures of different sizes give a mask with no pixel set.
    if (with.width != base.width || with.height != base.height)
        return c;
    for (size_t i = 0; i < c.on.size(); ++i)
        c.on[i] = !std::equal(base.rgba.begin() + 4 * i, base.rgba.begin() + 4 * i + 4,
                              with.rgba.begin() + 4 * i);
    return c;
}

}  // namespace

size_t Coverage::count() const {
    return static_cast<size_t>(std::count(on.begin(), on.end(), true));
}

size_t Coverage::sharedWith(const Coverage& other) const {
    size_t n = 0;
    for (size_t i = 0; i < on.size() && i < other.on.size(); ++i)
        n += on[i] && other.on[i] ? 1 : 0;
    return n;
}

size_t Coverage::outside(const Coverage& other) const {
    size_t n = 0;
    // Pixels past the other mask's end count as outside, so this and sharedWith add up to count.
    for (size_t i = 0; i < on.size(); ++i)
        n += on[i] && (i >= other.on.size() || !other.on[i]) ? 1 : 0;
    return n;
}

std::string Coverage::sharedBox(const Coverage& other) const {
    int x0 = width, x1 = -1, y0 = height, y1 = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (i < other.on.size() && on[i] && other.on[i]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0)
        return "nothing";
    char text[64];
    // Mask rows count down from the top, the text counts up from the bottom: with height 100, rows
    // 10 to 19 read y 80..89.
    std::snprintf(text, sizeof text, "x %d..%d, y %d..%d", x0, x1, height - 1 - y1,
                  height - 1 - y0);
    return text;
}

std::vector<Coverage> coverageOf(engine::Director& director,
                                 const std::vector<std::vector<engine::Node*>>& groups) {
    // Saved before the first showGroups, which overwrites visibility and also shows nodes that
    // were hidden until now.
    std::vector<std::vector<bool>> visible;
    for (const auto& group : groups) {
        visible.emplace_back();
        for (auto* node : group)
            visible.back().push_back(node->isVisible());
    }
    showGroups(groups, groups.size());
    const engine::Image base = director.renderToImage();
    std::vector<Coverage> result;
    for (size_t g = 0; g < groups.size(); ++g) {
        showGroups(groups, g);
        result.push_back(changedPixels(base, director.renderToImage()));
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        for (size_t n = 0; n < groups[g].size(); ++n)
            groups[g][n]->setVisible(visible[g][n]);
    }
    return result;
}

}  // namespace qbtest
