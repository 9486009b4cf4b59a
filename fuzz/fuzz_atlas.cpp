/*
 * Feeds arbitrary bytes to the atlas reader as text. Rejected input ends quietly; an accepted
 * atlas traps if a region's page index is negative or past the page list.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fx_skeleton_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto atlas = engine::parseAtlas({reinterpret_cast<const char*>(data), size});
    if (!atlas)
        return 0;
    for (const auto& region : atlas->regions) {
        if (region.page < 0 || static_cast<size_t>(region.page) >= atlas->pages.size()) {
            __builtin_trap();  // every region belongs to a page it names
        }
    }
    return 0;
}
