#pragma once
// Where a frame's triangles may paint other pixels than the last frame drawn into the same
// target did, so a renderer that keeps the target can redraw just there.

#include <SDL.h>

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "engine/renderer.h"
#include "int_rect.h"

namespace sdl {

// Pixel bounds.
using PixelRect = IntRect;

// One triangle as given to the renderer, with what it is drawn with.
struct DrawnTriangle {
    SDL_Texture* texture = nullptr;
    engine::BlendMode blend = engine::BlendMode::ALPHA;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    std::array<SDL_Vertex, 3> corners{};

    bool sameDrawing(const DrawnTriangle& other) const;
    bool sameState(const DrawnTriangle& other) const {
        return texture == other.texture && blend == other.blend && scale == other.scale;
    }
};

// The pixels a triangle may touch, a pixel wider all round than its corners reach, within
// `width` x `height`; empty when it lies outside.
PixelRect reachOf(const DrawnTriangle& triangle, int width, int height);

// The part of `triangle` inside `box`, as a convex polygon of at most seven corners (none when
// they don't meet): the triangle's own corners when it lies within. Cut edges run along the
// box's pixel edges, never through a pixel centre, so the polygon covers exactly the pixels of
// the box the triangle covers.
struct ClippedPolygon {
    std::array<SDL_Vertex, 7> corners{};
    int count = 0;
};
ClippedPolygon clipToBox(const DrawnTriangle& triangle, const PixelRect& box);

// The parts of a `width` x `height` target where `now` may paint other pixels than `was` did,
// as boxes of whole tiles that don't overlap; none at all when both draw alike. Nullopt when
// that is most of the target, or too scattered, to be worth drawing apart.
//
// Triangles are paired in order (the same ones at the start and at the end, then one for one
// in between); a pixel outside every unequal pair and every unpaired triangle is covered by the
// same triangles in the same order in both frames, so it comes out the same.
std::optional<std::vector<PixelRect>> changedParts(std::span<const DrawnTriangle> was,
                                                   std::span<const DrawnTriangle> now, int width,
                                                   int height);

// How many pixels `boxes` hold together (they don't overlap).
double areaOf(std::span<const PixelRect> boxes);

// The pixels of a `toWidth` x `toHeight` output that a copy of the whole `fromWidth` x
// `fromHeight` target over it, filtered or not, takes from the target's `parts`.
std::vector<PixelRect> partsOnOutput(std::span<const PixelRect> parts, int fromWidth,
                                     int fromHeight, int toWidth, int toHeight);

}  // namespace sdl
