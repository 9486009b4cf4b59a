// The binary against files that aren't plain files and writes that fail: nothing is put in place
// of a link, a device or a pipe; a failed write is one line and a non-zero exit; a record always
// ends on a whole line; a hang-up or a closed trace reader still ends the run properly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "run_binary.h"
#include "services/input_script.h"

namespace {

namespace fs = std::filesystem;

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A FIFO and a link to a file, each offered to --screenshot and to --record.
class NotAFile : public ::testing::TestWithParam<const char*> {
  protected:
    NotAFile() {
        dir.write("target", "kept");
        fs::create_symlink(dir.file("target"), dir.file("link"));
        EXPECT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    }
    void expectUntouched() const {
        EXPECT_TRUE(fs::is_symlink(dir.file("link")));
        EXPECT_EQ(fs::status(dir.file("fifo")).type(), fs::file_type::fifo);
        EXPECT_EQ(dir.read("target"), "kept");
    }
    const TempDir dir;
};

TEST_P(NotAFile, IsNeitherReplacedByAScreenshotNorWaitedOnForARecord) {
    const std::string path = dir.file(GetParam());
    const BinaryRun shot =
        runBinary("--headless --run-for 0.5 --data " + dir.file("d") + " --screenshot " + path);
    EXPECT_EQ(shot.exitCode, 1) << shot.err;
    EXPECT_EQ(countOf(shot.err, "not a regular file"), 1) << shot.err;
    expectUntouched();

    // A pipe without a reader would block the open for ever.
    const BinaryRun record =
        runBinary("--headless --run-for 0.5 --data " + dir.file("d") + " --record " + path);
    EXPECT_EQ(record.exitCode, 2) << record.err;
    EXPECT_EQ(countOf(record.err, "--record"), 1) << record.err;
    EXPECT_NE(record.err.find("not a regular file"), std::string::npos) << record.err;
    expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Paths, NotAFile, ::testing::Values("fifo", "link"));

// A file size limit stands in for a full disk: the write fails part way through a line.
TEST(HostilePaths, ARecordThatCantBeWrittenIsOneLineAndAFailedRunAndEndsOnAWholeLine) {
    const TempDir dir;
    std::string script;
    for (int i = 0; i < 400; ++i)
        script += std::to_string(10 + i * 0.02).substr(0, 6) + " move 123.25 456.75\n";
    dir.write("script.txt", script);
    const BinaryRun run =
        runBinary("--headless --run-for 20 --input " + dir.file("script.txt") + " --data " +
                      dir.file("d") + " --record " + dir.file("rec.txt"),
                  "trap '' XFSZ; ulimit -f 4;");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(countOf(run.err, "--record: cannot write"), 1) << run.err;
    const std::string recorded = dir.read("rec.txt");
    ASSERT_FALSE(recorded.empty());
    EXPECT_LT(recorded.size(), script.size());
    EXPECT_EQ(recorded.back(), '\n');
    EXPECT_TRUE(std::holds_alternative<services::InputScript>(services::parseInputScript(recorded)))
        << recorded.substr(recorded.size() - 200);
}

// The reader of the trace goes away after one line: the run says so once and fails, instead of
// dying of the broken pipe.
TEST(HostilePaths, AClosedTraceReaderIsAWriteErrorNotASilentDeath) {
    const TempDir dir;
    dir.write("pipe.sh",
              "(\"$1\" --headless --run-for 20 --trace --data \"$2/d\" 2>\"$2/err\"; "
              "echo $? >\"$2/rc\") | head -n 1 >/dev/null\n");
    const std::string command =
        "sh " + dir.file("pipe.sh") + " " + QB_BINARY + " " + dir.path().string() + " </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(dir.read("rc"), "1\n") << dir.read("err");
    EXPECT_EQ(countOf(dir.read("err"), "cannot write the trace"), 1) << dir.read("err");
}

// A hang-up ends a real-time run as SIGTERM does (the record finished, the screenshot taken),
// and the exit code still tells it was one.
TEST(HostilePaths, AHangUpFinishesTheRecordAndExitsAsOne) {
    const TempDir dir;
    dir.write("hup.sh",
              "\"$1\" --headless --trace --data \"$2/data\" --record \"$2/rec.txt\" "
              "--screenshot \"$2/end.png\" >\"$2/trace\" 2>/dev/null </dev/null &\n"
              "game=$!\n"
              "until grep -q ' scene ' \"$2/trace\" 2>/dev/null; do sleep 0.05; done\n"
              "kill -HUP $game\n"
              "wait $game\n");
    const std::string command =
        "sh " + dir.file("hup.sh") + " " + QB_BINARY + " " + dir.path().string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
    EXPECT_NE(dir.read("rec.txt").find("\n# ended at "), std::string::npos) << dir.read("rec.txt");
    EXPECT_GT(fs::file_size(dir.file("end.png")), 0u);
}

}  // namespace
