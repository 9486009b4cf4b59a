// Stop signals, each case in a child process of its own.
#include "services/stop_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "run_binary.h"

namespace {

class StopSignals : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(StopSignals, TheFirstAsksTheRunToEnd) {
    EXPECT_EXIT(
        {
            services::installStopSignals();
            if (services::stopRequested())
                std::abort();
            std::raise(SIGTERM);
            std::exit(services::stopRequested() ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST_F(StopSignals, ASecondOneEndsTheProcessAtOnce) {
    EXPECT_EXIT(
        {
            services::installStopSignals();
            std::raise(SIGINT);
            std::raise(SIGTERM);
            std::exit(1);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "stopped at once");
}

// The run never looks: after two seconds of wall time the process ends by itself.
TEST_F(StopSignals, AnUnansweredOneEndsTheProcessAfterTwoSeconds) {
    EXPECT_EXIT(
        {
            services::installStopSignals();
            std::raise(SIGINT);
            for (;;)
                ::pause();
        },
        ::testing::ExitedWithCode(128 + SIGINT), "stopped at once");
}

// The signal comes once the game runs (its first scene is traced): a loaded machine may take
// longer than any fixed delay to start it.
TEST(Binary, ARealTimeRunStopsOnSigtermAndStillSavesItsScreenshot) {
    const TempDir dir;
    dir.write("stop.sh",
              "\"$1\" --headless --trace --data \"$2/data\" --screenshot \"$2/end.png\" "
              ">\"$2/trace\" 2>/dev/null </dev/null &\n"
              "game=$!\n"
              "until grep -q ' scene ' \"$2/trace\" 2>/dev/null; do sleep 0.05; done\n"
              "kill -TERM $game\n"
              "wait $game\n");
    const std::string command =
        "sh " + dir.file("stop.sh") + " " + QB_BINARY + " " + dir.path().string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << dir.read("trace");
    EXPECT_GT(std::filesystem::file_size(dir.file("end.png")), 0u);
}

}  // namespace
