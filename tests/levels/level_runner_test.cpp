// The runner playing a level that is only a value (no class of its own): the name it traces,
// the order of its set-up steps, and its pieces asked before the tray.

#include "level_fixture.h"
#include "levels/LevelRunner.h"
#include "levels/tables/Level3.h"

namespace {

using engine::Vec2;

const Vec2 kItemPopup{512, 384};

// Says what it saw, and takes what it is told to take.
class Probe : public LevelPiece {
  public:
    using LevelPiece::LevelPiece;
    void build() override {
        outlinesWhenBuilt = level.tray->toolShadows.count();
        toolsWhenBuilt = level.tray->trayTools.count();
    }
    bool touchBegan(const engine::Touch&) override {
        began += takeTouches ? 1 : 0;
        return takeTouches;
    }
    bool touchEnded(const engine::Touch&) override {
        ended += takeTouches ? 1 : 0;
        return takeTouches;
    }
    bool bringTool(int k) override {
        if (!bringsToolOne || k != 1)
            return false;
        ++broughtToolOne;
        return true;
    }

    int outlinesWhenBuilt = -1;
    int toolsWhenBuilt = -1;
    bool takeTouches = false;
    bool bringsToolOne = false;
    int began = 0;
    int ended = 0;
    int broughtToolOne = 0;
};

constexpr std::array<PieceMaker, 1> kPieces{&makePiece<Probe>};
constexpr std::array kSetUp{setup::kRoom,    setup::kTrayPopups, setup::kOutlinesAndPieces,
                            setup::piece(1), setup::kTrayTools,  setup::kInput,
                            setup::kSqueeze};
constexpr LevelValue kValueOnly{.name = "Level_Probe",
                                .card = "Level_3.png",
                                .wiring = kLevel3Wiring,
                                .tray = &kLevel3Tray,
                                .setUp = kSetUp,
                                .pieces = kPieces};

class LevelRunnerTest : public LevelFixture {
  protected:
    LevelRunner* showLevel() {
        h.show(runnerScene<kValueOnly>());
        start = h.gameSeconds();
        level = h.runningLayer<LevelRunner>();
        return level;
    }
    Probe& probe() const { return level->piece<Probe>(); }
    void tapItemPopup() {
        advanceTo(start, 4.85);
        h.tap(kItemPopup);
        h.advance(0.6 + 0.35);
    }

    LevelRunner* level = nullptr;
    double start = 0.0;
};

TEST_F(LevelRunnerTest, AValueAloneTracesAsItsNameAndBuildsInTheOrderItLists) {
    showLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(h.trace().textsOf("scene").back(), "Level_Probe");
    // Its piece came after the rows and before the tools.
    EXPECT_EQ(probe().outlinesWhenBuilt, 4);
    EXPECT_EQ(probe().toolsWhenBuilt, 0);
    EXPECT_EQ(level->tray->trayTools.count(), 4);
    // The table's tweaks are applied to the rows.
    EXPECT_EQ(level->tray->placedItems[1]->getFileName(), "L3_CD.png");
    EXPECT_EQ(level->tray->toolShadows[2]->getPosition(), (Vec2{793, 472}));
}

TEST_F(LevelRunnerTest, APieceThatTakesATouchOrAToolKeepsItFromTheTray) {
    showLevel();
    probe().bringsToolOne = true;
    tapItemPopup();
    EXPECT_EQ(probe().broughtToolOne, 1);
    EXPECT_EQ(played("entry_Sound.mp3"), 0);
    EXPECT_NE(level->tray->trayTools[1]->getOpacity(), LevelScaffold::kArmed);

    // Brought the usual way, the tool is armed; a piece that takes the touch leaves it there.
    level->tray->bringToolOnTray(1);
    h.advance(0.35);
    ASSERT_EQ(level->tray->trayTools[1]->getOpacity(), LevelScaffold::kArmed);
    const Vec2 slot = level->tray->trayTools[1]->getPosition();
    probe().takeTouches = true;
    h.touchDown(slot);
    h.touchUp(slot);
    EXPECT_EQ(probe().began, 1);
    EXPECT_EQ(probe().ended, 1);
    EXPECT_FALSE(level->isDragging);
    probe().takeTouches = false;
    h.touchDown(slot);
    EXPECT_TRUE(level->isDragging);
    EXPECT_EQ(probe().began, 1);
}

}  // namespace
