#pragma once
// What groups of nodes put on screen, each group drawn alone over what the others leave: for
// tests that one picture does not hide another, or stays inside another.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/director.h"

namespace qbtest {

// One flag per frame pixel: where a group changes what the screen shows.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<bool> on;

    size_t count() const;
    // Pixels both cover.
    size_t sharedWith(const Coverage& other) const;
    // Pixels this covers and `other` does not.
    size_t outside(const Coverage& other) const;
    // "x..x, y..y" of the pixels both cover, in design units (y up), for failure messages.
    std::string sharedBox(const Coverage& other) const;
};

// With every group hidden as the baseline, the pixels each group changes when it alone is
// shown. Visibility is restored afterwards.
std::vector<Coverage> coverageOf(engine::Director& director,
                                 const std::vector<std::vector<engine::Node*>>& groups);

}  // namespace qbtest
