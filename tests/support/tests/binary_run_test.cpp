// The quenbrook binary run headless, as a developer or CI runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include "run_binary.h"

namespace {

// The time of the first trace line "<time> <kind> <text>", if any.
std::optional<double> traceTime(const BinaryRun& run, const std::string& kindAndText) {
    for (const auto& line : run.outLines()) {
        const auto space = line.find(' ');
        if (space != std::string::npos && line.substr(space + 1) == kindAndText)
            return std::stod(line.substr(0, space));
    }
    return std::nullopt;
}

TEST(BinaryRun, LoadingScreenThenTitleScreenAtSevenSeconds) {
    const TempDir data;
    const BinaryRun run =
        runBinary("--headless --run-for 8 --trace --seed 5 --data " + data.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_FALSE(run.outLines().empty());
    EXPECT_EQ(run.outLines().front(), "0.000 seed 5");
    EXPECT_EQ(traceTime(run, "scene loading_add"), 0.0) << run.out;
    const auto title = traceTime(run, "scene Main_Screen");
    ASSERT_TRUE(title) << run.out;
    EXPECT_NEAR(*title, 7.0, 1.0 / 60.0 + 1e-9);
    EXPECT_EQ(traceTime(run, "music BG_sound.mp3"), 0.0) << run.out;
}

TEST(BinaryRun, ScriptedBackKeyAndScreenshotsAtTimes) {
    const TempDir dir;
    // The title screen takes input two seconds after it starts at 7.
    dir.write("script.txt", "# back on the title screen\n9.5 key 6\n");
    const BinaryRun run =
        runBinary("--headless --run-for 10 --trace --data " + dir.file("data") + " --input " +
                  dir.file("script.txt") + " --screenshot-at 1:" + dir.file("early.png") +
                  " --screenshot " + dir.file("end.png"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto back = traceTime(run, "host popup1");
    ASSERT_TRUE(back) << run.out;
    EXPECT_GE(*back, 9.5);
    EXPECT_LE(*back, 9.5 + 2.0 / 60.0);
    EXPECT_TRUE(std::filesystem::file_size(dir.file("early.png")) > 0);
    EXPECT_TRUE(std::filesystem::file_size(dir.file("end.png")) > 0);
}

TEST(BinaryRun, TimeInTheBackgroundIsNotGameTime) {
    const TempDir dir;
    dir.write("script.txt", "1.0 background\n3.0 foreground\n");
    // 8.5 s of run, 2 of them in the background: the game reaches 6.5 s, before the title.
    const BinaryRun run = runBinary("--headless --run-for 8.5 --trace --data " + dir.file("data") +
                                    " --input " + dir.file("script.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(traceTime(run, "scene loading_add"), 0.0) << run.out;
    EXPECT_FALSE(traceTime(run, "scene Main_Screen")) << run.out;
}

// Every generated picture has a bKGD chunk right after IHDR; this flip makes its length run past
// the end of the file.
TEST(BinaryRun, APictureDamagedInItsSecondChunkCostsOneLogLineWhenDrawn) {
    const TempDir dir;
    std::filesystem::copy(QB_BUILD_ASSET_DIR, dir.file("assets"),
                          std::filesystem::copy_options::recursive);
    const std::string picture = dir.file("assets/L1_BG.png");
    {
        std::fstream file(picture, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(35);
        const char byte = static_cast<char>(file.get() ^ 0x80);
        file.seekp(35);
        file.put(byte);
    }
    const BinaryRun run =
        runBinary("--headless --run-for 1 --assets " + dir.file("assets") + " --data " +
                  dir.file("data") + " --screenshot-at 0.5:" + dir.file("shot.png"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string line = "engine: cannot load picture L1_BG.png\n";
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(line), run.err.rfind(line)) << run.err;
    EXPECT_EQ(run.err.find("libpng"), std::string::npos) << run.err;
}

}  // namespace
