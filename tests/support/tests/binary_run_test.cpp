// The quenbrook binary run headless, as a developer or CI runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <regex>

#include "run_binary.h"

namespace {

// The time of the first trace line "<time> <kind> <text>", if any.
std::optional<double> traceTime(const BinaryRun& run, const std::string& kindAndText) {
    // Lines are searched from the top, so the first match wins and later repeats of the same event
    // are ignored. Kind and text must match in full, not just as a prefix.
    for (const auto& line : run.outLines()) {
        const auto space = line.find(' ');
        // For "7.000 scene Main_Screen" the space is at index 5, the text from index 6 is
        // compared, and the 7.000 before it is returned. A line without a space is skipped.
        if (space != std::string::npos && line.substr(space + 1) == kindAndText)
            return std::stod(line.substr(0, space));
    }
    // An empty result means the event was never traced. It compares unequal to 0.0, so a missing
    // line can't pass as one at time zero.
    return std::nullopt;
}

TEST(BinaryRun, LoadingScreenThenTitleScreenAtSevenSeconds) {
    const TempDir data;
    // Eight seconds of run leave one second to spare after the title is due.
    const BinaryRun run =
        runBinary("--headless --run-for 8 --trace --seed 5 --data " + data.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_FALSE(run.outLines().empty());
    EXPECT_EQ(run.outLines().front(), "0.000 seed 5");
    EXPECT_EQ(traceTime(run, "scene loading_add"), 0.0) << run.out;
    const auto title = traceTime(run, "scene Main_Screen");
    // This has to stop the test when it fails, because the next check dereferences the value.
    ASSERT_TRUE(title) << run.out;
    // One step of a sixtieth of a second either way is accepted; the tiny extra term absorbs
    // rounding in the floating-point difference.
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
    // The key may take up to two steps to show in the trace, so 9.500 to 9.533 passes.
    EXPECT_LE(*back, 9.5 + 2.0 / 60.0);
    // file_size throws when the file doesn't exist, so a screenshot that was never written fails
    // the test as an empty one does.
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
    // If the background time were counted, the game would reach 8.5 s and this line would be there
    // from about 7 s on.
    EXPECT_FALSE(traceTime(run, "scene Main_Screen")) << run.out;
}

// Every generated picture has a bKGD chunk right after IHDR; this flip makes its length run past
// the end of the file.
TEST(BinaryRun, APictureDamagedInItsSecondChunkCostsOneLogLineWhenDrawn) {
    const TempDir dir;
    // The damage is done to a copy, so the build's own pictures stay whole for other tests.
    std::filesystem::copy(QB_BUILD_ASSET_DIR, dir.file("assets"),
                          std::filesystem::copy_options::recursive);
    const std::string picture = dir.file("assets/L1_BG.png");
    {
        // Opening for both reading and writing keeps the rest of the file; writing alone would
        // truncate it. The inner scope closes the file, and so flushes the changed byte, before
        // the binary reads it.
        std::fstream file(picture, std::ios::in | std::ios::out | std::ios::binary);
        // The PNG signature takes 8 bytes and the IHDR chunk 25, so the next chunk's four-byte
        // length starts at offset 33. Offset 35 is its third byte, where the top bit is worth 128
        // * 256 = 32768.
        file.seekg(35);
        const char byte = static_cast<char>(file.get() ^ 0x80);
        // Reading moved the position on to 36, and a file stream needs a seek between a read and a
        // write.
        file.seekp(35);
        file.put(byte);
    }
    const BinaryRun run =
        runBinary("--headless --run-for 1 --verbose --assets " + dir.file("assets") + " --data " +
                  dir.file("data") + " --screenshot-at 0.5:" + dir.file("shot.png"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string line = "engine: cannot load picture L1_BG.png\n";
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    // The first and the last occurrence are at the same place, so the line is there exactly once.
    // The check above rules out both being npos.
    EXPECT_EQ(run.err.find(line), run.err.rfind(line)) << run.err;
    EXPECT_EQ(run.err.find("libpng"), std::string::npos) << run.err;
}

// A run driven by a script, recorded, and the recording replayed: the same trace, line for line.
TEST(BinaryRun, ARecordedRunReplaysToTheSameTrace) {
    const TempDir dir;
    // The script mixes taps, keys, drags, a cancelled touch and a touch held across a stay in the
    // background, so the recording has to carry each of these.
    dir.write("script.txt",
              "9.5 tap 275 181\n"   // play
              "13.5 tap 512 384\n"  // level 1
              "15.0 background\n15.5 foreground\n"
              "19.0 tap 290 224\n"        // the room switch
              "20.0 key 6\n21.0 key 6\n"  // the exit popup, open and closed
              "24.0 down 199 600\n24.1 move 300.25 603\n24.2 up 412 606\n"
              "25.0 down 610 605\n25.1 cancel\n"
              "26.0 down 610 605\n26.1 background\n26.5 foreground\n26.6 up 476 509\n");
    // Both runs share the seed and length but get data folders of their own, so settings saved by
    // the first can't change the second.
    const std::string common = " --headless --run-for 28 --trace --seed 77 --data ";
    const BinaryRun original =
        runBinary(common + dir.file("d1") + " --input " + dir.file("script.txt") + " --record " +
                  dir.file("recorded.txt"));
    ASSERT_EQ(original.exitCode, 0) << original.err;
    const std::string recorded = dir.read("recorded.txt");
    EXPECT_NE(recorded.find("# seed 77\n"), std::string::npos) << recorded;
    // The script's 25.1 comes back with three decimals.
    EXPECT_NE(recorded.find("\n25.100 cancel\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("\n# ended at 28.000"), std::string::npos) << recorded;

    const BinaryRun replay =
        runBinary(common + dir.file("d2") + " --input " + dir.file("recorded.txt"));
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.out, original.out);
    // Two runs stuck on the title screen would also have equal traces; this shows that the taps
    // led into a level.
    EXPECT_NE(original.out.find("scene Level_1"), std::string::npos) << original.out;
}

// The title screen's exit question answered "leave" in the script ends the run there; the
// recording keeps the answer, so its replay ends the same way.
TEST(BinaryRun, ARecordedLeaveAnswerEndsTheReplayTheSameWay) {
    const TempDir dir;
    // Both events have the same time, so their order in the file matters: the key opens the
    // question that the answer then closes.
    dir.write("script.txt", "9.5 key 6\n9.5 answer leave\n");
    const std::string common = " --headless --run-for 20 --trace --seed 5 --data ";
    const BinaryRun original =
        runBinary(common + dir.file("d1") + " --input " + dir.file("script.txt") + " --record " +
                  dir.file("recorded.txt"));
    ASSERT_EQ(original.exitCode, 0) << original.err;
    // The time "9.500 " takes six characters, which holds for times below ten seconds.
    EXPECT_EQ(original.outLines().back().substr(6), "host popup1 leave") << original.out;
    const std::string recorded = dir.read("recorded.txt");
    EXPECT_NE(recorded.find(" answer leave\n"), std::string::npos) << recorded;
    // Only the start of the time is checked. It shows that the run ended at the answer and not at
    // the 20 s limit.
    EXPECT_NE(recorded.find("# ended at 9.5"), std::string::npos) << recorded;

    const BinaryRun replay =
        runBinary(common + dir.file("d2") + " --input " + dir.file("recorded.txt"));
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.out, original.out);
}

// A player's terminal stays quiet: the log lines go where they are asked for.
TEST(BinaryRun, LogLinesOnlyWithLogOrVerbose) {
    const TempDir dir;
    const std::string run = "--headless --run-for 1 --data " + dir.file("d") + " ";
    const std::string startLine = "main: gameNativeInit";
    const BinaryRun quiet = runBinary(run);
    EXPECT_EQ(quiet.exitCode, 0);
    // Joining the two streams checks with one comparison that both are empty.
    EXPECT_EQ(quiet.out + quiet.err, "");
    const BinaryRun verbose = runBinary(run + "--verbose");
    EXPECT_NE(verbose.err.find(startLine), std::string::npos) << verbose.err;
    const BinaryRun logged = runBinary(run + "--log " + dir.file("game.log"));
    EXPECT_EQ(logged.err, "");
    EXPECT_NE(dir.read("game.log").find(startLine), std::string::npos);
    // The data folder's own path is given as the log file, and a folder can't be opened for
    // writing.
    const BinaryRun unwritable = runBinary(run + "--log " + dir.file("d"));
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_EQ(unwritable.err, "quenbrook: --log: cannot write '" + dir.file("d") + "'\n");
}

// Without --stats no step is drawn unless captured; the game plays the same.
TEST(BinaryRun, StepsDrawnForStatsOrNotPlayTheSameGame) {
    const TempDir dir;
    dir.write("script.txt",
              "9.5 tap 275 181\n13.5 tap 512 384\n19.0 tap 290 224\n"
              "24.0 down 199 600\n24.1 move 300.25 603\n24.2 up 412 606\n");
    const std::string common =
        " --headless --run-for 26 --trace --seed 31 --input " + dir.file("script.txt") + " --data ";
    const BinaryRun drawn = runBinary(common + dir.file("d1") + " --stats");
    const BinaryRun undrawn = runBinary(common + dir.file("d2"));
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    ASSERT_EQ(undrawn.exitCode, 0) << undrawn.err;
    std::vector<std::string> trace;
    // The stats lines are the one allowed difference, so they are taken out before the traces are
    // compared.
    for (const auto& line : drawn.outLines()) {
        if (!line.starts_with("stats "))
            trace.push_back(line);
    }
    EXPECT_EQ(trace, undrawn.outLines());
    // The sound shows that the scripted drag had an effect, so the equal traces cover real play.
    EXPECT_NE(undrawn.out.find("sound cable joint.mp3"), std::string::npos) << undrawn.out;
}

TEST(BinaryRun, StatsGiveOneLinePerSceneAtExit) {
    const TempDir data;
    const BinaryRun run =
        runBinary("--headless --run-for 7.5 --stats --seed 5 --data " + data.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The groups catch the scene, its frame count and its fill. Since the whole line must match,
    // any other output fails the test.
    const std::regex line(
        "stats (\\w+) frames=(\\d+) frame_ms_median=[0-9.]+ frame_ms_p95=[0-9.]+ "
        "fill=([0-9.]+) draws=[0-9.]+");
    std::vector<std::string> scenes;
    int frames = 0;
    for (const auto& out : run.outLines()) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(out, m, line)) << out;
        scenes.push_back(m[1]);
        frames += std::stoi(m[2]);
        EXPECT_GT(std::stod(m[3]), 0.0) << out;
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"loading_add", "Main_Screen"}));
    // 7.5 s at 60 steps a second make 450 frames, so none is lost or counted twice at the scene
    // change.
    EXPECT_EQ(frames, 450);
}

}  // namespace
