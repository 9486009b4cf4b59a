// Every screen drawn the quick way (pictures trimmed to the part that shows, what can't be seen
// left out, submissions joined, opaque pictures unblended) looks as it does drawn the plain way:
// whole pictures from an asset folder without the trim table, every draw call as made.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/texture_cache.h"
#include "levels/Level_2.h"
#include "levels/Level_3.h"
#include "levels/Level_4.h"
#include "levels/Level_5.h"
#include "levels/Levels.h"
#include "runjump/Run_And_Jump.h"
#include "support/game_harness.h"
#include "support/tests/temp_dir.h"

namespace qbtest {
namespace {

using engine::Vec2;

// Plays the same scripted run twice, quick and plain, and compares the captured frames pixel by
// pixel. Each play function builds its own harness, sets the director's switch for skipping hidden
// things, drives touches and time, and returns its captures in order. The captures are paired by
// index, so both runs must look at the same moments; no touch or wait may depend on the quick
// flag. The plain run reads its pictures through a folder of links that the test keeps alive until
// both runs are done.
struct Shot {
    std::string moment;
    engine::Image image;
};

// The built assets, less the trim table.
class UntrimmedAssets {
  public:
    // Links each entry of the built folder into a temporary one. Both runs thus read the very same
    // picture files, and a difference on screen can't come from their content.
    UntrimmedAssets() {
        for (const auto& entry : std::filesystem::directory_iterator(headless::defaultAssetDir())) {
            if (entry.path().filename() != engine::TextureCache::kTrimTable)
                std::filesystem::create_symlink(entry.path(),
                                                dir_.path() / entry.path().filename());
        }
    }
    // The path leads into the folder held by dir_, so this object has to outlive each harness
    // configured with it.
    std::string path() const { return dir_.path().string(); }

