#pragma once
// The plain strip that stands in for the ad banner at the bottom of the picture (--banner PX).

#include <algorithm>
#include <cmath>

#include "engine/image.h"

namespace services {

inline constexpr engine::Color4B kBannerStripColour{64, 64, 64, 255};

// Paints the strip of `bannerPx` frame pixels into a picture of a frame `frameHeight` tall.
inline void paintBannerStrip(engine::Image& image, int bannerPx, float frameHeight) {
    if (bannerPx <= 0 || image.empty() || frameHeight <= 0)
        return;
    const int rows = std::clamp(
        static_cast<int>(std::lround(static_cast<float>(bannerPx * image.height) / frameHeight)), 0,
        image.height);
    const engine::Color4B c = kBannerStripColour;
    for (int y = image.height - rows; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint8_t* const p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
}

}  // namespace services
