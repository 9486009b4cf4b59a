// The random player's short batch: a few dozen games of random taps, drags, back keys and trips
// to the background, under the sanitizers. The long batch is scripts/random-play.sh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "support/random_player.h"

namespace {

// The batch is played in shards that ctest runs side by side; each leaves its figures in a file
// for the check of the whole batch, which ctest runs after them (tests/e2e/CMakeLists.txt).
constexpr int kShards = 6;
constexpr int kRunsPerShard = 6;

std::filesystem::path shardFile(int shard) {
    return std::filesystem::path("random-play-short") / ("shard-" + std::to_string(shard) + ".txt");
}

class AShortBatch : public testing::TestWithParam<int> {};

TEST_P(AShortBatch, KeepsTheRules) {
    const int shard = GetParam();
    std::error_code ec;
    std::filesystem::remove(shardFile(shard), ec);
    const qbtest::PlayFigures figures =
        qbtest::playBatch(1 + static_cast<uint64_t>(shard * kRunsPerShard), kRunsPerShard, 150);
    std::cout << figures.summary();
    EXPECT_TRUE(figures.problems.empty()) << figures.summary();
    std::filesystem::create_directories(shardFile(shard).parent_path());
    std::ofstream(shardFile(shard)) << figures.summary();
}

INSTANTIATE_TEST_SUITE_P(RandomPlay, AShortBatch, testing::Range(0, kShards),
                         [](const testing::TestParamInfo<int>& info) {
                             const int first = 1 + info.param * kRunsPerShard;
                             return "seeds_" + std::to_string(first) + "_to_" +
                                    std::to_string(first + kRunsPerShard - 1);
                         });

TEST(RandomPlay, AShortBatchReachesEveryLevel) {
    std::map<std::string, uint64_t> started;
    for (int shard = 0; shard < kShards; ++shard) {
        std::ifstream in(shardFile(shard));
        ASSERT_TRUE(in) << shardFile(shard) << ": the shards run first (ctest sees to it)";
        std::string kind, name;
        uint64_t count = 0;
        for (std::string line; std::getline(in, line);) {
            if (std::istringstream(line) >> kind >> name >> count && kind == "scene")
                started[name] += count;
        }
    }
    for (const char* level : {"Level_1", "Level_2", "Level_3", "Level_4", "Level_5"})
        EXPECT_GT(started[level], 0u) << level;
}

// This run once lifted on the exit popup's yes in the step Level 3's popup opened, and the
// level list kept input closed for good. The exact case is played in leave_as_popup_opens_test.
TEST(RandomPlay, TheRunThatLeftLevelThreeAsItsPopupOpenedKeepsTheRules) {
    const qbtest::PlayFigures figures = qbtest::playBatch(3000391, 1, 500);
    EXPECT_TRUE(figures.problems.empty()) << figures.summary();
}

}  // namespace
