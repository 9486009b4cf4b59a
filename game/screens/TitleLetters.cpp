/*
 * Creates the title's pieces in one pass and places them in a second, handing back pointers to
 * sprites that the given layer owns.
 */
#include "screens/TitleLetters.h"

#include <cstdio>

#include "app/GameState.h"

namespace {

// Design units, letter n at index n - 1.
constexpr std::array<engine::Vec2, 25> kTitleLetterPositions{{
    {612, 621}, {802, 185}, {736, 609}, {511, 592}, {600, 592}, {739, 607}, {661, 590},
    {513, 581}, {900, 642}, {904, 656}, {679, 355}, {877, 288}, {564, 437}, {807, 439},
    {666, 517}, {471, 306}, {550, 315}, {606, 317}, {663, 324}, {744, 329}, {825, 341},
    {895, 363}, {680, 281}, {565, 184}, {734, 202},
}};

}  // namespace

TitleLetters addTitleLetters(engine::Node& titleLayer) {
    TitleLetters letters{};
    for (int n = 1; n <= static_cast<int>(letters.size()); ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "MS_TL_%d.png", n);
        // Added in number order, so where pieces overlap the higher number is drawn on top.
        auto* piece = titleLayer.addChild(engine::Sprite::create(name));
        piece->setScale(averageRatio());
        letters[static_cast<size_t>(n - 1)] = piece;
    }
    for (size_t i = 0; i < letters.size(); ++i) {
        const auto p = kTitleLetterPositions[i];
        // The point is where the piece's anchor goes; a caller that changes the anchor shifts the
        // picture.
        letters[i]->setPosition(designPoint(p));
    }
    return letters;
}
