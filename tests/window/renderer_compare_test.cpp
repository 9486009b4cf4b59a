// The same game state drawn by every renderer SDL offers in a window and by the headless
// software renderer, moment by moment through whole playthroughs on the fixed clock: every
// picture must be where the reference has it, within what edge rounding and filtering explain.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "frame_compare.h"
#include "levels/journey_points.h"
#include "sdl/factories.h"
#include "sdl/window.h"
#include "services/input_script.h"
#include "services/script_player.h"
#include "support/game_harness.h"
#include "x_display.h"

namespace {

using engine::Vec2;

// Channels may differ this much where edges and scaled pictures round differently.
constexpr int kTolerance = 48;
// At most this share of a frame's pixels may differ, and no square may be mostly different (a
// frame scaled a little differs along every edge; a picture left out fills whole squares).
constexpr double kMostDiffering = 0.05;
constexpr double kDensestSquare = 0.75;

struct Moment {
    double seconds;
    const char* what;
};

class RendererComparison : public ::testing::Test {
  protected:
    void SetUp() override {
        static const qbwindow::XServer server;
        ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
        for (const std::string& name : sdl::renderDriverNames()) {
            sdl::WindowConfig config;
            config.renderer = name;
            auto window = sdl::Window::open(config, "compare " + name);
            if (window == nullptr || window->rendererName() != name) {
                std::printf("renderer %s does not start here; left out\n", name.c_str());
                continue;
            }
            window->show();
            windows_.push_back(std::move(window));
        }
        ASSERT_FALSE(windows_.empty());
        h.launch();
        reference_ = sdl::makeSoftwareRenderer(&h.director().getTextureCache(), 1024, 768);
    }

    // The frame as the reference draws it and as each window's renderer does.
    void compareNow(const std::string& what) {
        const engine::Image expected = h.director().renderFrameWith(*reference_);
        for (const auto& window : windows_) {
            const engine::Image drawn = h.director().renderFrameWith(*window->renderer());
            const qbwindow::FrameDifference d =
                qbwindow::compareFrames(expected, drawn, kTolerance);
            const bool same =
                d.sameSize && d.share <= kMostDiffering && d.densestSquare <= kDensestSquare;
            // QB_COMPARE_KEEP=1 writes every moment's pair, to look at them.
            if (!same || std::getenv("QB_COMPARE_KEEP") != nullptr) {
                std::string stem =
                    std::string(QB_FAILURE_DIR) + "/" + what + "-" + window->rendererName();
                for (char& c : stem) {
                    if (c == ' ' || c == ':')
                        c = '_';
                }
                qbwindow::writeDifference(stem, expected, drawn, kTolerance);
                if (same)
                    continue;
                ADD_FAILURE() << what << " at " << h.gameSeconds() << " s: renderer "
                              << window->rendererName() << " differs in " << d.share * 100
                              << "% of the pixels, " << d.densestSquare * 100
                              << "% of the square at (" << d.squareX << ", " << d.squareY
                              << "); see " << stem << "-*.png";
            }
        }
    }

    // Plays a script from launch, comparing at each moment (seconds since launch, in order).
    void playComparing(const std::string& scriptFile, const std::vector<Moment>& moments,
                       double until) {
        auto loaded = services::loadInputScript(std::string(QB_SOURCE_DIR) + "/" + scriptFile);
        ASSERT_TRUE(std::holds_alternative<services::InputScript>(loaded));
        services::ScriptPlayer player(std::get<services::InputScript>(std::move(loaded)),
                                      h.platform());
        size_t next = 0;
        const uint64_t end = services::ScriptPlayer::dueTick(until);
        while (h.steps() < end) {
            player.injectDue();
            h.step();
            while (next < moments.size() &&
                   services::ScriptPlayer::dueTick(moments[next].seconds) <= h.steps()) {
                compareNow(moments[next++].what);
            }
        }
    }

    // Launch, the title's Play and the loading screen, then the list's page `page`.
    void toListPage(int page) {
        h.advance(9.1);
        h.tap(journey::kPlay);
        h.advance(3.6);
        for (int shown = 2; shown <= page; ++shown) {
            h.tap(journey::kRightArrow);
            h.advance(1.2);
        }
        compareNow("list page " + std::to_string(page));
    }

    // A tray level from its start: the item popup tapped, tool k carried from its slot onto
    // outlines[k] one after another.
    void placeTools(std::span<const Vec2> outlines, double pause) {
        h.advance(5.0);
        h.tap(journey::kItemPopup);
        h.advance(1.05);
        for (size_t k = 0; k < outlines.size(); ++k) {
            const Vec2 slot = k < 3 || outlines.size() != 7 || !rightHanded_ ? journey::kLeftSlot
                                                                             : journey::kRightSlot;
            h.drag({slot, journey::midway(slot, outlines[k]), outlines[k]});
            h.advance(pause);
            if (k == 1)
                compareNow("tool placed");
        }
    }

