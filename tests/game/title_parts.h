#pragma once
// The words of the game's title as groups of letters, and a check that named groups of
// nodes stand clear of one another on screen.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screens/TitleLetters.h"
#include "support/coverage.h"

namespace qbtest {

using NamedGroup = std::pair<std::string, std::vector<engine::Node*>>;

inline std::vector<engine::Node*> letters(const TitleLetters& title, int first, int last) {
    std::vector<engine::Node*> group;
    for (int n = first; n <= last; ++n)
        group.push_back(title[static_cast<size_t>(n - 1)]);
    return group;
}

inline std::vector<NamedGroup> titleWords(const TitleLetters& title) {
    return {{"Quenbrook", letters(title, 15, 15)},
            {"SCIENCE", letters(title, 16, 22)},
            {"EXPERIMENTS", letters(title, 23, 23)},
            {"for", letters(title, 24, 24)},
            {"KIDS", letters(title, 25, 25)}};
}

// No two groups share a pixel on screen.
inline void expectApart(engine::Director& director, const std::vector<NamedGroup>& named) {
    std::vector<std::vector<engine::Node*>> groups;
    for (const auto& [name, nodes] : named)
        groups.push_back(nodes);
    const auto shown = coverageOf(director, groups);
    for (size_t a = 0; a < named.size(); ++a) {
        EXPECT_GT(shown[a].count(), 0u) << named[a].first << " is not on screen";
        for (size_t b = a + 1; b < named.size(); ++b) {
            EXPECT_EQ(shown[a].sharedWith(shown[b]), 0u)
                << named[a].first << " and " << named[b].first << " overlap at "
                << shown[a].sharedBox(shown[b]);
        }
    }
}

}  // namespace qbtest
