// --tour DIR: the whole game played from the binary's own scripts into a folder of captures.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

namespace fs = std::filesystem;

// Lists the picture paths in page order. Just tags with src as their first attribute match, and an
// empty src is passed over.
std::vector<std::string> pictureNames(const std::string& html) {
    std::vector<std::string> names;
    const std::regex src("<img src=\"([^\"]+)\"");
    // A default-built iterator marks the end of the matches.
    for (std::sregex_iterator it(html.begin(), html.end(), src), end; it != end; ++it)
        names.push_back((*it)[1]);
    return names;
}

TEST(Tour, EveryLevelReachesItsPopupAndEveryCaptureIsThere) {
    const TempDir dir;
    const std::string tour = "--tour " + dir.file("tour");
    const BinaryRun run = runBinary(tour);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string html = dir.read("tour/index.html");
    for (const std::string title :
         {"Level 1", "Level 2 and the run", "Level 3", "Level 4", "Level 5"}) {
        // The heading and the paragraph must be adjacent, which ties the popup to this level
        // rather than to some other place on the page.
        EXPECT_NE(html.find("<h2>" + title + "</h2>\n<p>overlay StarPopup reached at "),
                  std::string::npos)
            << title;
    }
    // The popups' captures name the scene they were taken in and its game time.
    for (const std::string scene : {"Main_Screen", "LevelScreen", "Level_1", "Run_And_Jump",
                                    "Level_3", "Level_4", "Level_5"}) {
        EXPECT_NE(html.find("<figcaption>" + scene + " at "), std::string::npos) << scene;
    }
    const auto pictures = pictureNames(html);
    // A lower bound of 14, so extra captures don't break the test.
    EXPECT_GE(pictures.size(), 7u * 2);
    for (const auto& name : pictures)
        EXPECT_TRUE(fs::is_regular_file(dir.path() / "tour" / name)) << name;
    // A PNG file starts with one non-text byte followed by the letters "PNG", hence offset 1.
    EXPECT_EQ(dir.read("tour/contact-sheet.png").substr(1, 3), "PNG");

    // A folder of an earlier tour takes the next one.
    EXPECT_EQ(runBinary(tour).exitCode, 0);
}

TEST(Tour, AFolderItCannotUseIsOneLineAndExitTwoWithNothingWritten) {
    const TempDir dir;
    dir.write("file", "kept");
    // The folder has to exist first, as TempDir::write makes no folders.
    fs::create_directory(dir.path() / "busy");
    dir.write("busy/notes.txt", "kept");
    struct Case {
        std::string folder;
        std::string saying;
    };
    // A plain file, a folder with a foreign file in it, and a place under /proc where not even
    // root can create a folder.
    const Case cases[] = {{dir.file("file"), "is not a folder"},
                          {dir.file("busy"), "holds 'notes.txt', which no tour writes"},
                          {"/proc/qb-no-such-folder/tour", "cannot make the folder"}};
    for (const auto& c : cases) {
        const BinaryRun run = runBinary("--tour " + c.folder);
        EXPECT_EQ(run.exitCode, 2) << c.folder;
        EXPECT_EQ(run.err.rfind("quenbrook: --tour: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.saying), std::string::npos) << run.err;
        // The first newline must be the last character, so there is exactly one line. Empty output
        // would pass this check alone, since npos equals 0 - 1 here, but the prefix check has
        // already failed for it.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_EQ(dir.read("file"), "kept");
    EXPECT_EQ(dir.read("busy/notes.txt"), "kept");
    // Still just notes.txt: the refusal came before anything was added.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "busy"), fs::directory_iterator()),
              1);
}

}  // namespace