    std::vector<std::unique_ptr<sdl::Window>> windows_;
    bool rightHanded_ = false;  // tools 4 on come from the right-hand slot
    qbtest::GameHarness h{[] {
        headless::HeadlessConfig config;
        config.drawSteps = false;  // only the compared frames are drawn
        return config;
    }()};
    std::unique_ptr<engine::Renderer> reference_;
};

TEST_F(RendererComparison, TitleListAndLevel1) {
    playComparing("bench/level1_playthrough.txt",
                  {{1.0, "loading"},
                   {7.2, "title start"},
                   {7.9, "title science growing"},
                   {8.5, "title science"},
                   {9.9, "title reveal half"},
                   {11.0, "title whole"},
                   {12.0, "list page 1"},
                   {16.0, "level1 start"},
                   {20.0, "level1 board"},
                   {26.0, "level1 board wired"},
                   {29.0, "level1 lit"},
                   {32.0, "level1 popup"}},
                  33.0);
}

TEST_F(RendererComparison, Level2AndTheRun) {
    playComparing("bench/level2_playthrough.txt",
                  {{13.5, "list page 2"},
                   {20.0, "level2 tray"},
                   {28.3, "level2 cut popup"},
                   {36.0, "level2 board"},
                   {44.0, "level2 car"},
                   {49.0, "run countdown"},
                   {52.0, "run"}},
                  52.0);
    h.tap({512, 384});
    h.advance(0.4);
    compareNow("run jump");
    h.advance(2.0);
    compareNow("run coins");
}

TEST_F(RendererComparison, Level3) {
    playComparing("bench/level3_playthrough.txt",
                  {{13.5, "list page 3"},
                   {20.0, "level3 tray"},
                   {26.5, "level3 beam"},
                   {28.0, "level3 rainbow"},
                   {30.0, "level3 popup"}},
                  30.0);
}

// The parts, the settings panel and the leave popup, the crank turned until the bulb burns,
// its finale and popup.
TEST_F(RendererComparison, Level4) {
    constexpr Vec2 kOutlines[] = {{727, 349}, {729, 401}, {787, 391}, {314, 381},
                                  {313, 385}, {312, 549}, {573, 406}};
    constexpr Vec2 kPivot{737, 398};
    constexpr Vec2 kKnob{831, 350};
    const auto roundTheCrank = [&](double degrees) {
        const double r = std::hypot(kKnob.x - kPivot.x, kKnob.y - kPivot.y);
        const double a = std::atan2(kKnob.x - kPivot.x, kKnob.y - kPivot.y) + degrees * M_PI / 180;
        return Vec2{static_cast<float>(kPivot.x + r * std::sin(a)),
                    static_cast<float>(kPivot.y + r * std::cos(a))};
    };
    toListPage(4);
    h.tap(journey::kCentrePage);
    h.advance(1.5);
    rightHanded_ = true;
    placeTools(kOutlines, 0.9);
    h.advance(2.2);
    h.tap(journey::kSettings);
    h.advance(0.6);
    compareNow("settings panel");
    h.tap(journey::kSettings);
    h.advance(0.6);
    h.key(6);
    h.advance(0.5);
    compareNow("leave popup");
    h.tap(journey::kExitNo);
    h.advance(0.5);
    h.touchDown(kKnob);
    for (int move = 1; move <= 300; ++move) {
        h.touchMove(roundTheCrank(2.0 * move));
        if (move == 120)
            compareNow("bulb lighting");
    }
    compareNow("bulb lit");
    h.touchUp(roundTheCrank(600));
    h.advance(1.5);
    compareNow("bulb finale");
    h.advance(2.6);
    compareNow("level4 popup");
}

// The tools onto the table, the bottle poured into the tank, the bubbles and the popup.
TEST_F(RendererComparison, Level5) {
    constexpr Vec2 kOutlines[] = {{382, 312}, {715, 363}, {707, 452}, {686, 449},
                                  {436, 349}, {578, 463}, {617, 485}};
    toListPage(5);
    h.tap(journey::kCentrePage);
    h.advance(1.0);
    placeTools(kOutlines, 1.0);
    for (int k = 1; k <= 5; ++k) {
        h.advance(1.5);
        compareNow("level5 pouring " + std::to_string(k));
    }
    h.advance(3.0);
    compareNow("level5 popup");
}

// What X shows of each window once its frame is presented is the frame the capture read back.
TEST_F(RendererComparison, XShowsWhatTheCaptureRead) {
    h.advance(12.0);
    for (const auto& window : windows_) {
        window->raise();
        const engine::Image captured = h.director().renderFrameWith(*window->renderer());
        window->present();
        const engine::Image shown = qbwindow::grabWindow("compare " + window->rendererName());
        const qbwindow::FrameDifference d = qbwindow::compareFrames(captured, shown, 2);
        EXPECT_TRUE(d.sameSize && d.share == 0.0)
            << window->rendererName() << ": " << d.share * 100 << "% of the pixels differ";
        if (d.share != 0.0) {
            qbwindow::writeDifference(
                std::string(QB_FAILURE_DIR) + "/x-grab-" + window->rendererName(), captured, shown,
                2);
        }
    }
}

}  // namespace