  private:
    TempDir dir_;
};

// The quick run keeps the default asset folder. The seed is the same for both, as different random
// choices would change the pictures for reasons unrelated to how they are drawn.
headless::HeadlessConfig configFor(bool quick, const UntrimmedAssets& untrimmed) {
    headless::HeadlessConfig config;
    config.seed = 7;
    if (!quick)
        config.assetDir = untrimmed.path();
    return config;
}

// Level 1 as the end-to-end test plays it, with a look at every screen on the way.
std::vector<Shot> playLevel1(bool quick, const UntrimmedAssets& untrimmed) {
    GameHarness h(configFor(quick, untrimmed));
    // Set before the launch, so that the first frames already follow it.
    h.director().setSkippingHidden(quick);
    std::vector<Shot> shots;
    const auto look = [&](const char* moment) {
        shots.push_back({moment, h.platform().capture()});
    };
    h.launch();
    h.advance(3.0);
    look("loading screen");
    h.advance(5.5);
    look("title");
    h.advance(0.6);
    h.tap({275, 181});
    h.advance(3.6);
    look("level list");
    h.tap({512, 384});
    h.advance(1.0);
    h.advance(1.1);
    h.key(6);
    h.advance(0.5);
    look("exit popup");
    h.tap({812, 384});
    h.advance(0.3);
    h.tap({969, 698});
    h.advance(1.0);
    look("settings unfolded");
    h.tap({969, 698});
    h.advance(4.0);
    look("dark room");
    h.tap({290, 224});
    h.advance(4.5);
    // Entry k of both arrays belongs together: each drag goes from kStarts[k] to kEnds[k].
    constexpr std::array<Vec2, 7> kStarts{
        {{199, 600}, {610, 605}, {534, 509}, {708, 438}, {535, 342}, {634, 236}, {475, 179}}};
    constexpr std::array<Vec2, 7> kEnds{
        {{412, 606}, {476, 509}, {687, 437}, {476, 343}, {633, 283}, {535, 179}, {349, 150}}};
    for (size_t k = 0; k < kStarts.size(); ++k) {
        // A stop half way makes the drag more than one jump; for k = 3 it lies at (592, 390.5).
        const Vec2 mid{(kStarts[k].x + kEnds[k].x) / 2, (kStarts[k].y + kEnds[k].y) / 2};
        h.touchDown(kStarts[k]);
        h.touchMove(mid);
        // Taken between the two moves, while the finger is still down, since the trail belongs to
        // a drag in progress.
        if (k == 3)
            look("board with the wire trail");
        h.touchMove(kEnds[k]);
        h.touchUp(kEnds[k]);
        h.advance(0.6);
    }
    h.tap({290, 110});
    h.advance(2.2);
    h.tap({290, 224});
    h.advance(0.9);
    look("lit room with falling stars");
    h.advance(0.6);
    look("popup with falling stars");
    h.advance(1.5);
    look("popup");
    // Makes sure the script got to the end. Two runs stuck on the same earlier screen would
    // otherwise compare as equal.
    EXPECT_EQ(h.trace().textsOf("overlay").back(), "StarPopup");
    return shots;
}

// One scene shown alone in a fresh harness; `play` moves it on and takes the looks.
template <class Play>
std::vector<Shot> alone(bool quick, const UntrimmedAssets& untrimmed,
                        std::unique_ptr<engine::Scene> (*create)(), Play play) {
    // The game state is global, so it is reset both before and after the run to keep one run from
    // leaking into the next.
    resetGameState();
    heightY = 768.0f;
    std::vector<Shot> shots;
    {
        // The inner block destroys the harness, and the scene with it, before the state is reset a
        // second time.
        Harness h(configFor(quick, untrimmed));
        h.director().setSkippingHidden(quick);
        h.show(create());
        play(h, shots);
    }
    resetGameState();
    return shots;
}

std::vector<Shot> runAndJump(bool quick, const UntrimmedAssets& untrimmed) {
    return alone(quick, untrimmed, Run_And_Jump::createScene,
                 [](Harness& h, std::vector<Shot>& shots) {
                     h.advance(7.0);
                     h.tap({512, 600});
                     h.advance(0.3);
                     shots.push_back({"run and jump", h.platform().capture()});
                 });
}

// A tray level: each tool dropped on its outline as soon as it is armed, with a look half way,
// once all are placed and a few seconds on.
template <class L>
std::vector<Shot> trayLevel(bool quick, const UntrimmedAssets& untrimmed) {
    return alone(quick, untrimmed, L::createScene, [](Harness& h, std::vector<Shot>& shots) {
        auto* level = h.runningLayer<L>();
        // Tools and outlines give their positions in the layer's coordinates, while touches are
        // made in world coordinates.
        const auto at = [&](Vec2 p) { return level->convertToWorldSpace(p); };
        h.advance(4.85);
        h.tap(at({512, 384}));
        // The level's step names the tool to place next and is read again after each drop; a value
        // below 1 ends the loop. The limit of 20 keeps a drop that doesn't advance the step from
        // looping for ever.
        for (int k = level->step, placed = 0; k >= 1 && placed < 20; k = level->step, ++placed) {
            // Waits up to 3 seconds for the tool to reach the armed opacity before it is touched.
            h.stepUntil(
                [&] { return level->tray->trayTools[k]->getOpacity() == LevelScaffold::kArmed; },
                3.0);
            // Two tools are placed and the third is armed but not yet dragged.
            if (placed == 2)
                shots.push_back({"tools on the way", h.platform().capture()});
            const Vec2 to = level->tray->toolShadows[k]->getPosition();
            h.touchDown(at(level->tray->trayTools[k]->getPosition()));
            h.touchMove(at(to));
            h.touchUp(at(to));
        }
        shots.push_back({"tools placed", h.platform().capture()});
        h.advance(6.5);
        shots.push_back({"a while later", h.platform().capture()});
    });
}

// Pixels that differ by more than `tolerance` in any channel.
int differingPixels(const engine::Image& a, const engine::Image& b, int tolerance) {
    int count = 0;
    // Walks four bytes at a time. The break counts a pixel once, however many of its channels
    // differ. Image b is indexed by the size of a, so the caller compares the dimensions first.
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}

void expectAlike(const std::vector<Shot>& quick, const std::vector<Shot>& plain) {
    // Must hold before the loop, which indexes both lists with one counter.
    ASSERT_EQ(quick.size(), plain.size());
    for (size_t i = 0; i < quick.size(); ++i) {
        SCOPED_TRACE(quick[i].moment);
        // Two empty images would have no differing pixels and pass unnoticed.
        ASSERT_FALSE(quick[i].image.empty());
        ASSERT_EQ(quick[i].image.width, plain[i].image.width);
        ASSERT_EQ(quick[i].image.height, plain[i].image.height);
        // With a tolerance of 0 a difference of 1 in a single channel is enough to fail.
        EXPECT_EQ(differingPixels(quick[i].image, plain[i].image, 0), 0);
    }
}

TEST(QuickDrawing, EveryScreenOfLevel1LooksTheSame) {
    const UntrimmedAssets untrimmed;
    expectAlike(playLevel1(true, untrimmed), playLevel1(false, untrimmed));
}

TEST(QuickDrawing, EveryTrayLevelLooksTheSame) {
    const UntrimmedAssets untrimmed;
    // C++ leaves open which of the two arguments is evaluated first, so neither run may rely on
    // the other having gone before it.
    expectAlike(trayLevel<Level_2>(true, untrimmed), trayLevel<Level_2>(false, untrimmed));
    expectAlike(trayLevel<Level_3>(true, untrimmed), trayLevel<Level_3>(false, untrimmed));
    expectAlike(trayLevel<Level_4>(true, untrimmed), trayLevel<Level_4>(false, untrimmed));
    expectAlike(trayLevel<Level_5>(true, untrimmed), trayLevel<Level_5>(false, untrimmed));
}

TEST(QuickDrawing, TheRunAndJumpLooksTheSame) {
    const UntrimmedAssets untrimmed;
    expectAlike(runAndJump(true, untrimmed), runAndJump(false, untrimmed));
}

}  // namespace
}  // namespace qbtest
