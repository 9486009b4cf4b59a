#pragma once
// Whole-number bounds of texels or pixels.

namespace sdl {

// Right and bottom exclusive.
struct IntRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const IntRect&) const = default;
};

}  // namespace sdl
