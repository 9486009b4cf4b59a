#pragma once
// The tour's touch scripts, made from tour/*.txt at build time (embed_tour.cmake), in order.

#include <cstddef>

namespace desktop {

struct TourScript {
    const char* name;
    const char* text;
};

extern const TourScript kTourScripts[];
extern const size_t kTourScriptCount;

}  // namespace desktop
