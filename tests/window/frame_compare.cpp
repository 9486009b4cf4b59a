/*
 * Compares two frames pixel by pixel and, for a failed comparison, writes pictures of them to look
 * at. Both paths share one per-pixel test, so with the same tolerance the marked pixels are those
 * that were counted. Counts are also gathered per square, to tell scattered edge pixels from a
 * solid patch.
 */
#include "frame_compare.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "sdl/factories.h"

namespace qbwindow {
namespace {

// Alpha is left out: pixels that differ in alpha alone count as equal.
bool differs(const uint8_t* a, const uint8_t* b, int tolerance) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(a[c]) - int(b[c])) > tolerance)
            return true;
    }
    return false;
}

bool writePng(const std::string& path, const engine::Image& image) {
    const auto png = sdl::makeImageCodec()->encodePng(image);
    if (!png)
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    return bool(out);
}

}  // namespace

FrameDifference compareFrames(const engine::Image& reference, const engine::Image& drawn,
                              int tolerance) {
    FrameDifference d;
    // An empty reference is refused too, even against another empty frame: the share would divide
    // by zero and there would be no densest square to read.
    if (reference.width != drawn.width || reference.height != drawn.height || reference.empty()) {
        d.sameSize = false;
        d.share = 1.0;
        return d;
    }
    const int w = reference.width;
    const int h = reference.height;
    // Rounded up so a partial square at the edge is counted: 1030 pixels give 65 squares, the last
    // 6 wide.
    const int across = (w + kSquareSide - 1) / kSquareSide;
    const int down = (h + kSquareSide - 1) / kSquareSide;
    std::vector<int> perSquare(size_t(across) * down, 0);
    size_t count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at = (size_t(y) * w + x) * 4;
            if (differs(&reference.rgba[at], &drawn.rgba[at], tolerance)) {
                ++count;
                ++perSquare[size_t(y / kSquareSide) * across + x / kSquareSide];
            }
        }
    }
    d.share = double(count) / (double(w) * h);
    // The first of equals wins, so frames without differences report the square at 0,0.
    const auto densest = std::max_element(perSquare.begin(), perSquare.end());
    const auto index = static_cast<int>(densest - perSquare.begin());
    // Divided by a full square even at the edge, where a 6 x 16 remainder differing throughout
    // gives 96 / 256 = 0.375.
    d.densestSquare = double(*densest) / (kSquareSide * kSquareSide);
    d.squareX = index % across * kSquareSide;
    d.squareY = index / across * kSquareSide;
    return d;
}

bool writeDifference(const std::string& stem, const engine::Image& reference,
                     const engine::Image& drawn, int tolerance) {
    std::error_code ec;
    // An error here is not reported by itself; without the directory the files fail to open and
    // the result is false.
    std::filesystem::create_directories(std::filesystem::path(stem).parent_path(), ec);
    bool written =
        writePng(stem + "-reference.png", reference) && writePng(stem + "-drawn.png", drawn);
    // Frames of different sizes have no matching pixels to mark, so the pair is all there is.
    if (reference.width != drawn.width || reference.height != drawn.height)
        return written;
    engine::Image marked = reference;
    for (size_t at = 0; at < marked.rgba.size(); at += 4) {
        const bool off = differs(&reference.rgba[at], &drawn.rgba[at], tolerance);
        for (int c = 0; c < 3; ++c) {
            // Differing pixels turn pure red, the others a quarter as bright: 200 becomes 50.
            marked.rgba[at + c] = off ? (c == 0 ? 255 : 0) : uint8_t(reference.rgba[at + c] / 4);
        }
        marked.rgba[at + 3] = 255;
    }
    // Written first in the expression, so the marked picture is attempted even when the pair
    // failed.
    return writePng(stem + "-difference.png", marked) && written;
}

}  // namespace qbwindow
