// The same game state drawn by every renderer SDL offers in a window and by the headless
// software renderer, moment by moment through whole playthroughs on the fixed clock: every
// picture must be where the reference has it, within what edge rounding and filtering explain.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "frame_compare.h"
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
            if (!same) {
                std::string stem =
                    std::string(QB_FAILURE_DIR) + "/" + what + "-" + window->rendererName();
                for (char& c : stem) {
                    if (c == ' ' || c == ':')
                        c = '_';
                }
                qbwindow::writeDifference(stem, expected, drawn, kTolerance);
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

    std::vector<std::unique_ptr<sdl::Window>> windows_;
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
                   {53.0, "run"}},
                  53.0);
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

}  // namespace
