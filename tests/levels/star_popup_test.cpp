// The level-complete popup on its own: stars, the closed first second, the three buttons and
// the screenshot share.

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "level_fixture.h"
#include "levels/Level_1.h"
#include "levels/Level_2.h"
#include "levels/Level_3.h"
#include "levels/Level_4.h"
#include "levels/Level_5.h"
#include "overlays/StarPopup.h"
#include "screens/loading_add.h"
#include "support/tests/temp_dir.h"

namespace {

// The three buttons stand in one row, 195 apart: level list at 320, replay at 515 and share at
// 710.
const engine::Vec2 kLevelList{320, 175};
const engine::Vec2 kShare{710, 175};
const engine::Vec2 kReplay{515, 175};

class StarPopupTest : public LevelFixture {
  protected:
    // Resets start with each popup, so a test that shows several can time every one from its own
    // beginning.
    StarPopup* showPopup() {
        h.show(StarPopup::createScene());
        start = h.gameSeconds();
        return h.runningLayer<StarPopup>();
    }
    double start = 0.0;
};

TEST_F(StarPopupTest, StarsPopInOneAfterAnother) {
    auto* popup = showPopup();
    // One star every 0.8 seconds. Each is looked at two frames before its time, when it is still
    // hidden, and two frames after.
    const double at[] = {1.0, 1.8, 2.6};
    for (size_t i = 0; i < 3; ++i) {
        advanceTo(start, at[i] - 2 * kStep);
        EXPECT_FLOAT_EQ(popup->stars[i]->getScale(), 0.0f) << "star " << i + 1;
        advanceTo(start, at[i] + 2 * kStep);
        // Above 1 because a star comes in larger than its final size and then settles. The last
        // one is given 0.3 seconds for that below.
        EXPECT_GT(popup->stars[i]->getScale(), 1.0f) << "star " << i + 1;
    }
    h.advance(0.3);
    for (auto* star : popup->stars)
        EXPECT_FLOAT_EQ(star->getScale(), 1.0f);
    EXPECT_EQ(played("tap_item.mp3"), 0);
}

TEST_F(StarPopupTest, ButtonsIgnoreTheFirstSecond) {
    auto* popup = showPopup();
    advanceTo(start, 0.5);
    h.tap(kReplay);
    h.tap(kLevelList);
    // Opacity shows whether a press was taken: kReady means the tap was ignored, kPressed that it
    // was accepted.
    EXPECT_EQ(popup->replayButton->getOpacity(), StarPopup::kReady);
    EXPECT_EQ(popup->levelListButton->getOpacity(), StarPopup::kReady);
    EXPECT_EQ(played("tap_item.mp3"), 0);

    advanceTo(start, 1.05);
    h.tap(kReplay);
    EXPECT_EQ(popup->replayButton->getOpacity(), StarPopup::kPressed);
    EXPECT_EQ(played("tap_item.mp3"), 1);
}

TEST_F(StarPopupTest, SharesOnceWithTheScreenshotWritten) {
    auto* popup = showPopup();
    advanceTo(start, 1.1);
    const double pressed = h.gameSeconds();
    h.tap(kShare);
    // Comes while the first press is still running, so it must add neither a second sound nor a
    // second share.
    h.tap(kShare);
    EXPECT_EQ(played("tap_item.mp3"), 1);
    EXPECT_EQ(popup->shareButton->getOpacity(), StarPopup::kPressed);

    // The press effect takes 0.3 seconds and the host is asked 0.1 later. The two checks bracket
    // that moment at about 0.367 and 0.433 seconds.
    advanceTo(pressed, 0.3 + 0.1 - 2 * kStep);
    EXPECT_FALSE(h.host().called("ShareImageAndroidJNI"));
    advanceTo(pressed, 0.3 + 0.1 + 2 * kStep);
    // Even after the share has gone out, another tap brings no second one: the count is still 1 a
    // second later.
    h.tap(kShare);
    h.advance(1.0);
    EXPECT_EQ(h.host().count("ShareImageAndroidJNI"), 1u);

    const std::string path = h.platform().dataDir() + "/ScreenShot.png";
    EXPECT_TRUE(h.log().contains("StarPopup", "File path ::  " + path));
    EXPECT_TRUE(std::filesystem::exists(path));
    // The other two still work.
    EXPECT_EQ(popup->replayButton->getOpacity(), StarPopup::kReady);
    EXPECT_EQ(popup->levelListButton->getOpacity(), StarPopup::kReady);
}

TEST_F(StarPopupTest, ScreenshotShowsTheLevelWithoutThePopup) {
    // A still room under the popup, so the share and the screen can be compared pixel for pixel.
    auto scene = engine::Scene::create();
    auto room = engine::Sprite::create("L1_BG.png");
    room->setPosition(512, 384);
    scene->addChild(std::move(room));
    auto* popup = scene->addChild(StarPopup::create());
    // The scene is handed over here and owns the popup, so the plain pointer stays usable while
    // the scene runs.
    h.show(std::move(scene));
    // The last star starts at 2.6 seconds and has settled by 2.9, so nothing in the popup is still
    // moving when the first picture is taken.
    h.advance(3.0);
    const auto withPopup = h.director().renderToImage();

    h.tap(kShare);
    // Falls between the end of the press effect at 0.3 and the host call at 0.4, when the file is
    // already written.
    h.advance(0.35);  // the press effect, then the picture
    std::ifstream file(h.platform().dataDir() + "/ScreenShot.png", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto shared = h.platform().images().decode(bytes);
    ASSERT_TRUE(shared.has_value());
    EXPECT_TRUE(popup->isVisible());  // shown again right after the picture
    // Hidden by hand to get the picture that the shared one must match.
    popup->setVisible(false);
    const auto withoutPopup = h.director().renderToImage();
    ASSERT_EQ(shared->width, withoutPopup.width);
    ASSERT_EQ(shared->height, withoutPopup.height);
    // Compared inside EXPECT_TRUE so that a failure does not print every byte of both pictures.
    EXPECT_TRUE(shared->rgba == withoutPopup.rgba);
    // Shows that the popup really changes the picture. Without this the match above could hold
    // even if the popup were left in.
    EXPECT_FALSE(shared->rgba == withPopup.rgba);
}

TEST_F(StarPopupTest, ReplayStartsTheChosenLevelAgain) {
    // Asks for the type of the running root, so it is true only once the new scene has taken over.
    // The default branch serves level 5, the one number left in the loop below.
    const auto isLevel = [this](int level) {
        auto* root = h.runningRoot();
        switch (level) {
            case 1:
                return dynamic_cast<Level_1*>(root) != nullptr;
            case 2:
                return dynamic_cast<Level_2*>(root) != nullptr;
            case 3:
                return dynamic_cast<Level_3*>(root) != nullptr;
            case 4:
                return dynamic_cast<Level_4*>(root) != nullptr;
            default:
                return dynamic_cast<Level_5*>(root) != nullptr;
        }
    };
    // Level 2 included: after the run-and-jump game it starts from its own beginning.
    for (int level = 1; level <= 5; ++level) {
        // The popup has no level of its own and replays the one this global names, so it is set
        // before the tap.
        which_level = level;
        showPopup();
        advanceTo(start, 1.1);
        h.tap(kReplay);
        h.advance(0.4);
        EXPECT_TRUE(isLevel(level)) << "level " << level;
    }
}

TEST_F(StarPopupTest, ReplayOfAnUnknownLevelStaysPut) {
    which_level = 9;
    showPopup();
    advanceTo(start, 1.1);
    h.tap(kReplay);
    h.advance(1.0);
    EXPECT_NE(h.runningLayer<StarPopup>(), nullptr);
    // The popup still running could also mean a scene change under way, so that is ruled out
    // separately.
    EXPECT_FALSE(h.director().isTransitionRunning());
}

TEST_F(StarPopupTest, LevelListGoesThroughTheLoadingScreen) {
    showPopup();
    advanceTo(start, 1.1);
    h.tap(kLevelList);
    h.advance(0.4);
    EXPECT_NE(h.runningLayer<loading_add>(), nullptr);
}

// A data folder that cannot be written: the share is still asked for, nothing breaks.
class UnwritableStarPopupTest : public ::testing::Test {
  protected:
    // The harness needs its folder when it is built, so this class cannot use LevelFixture, whose
    // harness takes no settings. Calling config() here also puts the blocking file in place first.
    UnwritableStarPopupTest() : h(config()) {
        resetGameState();
        heightY = 768.0f;
    }
    ~UnwritableStarPopupTest() override {
        resetGameState();
        std::filesystem::remove(blocker());
    }
    // A fixed name, so that the destructor finds the same file that config() wrote.
    static std::string blocker() {
        return (std::filesystem::temp_directory_path() / "qb_levels_not_a_folder").string();
    }
    static headless::HeadlessConfig config() {
        std::ofstream(blocker()) << "a file where the data folder should be";
        headless::HeadlessConfig c;
        // A folder cannot be made beneath a plain file, whatever rights the test runs with. Taking
        // away write permission would not stop a run as root.
        c.dataDir = blocker() + "/data";
        return c;
    }
    qbtest::Harness h;
};

TEST_F(UnwritableStarPopupTest, FailedScreenshotStillAsksForTheShare) {
    h.show(StarPopup::createScene());
    h.advance(1.1);
    h.tap(kShare);
    h.advance(0.5);
    EXPECT_EQ(h.host().count("ShareImageAndroidJNI"), 1u);
    EXPECT_FALSE(std::filesystem::exists(blocker() + "/data/ScreenShot.png"));
}

// A folder too full for the picture (a file size limit stands in for the disk): the picture
// from an earlier share is not left to be shared as this one.
TEST(FullFolderStarPopupTest, AFailedScreenshotLeavesNoEarlierPictureInItsPlace) {
    // There is no fixture here, so the globals are reset by hand at both ends.
    resetGameState();
    heightY = 768.0f;
    const TempDir data;
    data.write("ScreenShot.png", "an earlier picture");
    headless::HeadlessConfig config;
    config.dataDir = data.path().string();
    qbtest::Harness h(config);
    h.show(StarPopup::createScene());
    h.advance(1.1);
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going over the file size limit raises this signal, which by default ends the process.
    // Ignored, it lets the write fail with an error instead. It has to be in place before the
    // limit is lowered.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit goes down, to 64 bytes, too few for the picture. The hard limit stays,
    // so the old value can be put back without special rights.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    h.tap(kShare);
    h.advance(0.5);
    // The limit holds for the whole process, so it is lifted before the results are checked and
    // before the signal gets its old handling back.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(h.host().count("ShareImageAndroidJNI"), 1u);
    EXPECT_FALSE(std::filesystem::exists(data.file("ScreenShot.png")));
    resetGameState();
}

// The data folder as given on the command line, relative to the working folder or absolute:
// the path logged (and handed on) is the file written, and nothing lands twice as deep.
class ScreenshotFolderTest : public ::testing::TestWithParam<bool> {
  protected:
    // The old working folder is saved while the members are set up, before the body moves into the
    // temporary one.
    ScreenshotFolderTest() : previous(std::filesystem::current_path()) {
        resetGameState();
        heightY = 768.0f;
        std::filesystem::current_path(work.path());
    }
    ~ScreenshotFolderTest() override {
        // The harness goes first, while its folder still exists and a relative path still leads
        // there. Left to the normal order it would outlive `work`, because it is declared before
        // it. The working folder is then moved out before `work` is destroyed.
        h.reset();
        std::filesystem::current_path(previous);
        resetGameState();
    }
    static bool relative() { return GetParam(); }
    std::string given() const { return relative() ? "./d9" : work.file("d9"); }

    // Empty until the test has chosen the folder, since the harness takes its settings when it is
    // built.
    std::optional<qbtest::Harness> h;
    const TempDir work;
    const std::filesystem::path previous;
};

TEST_P(ScreenshotFolderTest, LoggedPathIsTheFileWritten) {
    headless::HeadlessConfig config;
    config.dataDir = given();
    h.emplace(config);
    h->show(StarPopup::createScene());
    h->advance(1.1);
    h->tap(kShare);
    h->advance(0.5);

    const std::string prefix = "File path ::  ";
    std::string logged;
    for (const auto& line : h->log().lines()) {
        // Accepts only lines that begin with the prefix, and keeps the last one if there are
        // several.
        if (line.tag == "StarPopup" && line.line.rfind(prefix, 0) == 0)
            logged = line.line.substr(prefix.size());
    }
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::path(logged).is_absolute()) << logged;
    // Compares the files themselves and not the spelling of the paths, so a "./" inside the logged
    // path does no harm. With the error code a missing file gives false instead of throwing.
    EXPECT_TRUE(std::filesystem::equivalent(logged, work.file("d9/ScreenShot.png"), ec)) << logged;
    // A relative folder joined to itself would end up here: "./d9" resolved once more from inside
    // d9.
    EXPECT_FALSE(std::filesystem::exists(work.file("d9/d9"))) << "written twice as deep";
    EXPECT_EQ(h->host().count("ShareImageAndroidJNI"), 1u);
}

// Bool gives false and then true, so the absolute case runs under its own name beside the relative
// one.
INSTANTIATE_TEST_SUITE_P(Given, ScreenshotFolderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Relative" : "Absolute"; });

}  // namespace
