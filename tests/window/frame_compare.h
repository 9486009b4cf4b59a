#pragma once
// How far two frames of the same moment differ, and the pair written out to look at.

#include <string>

#include "engine/image.h"

namespace qbwindow {

struct FrameDifference {
    bool sameSize = true;
    // Pixels whose channels differ by more than the tolerance, as a share of the frame.
    double share = 0.0;
    // The densest square of differing pixels (share of its pixels) and where it is: edges
    // drawn with other rounding make thin lines, a picture left out or moved fills squares.
    double densestSquare = 0.0;
    int squareX = 0;
    int squareY = 0;
};

inline constexpr int kSquareSide = 16;

FrameDifference compareFrames(const engine::Image& reference, const engine::Image& drawn,
                              int tolerance);

// `stem`-reference.png, `stem`-drawn.png and `stem`-difference.png (differing pixels bright
// over a faint copy of the reference); false when they could not be written.
bool writeDifference(const std::string& stem, const engine::Image& reference,
                     const engine::Image& drawn, int tolerance);

}  // namespace qbwindow
