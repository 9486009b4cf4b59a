// Stop signals, each case in a child process of its own.
#include "desktop/stop_signals.h"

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
            desktop::installStopSignals();
            if (desktop::stopRequested())
                std::abort();
            std::raise(SIGTERM);
            std::exit(desktop::stopRequested() ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST_F(StopSignals, ASecondOneEndsTheProcessAtOnce) {
    EXPECT_EXIT(
        {
            desktop::installStopSignals();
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
            desktop::installStopSignals();
            std::raise(SIGINT);
            for (;;)
                ::pause();
        },
        ::testing::ExitedWithCode(128 + SIGINT), "stopped at once");
}

TEST(Binary, ARealTimeRunStopsOnSigtermAndStillSavesItsScreenshot) {
    const TempDir dir;
    const BinaryRun run =
        runBinary("--headless --data " + dir.file("data") + " --screenshot " + dir.file("end.png"),
                  "timeout --preserve-status -s TERM 1");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(std::filesystem::file_size(dir.file("end.png")), 0u);
}

}  // namespace
