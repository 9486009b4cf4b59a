#include "opaque_area.h"

#include <vector>

namespace sdl {

// Row by row, the run of opaque texels above each column is a histogram; its largest
// rectangle, over all rows, is the largest opaque rectangle (one pass, a stack per row).
std::optional<TexelRect> opaqueInterior(const engine::Image& image, int minArea) {
    const int w = image.width;
    const int h = image.height;
    if (image.empty() || image.rgba.size() < size_t(w) * h * 4)
        return std::nullopt;
    std::vector<int> run(size_t(w) + 1, 0);  // a zero past the end empties the stack
    std::vector<int> stack;
    stack.reserve(size_t(w) + 1);
    long best = 0;
    TexelRect found;
    for (int y = 0; y < h; ++y) {
        const uint8_t* const row = image.rgba.data() + size_t(y) * w * 4;
        for (int x = 0; x < w; ++x)
            run[x] = row[x * 4 + 3] == 255 ? run[x] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= w; ++x) {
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
    const TexelRect inner{found.left + 1, found.top + 1, found.right - 1, found.bottom - 1};
    if (inner.width() <= 0 || inner.height() <= 0 || long(inner.width()) * inner.height() < minArea)
        return std::nullopt;
    return inner;
}

}  // namespace sdl
