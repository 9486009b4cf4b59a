#include "opaque_area.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace sdl {
namespace {

// Which `grain` x `grain` blocks of the picture are wholly opaque, row by row (blocks that
// would hang over the right or bottom edge count as not).
std::vector<uint8_t> opaqueBlocks(const engine::Image& image, int grain, int columns, int rows) {
    std::vector<uint8_t> opaque(size_t(columns) * rows, 1);
    for (int y = 0; y < rows * grain; ++y) {
        const uint8_t* const row = image.rgba.data() + size_t(y) * image.width * 4;
        uint8_t* const blocks = opaque.data() + size_t(y / grain) * columns;
        for (int x = 0; x < columns * grain; ++x) {
            if (row[x * 4 + 3] != 255)
                blocks[x / grain] = 0;
        }
    }
    return opaque;
}

}  // namespace

// Over the blocks, row by row, the run of opaque blocks above each column is a histogram; its
// largest rectangle, over all rows, is the largest opaque rectangle (one pass, a stack per row).
std::optional<TexelRect> opaqueInterior(const engine::Image& image, int minArea, int grain) {
    if (image.empty() || grain < 1 || image.rgba.size() < size_t(image.width) * image.height * 4)
        return std::nullopt;
    const int columns = image.width / grain;
    const int rows = image.height / grain;
    const std::vector<uint8_t> opaque = opaqueBlocks(image, grain, columns, rows);
    std::vector<int> run(size_t(columns) + 1, 0);  // a zero past the end empties the stack
    std::vector<int> stack;
    stack.reserve(size_t(columns) + 1);
    long best = 0;
    TexelRect found;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x)
            run[x] = opaque[size_t(y) * columns + x] != 0 ? run[x] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= columns; ++x) {
            while (!stack.empty() && run[stack.back()] >= run[x]) {
                const int height = run[stack.back()];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long area = long(height) * (x - left);
                if (area > best) {
                    best = area;
                    found = {left, y + 1 - height, x, y + 1};
                }
            }
            stack.push_back(x);
        }
    }
    const TexelRect inner{found.left * grain + 1, found.top * grain + 1, found.right * grain - 1,
                          found.bottom * grain - 1};
    if (inner.width() <= 0 || inner.height() <= 0 || long(inner.width()) * inner.height() < minArea)
        return std::nullopt;
    return inner;
}

namespace {

TexelRect joined(const TexelRect& a, const TexelRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Rows with texels of another colour, as bands grown by a texel all round; bands that then
// touch are one, and the two nearest are joined while there are too many.
std::vector<TexelRect> bandsOf(const std::vector<std::pair<int, int>>& rowSpans, int w, int h) {
    std::vector<TexelRect> bands;
    for (int y = 0; y < h; ++y) {
        const auto [first, last] = rowSpans[size_t(y)];
        if (first > last)
            continue;
        const TexelRect row{std::max(0, first - 1), std::max(0, y - 1), std::min(w, last + 2),
                            std::min(h, y + 2)};
        if (!bands.empty() && row.top <= bands.back().bottom)
            bands.back() = joined(bands.back(), row);
        else
            bands.push_back(row);
    }
    while (bands.size() > size_t(UniformSurround::kMostBands)) {
        size_t nearest = 0;
        for (size_t i = 1; i + 1 < bands.size(); ++i) {
            if (bands[i + 1].top - bands[i].bottom < bands[nearest + 1].top - bands[nearest].bottom)
                nearest = i;
        }
        bands[nearest] = joined(bands[nearest], bands[nearest + 1]);
        bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(nearest) + 1);
    }
    return bands;
}

}  // namespace

std::optional<UniformSurround> uniformSurround(const engine::Image& image, int minArea) {
    const int w = image.width;
    const int h = image.height;
    if (image.empty() || image.rgba.size() < size_t(w) * h * 4)
        return std::nullopt;
    const auto texel = [&](int x, int y) {
        uint32_t v = 0;
        std::memcpy(&v, image.rgba.data() + (size_t(y) * w + x) * 4, 4);
        return v;
    };
    const uint32_t colour = texel(0, 0);
    if (texel(w - 1, 0) != colour || texel(0, h - 1) != colour || texel(w - 1, h - 1) != colour)
        return std::nullopt;
    // Per row, the first and last texel of another colour (first > last: none).
    std::vector<std::pair<int, int>> rowSpans(size_t(h), {w, -1});
    for (int y = 0; y < h; ++y) {
        int first = 0;
        while (first < w && texel(first, y) == colour)
            ++first;
        if (first == w)
            continue;
        int last = w - 1;
        while (texel(last, y) == colour)
            --last;
        rowSpans[size_t(y)] = {first, last};
    }
    UniformSurround found;
    std::memcpy(found.rgba.data(), &colour, 4);
    const std::vector<TexelRect> bands = bandsOf(rowSpans, w, h);
    for (const TexelRect& band : bands) {
        found.middle = found.bandCount == 0 ? band : joined(found.middle, band);
        found.bands[size_t(found.bandCount++)] = band;
    }
    long banded = 0;
    for (const TexelRect& band : bands)
        banded += long(band.width()) * band.height();
    if (long(w) * h - banded < minArea)
        return std::nullopt;
    return found;
}

}  // namespace sdl
