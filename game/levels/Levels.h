#pragma once
// Every level, in the order of the level list: its value and how its scene is made. The level
// list, the level-number -> scene map and the random player's aims all read this table.

#include <array>
#include <memory>

#include "levels/Level_1.h"
#include "levels/Level_2.h"
#include "levels/Level_3.h"
#include "levels/Level_4.h"
#include "levels/Level_5.h"
#include "levels/tables/Level2.h"
#include "levels/tables/Level3.h"
#include "levels/tables/Level4.h"
#include "levels/tables/Level5.h"

struct LevelRow {
    const LevelValue* value;
    std::unique_ptr<engine::Scene> (*createScene)();
};

inline constexpr std::array kLevels{
    LevelRow{&kLevel1, &Level_1::createScene}, LevelRow{&kLevel2, &Level_2::createScene},
    LevelRow{&kLevel3, &Level_3::createScene}, LevelRow{&kLevel4, &Level_4::createScene},
    LevelRow{&kLevel5, &Level_5::createScene}};

inline constexpr int kLevelCount = static_cast<int>(kLevels.size());

// Level `number`'s row, counted from 1; null for any other number.
constexpr const LevelRow* levelRow(int number) {
    return number >= 1 && number <= kLevelCount ? &kLevels[static_cast<size_t>(number - 1)]
                                                : nullptr;
}

// Puts every global back to its start-of-process value: the app's, and the overlay pointers of
// every level and of the run (tests start each case fresh).
void resetGameState();
