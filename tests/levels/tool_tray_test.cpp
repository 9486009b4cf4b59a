// The shared level scaffold driven through a small three-tool level that is only its table:
// set-up wiring, the tool tray cycle (arrival, pick-up, drop, miss, exits, finale), the idle
// animation and the banner squeeze.

#include "level_fixture.h"
#include "levels/Hand_Indication.h"
#include "levels/LevelScaffold.h"
#include "levels/tables/Level3.h"
#include "overlays/setting_panel.h"

namespace {

using engine::Vec2;

// The popup takes the first tap of the play. Until that tap has been answered no tray comes in and
// no tool can be held.
const Vec2 kItemPopup{512, 384};
// A drop point far above the three outlines, whose y runs from 295 to 405, so letting go here is a
// miss for any tool tried in these tests.
const Vec2 kAway{620, 690};
// The first point of a row is where the finished piece lies and the second is where its outline
// lies, so swapping them would move the drop target. Only tool 2 has two different points, 20
// units apart in y.
constexpr std::array<TargetPoints, 3> kTargets{
    {{{512, 295}, {512, 295}}, {{793, 382}, {793, 402}}, {{197, 405}, {197, 405}}}};
// Kept apart from the three targets, so that a drop here can't touch the outline that counts.
constexpr Vec2 kExtraOutline{350, 600};

// Tool 1 from the left with the hint; the tray then flips and brings tools 2 and 3 from the
// right. Tool 2 shows a second outline that takes no part in the drop; tool 3 ends it all.
constexpr std::array<TrayTool, 3> kTools{{
    {.picture = "L3_dish_item_1.png",
     .scale = 0.75f,
     .shadow = 1,
     .pieces = {1},
     .hint = true,
     .exit = {{slideTo(kLeftSide.trayWaiting, 0.2), jumpTo(kRightSide.trayWaiting), flipForGood(),
               waitFor(0.3)},
              AfterHit::NextTool}},
    {.picture = "L3_dish_item_3.png",
     .scale = 0.7f,
     .side = Side::Right,
     .shadow = 2,
     .alsoShown = {1},
     .pieces = {2},
     .exit = {{jumpTo(kRightSide.trayWaiting), waitFor(0.3)}, AfterHit::NextTool}},
    {.picture = "L3_dish_item_4.png",
     .scale = 0.6f,
     .side = Side::Right,
     .shadow = 3,
     .pieces = {3},
     .extras = {1},
     .exit = {{slideTo(kRightSide.trayWaiting, 0.2)}, AfterHit::Finale}},
}};
// The miss z-order differs from the tool z-order on purpose: a tool that has been dropped beside
// its outline can be told from one never touched. The tools are numbered from 1, so a final step
// of 0 names no tool.
constexpr ToolTrayTable kTray{.introPopup = "L3_popup_1.png",
                              .itemPopup = "L3_item_popup.png",
                              .trayZ = 5,
                              .toolZ = 15,
                              .missZ = 10,
                              .stepWhenDone = 0,
                              .tools = kTools};

// Supplies the order of set-up and the finale hook; the cycle itself runs in the scaffold from the
// table above. The extras are added by hand because the table refers to them only by number.
class TrayLevel : public LevelScaffold {
  public:
    TrayLevel() : LevelScaffold(kLevel3Wiring, kTray) {}

    bool init() override {
        if (!setUpOverlays())
            return false;
        addRoomAndCharacter();
        tray->addTrayPopups();
        tray->addOutlinesAndPieces("L3_tool_%d_shadow.png", "L3_dish_item_%d.png", kTargets, 10, 0);
        // The first extra outline gets number 1, which is what tool 2 names in alsoShown. It
        // borrows tool 1's picture, so tests tell it by its list and place.
        tray->extraShadows.add(addHidden("L3_tool_1_shadow.png", kExtraOutline, 10));
        // Number 1 in its own list, named by tool 3 in extras. It appears together with that
        // tool's piece.
        tray->extraPieces.add(addHidden("L3_CD.png", {600, 300}, 0));
        tray->addTrayTools();
        openInputLater();
        squeezeForBanner();
        return true;
    }
    // Stores the step as the hook finds it, which shows whether the scaffold had already written
    // the table's final step when it called.
    void allToolsPlaced() override { finaleAtStep = step; }

    // Stays at -1 until the finale runs. It can't start at 0, because 0 is the value a proper
    // finale leaves here.
    int finaleAtStep = -1;
};

class ToolTrayTest : public LevelFixture {
  protected:
    // The scene is moved into the harness, so the level is looked up again there rather than kept
    // from its creation. The start time is read after the scene is shown, and later waits count
    // from it.
    TrayLevel* showLevel() {
        auto scene = engine::Scene::create();
        scene->addChild(engine::create<TrayLevel>());
        h.show(std::move(scene));
        start = h.gameSeconds();
        return h.runningLayer<TrayLevel>();
    }
    // Up to the moment tool 1 lies armed on its slot.
    TrayLevel* showLevelWithToolArmed() {
        auto* level = showLevel();
        advanceTo(start, 4.85);
        h.tap(kItemPopup);
        // The tray sets off 0.6 s after the tap and rides for 0.3 s; the remaining 0.05 s is slack
        // so that the arming step has surely run.
        h.advance(0.6 + 0.35);
        return level;
    }
    // Drags the current tool from its slot and lets go with its centre at `at`.
    void dropAt(TrayLevel* level, Vec2 at) {
        // Needs a step from 1 to 3, as step 0 has no tool. Positions in the level are used
        // directly as touch points, which fits only while the level is not squeezed.
        h.touchDown(level->tray->trayTools[level->step]->getPosition());
        h.touchMove(at);
        h.touchUp(at);
    }
    // Places tools up to `lastPlaced` on their outlines, each once it is armed.
    void placeUpTo(TrayLevel* level, int lastPlaced) {
        // A hit moves the step on, and that is what ends the loop. With lastPlaced at 3 the final
        // hit sets the step to 0, which the lower bound catches before a tool number 0 is looked
        // up.
        while (level->step >= 1 && level->step <= lastPlaced) {
            ASSERT_TRUE(h.stepUntil(
                [&] {
                    return level->tray->trayTools[level->step]->getOpacity() ==
                           LevelScaffold::kArmed;
                },
                2.0));
            dropAt(level, level->tray->toolShadows[level->step]->getPosition());
        }
    }
    double start = 0.0;
};

// Everything here is read straight after the scene is shown, before the clock is advanced, so it
// is the state left by init().
TEST_F(ToolTrayTest, SetUpWiresTheLevelsGlobalsAndObjects) {
    auto* level = showLevel();
    EXPECT_EQ(level->step, 1);
    ASSERT_NE(L3_setting, nullptr);
    ASSERT_NE(L3_hand, nullptr);
    EXPECT_EQ(L3_setting->getParent(), level);
    EXPECT_EQ(L3_setting->getLocalZOrder(), 100);
    EXPECT_EQ(L3_hand->getLocalZOrder(), 100);
    EXPECT_EQ(level->workTable->getFileName(), "Table.png");
    EXPECT_EQ(level->tray->toolTray->getLocalZOrder(), 5);
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{-200, 500}));
    EXPECT_EQ(level->character->getPosition(), (Vec2{541, 280}));
    EXPECT_GT(level->character->getScaleX(), 0.0f);
    // The anchor is the middle of the top edge, so a later change of the vertical scale keeps the
    // top where it is.
    EXPECT_EQ(level->getAnchorPoint(), (Vec2{0.5f, 1.0f}));
    EXPECT_FALSE(isExitPopupVisible);
    // Every tool waits under the tray of its side, not yet armed.
    ASSERT_EQ(level->tray->trayTools.count(), 3);
    // The two waiting places mirror each other on a screen 1024 wide: 137 units outside the left
    // edge is -137, and outside the right edge it is 1024 + 137 = 1161.
    EXPECT_EQ(level->tray->trayTools[1]->getPosition(), (Vec2{-137, 504}));
    EXPECT_EQ(level->tray->trayTools[3]->getPosition(), (Vec2{1161, 504}));
    EXPECT_FLOAT_EQ(level->tray->trayTools[2]->getScale(), 0.7f);
    for (auto* tool : level->tray->trayTools) {
        EXPECT_EQ(tool->getLocalZOrder(), 15);
        // Opacity doubles as the touch mark: a tool can be taken at kArmed and is ignored at
        // kIdle.
        EXPECT_EQ(tool->getOpacity(), LevelScaffold::kIdle);
    }
    for (auto* hidden : level->tray->toolShadows)
        EXPECT_FLOAT_EQ(hidden->getScale(), 0.0f);
    // Tool 2 is the one to check, since its outline and piece differ: y 402 against 382. With the
    // other two a swapped pair would go unnoticed.
    EXPECT_EQ(level->tray->toolShadows[2]->getPosition(), (Vec2{793, 402}));
    EXPECT_EQ(level->tray->placedItems[2]->getPosition(), (Vec2{793, 382}));
}

// Follows the popup from too early, through its single valid tap, to a used popup. The entry sound
// serves as the sign that the tray has set off.
TEST_F(ToolTrayTest, ItemPopupArmsOnlyOnceItHasPoppedIn) {
    auto* level = showLevel();
    advanceTo(start, 4.6);
    h.tap(kItemPopup);
    EXPECT_EQ(level->tray->itemPopup->getOpacity(), LevelScaffold::kIdle);
    EXPECT_EQ(played("entry_Sound.mp3"), 0);

    advanceTo(start, 4.85);
    EXPECT_EQ(level->tray->itemPopup->getOpacity(), LevelScaffold::kArmed);
    const double tapped = h.gameSeconds();
    h.tap(kItemPopup);
    EXPECT_EQ(level->tray->itemPopup->getOpacity(), LevelScaffold::kIdle);
    // Two steps of slack on either side of 0.6 s allow for the steps the tap itself takes, while
    // still pinning the sound to that moment.
    advanceTo(tapped, 0.6 - 2 * kStep);
    EXPECT_EQ(played("entry_Sound.mp3"), 0);
    advanceTo(tapped, 0.6 + 2 * kStep);
    EXPECT_EQ(played("entry_Sound.mp3"), 1);
    EXPECT_FLOAT_EQ(level->tray->toolShadows[1]->getScale(), averageRatio());
    // Still riding in on the tray: not yet armed.
    h.advance(0.1);
    h.tap(level->tray->trayTools[1]->getPosition());
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(level->tray->trayTools[1]->getOpacity(), LevelScaffold::kIdle);

    // Together with the 0.1 s above this is longer than the 0.3 s ride, so tray and tool have both
    // come to rest.
    h.advance(0.35);
    EXPECT_EQ(level->tray->toolTray->getPosition(), (Vec2{160, 500}));
    EXPECT_EQ(level->tray->trayTools[1]->getPosition(), kLeftSide.slot);
    EXPECT_EQ(level->tray->trayTools[1]->getOpacity(), LevelScaffold::kArmed);
    h.tap(kItemPopup);  // used: a second tap does nothing
    EXPECT_EQ(played("entry_Sound.mp3"), 1);
}

TEST_F(ToolTrayTest, HintRunsFromTheSlotToTheOutlineUntilTheToolIsTaken) {
    auto* level = showLevelWithToolArmed();
    // One second after arming, the hand is caught on its way. The test bounds its x between the
    // slot and the outline's 512 instead of fixing one point of the path.
    h.advance(0.5 + 0.5);
    const Vec2 fingertip = L3_hand->handSprite->getPosition();
    EXPECT_GT(L3_hand->handSprite->getOpacity(), 0);
    EXPECT_GT(fingertip.x, kLeftSide.slot.x);
    EXPECT_LT(fingertip.x, 512.0f);
    EXPECT_FLOAT_EQ(L3_hand->handSprite->getRotation(), 20.0f);

    dropAt(level, kAway);
    EXPECT_EQ(L3_hand->handSprite->getOpacity(), 0);
    // The missed tool is armed again at its slot, yet the hint must not restart. Three seconds
    // give a repeated hint time to show itself.
    h.advance(3.0);
    EXPECT_EQ(L3_hand->handSprite->getOpacity(), 0);
    EXPECT_EQ(L3_hand->handSprite->getPosition(), kParkedPosition);
}

TEST_F(ToolTrayTest, DropNextToTheOutlineReturnsTheToolArmedAndSilent) {
    auto* level = showLevelWithToolArmed();
    auto* tool = level->tray->trayTools[1];
    // Counts all sounds so far, so the comparison at the end catches any sound of a miss, whatever
    // its name.
    const auto heard = h.sounds().size();
    h.touchDown(kLeftSide.slot);
    EXPECT_TRUE(level->isDragging);
    EXPECT_EQ(tool->getLocalZOrder(), LevelScaffold::kHeldToolZ);
    // A held tool loses its touch mark, and the miss has to give it back or the tool could never
    // be taken again.
    EXPECT_EQ(tool->getOpacity(), LevelScaffold::kIdle);
    h.touchMove(kAway);
    EXPECT_EQ(tool->getPosition(), kAway);
    h.touchUp(kAway);
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(tool->getPosition(), kLeftSide.slot);
    EXPECT_EQ(tool->getOpacity(), LevelScaffold::kArmed);
    EXPECT_EQ(tool->getLocalZOrder(), 10);  // the level's miss z-order, not the one it had
    h.advance(1.0);
    EXPECT_EQ(h.sounds().size(), heard);
    EXPECT_EQ(level->step, 1);
}

// Contact counts as a hit: boxes with a gap of 0 are together, while half a unit between them is
// already a miss.
TEST_F(ToolTrayTest, TouchingEdgesHitAndAHairBesideMisses) {
    struct Case {
        const char* name;
        Vec2 direction;  // which edge of the outline the tool meets
        float gap;       // between the two boxes
        bool hits;
    };
    const Case cases[] = {
        {"right edges touch", {1, 0}, 0.0f, true},   {"left edges touch", {-1, 0}, 0.0f, true},
        {"top edges touch", {0, 1}, 0.0f, true},     {"right, a hair off", {1, 0}, 0.5f, false},
        {"below, a hair off", {0, -1}, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A hit moves the level on to tool 2, so a fresh level is shown for each case.
        auto* level = showLevelWithToolArmed();
        const auto tool = level->tray->trayTools[1]->getBoundingBox().size;
        const auto shadow = level->tray->toolShadows[1]->getBoundingBox();
        // Boxes touch when their centres are half of both sizes apart. With an outline 200 wide
        // and a tool 100 wide that is 150, and a gap of 0.5 makes it 150.5. The other axis has
        // direction 0 and stays centred, so one edge alone decides.
        const Vec2 at{
            shadow.getMidX() + c.direction.x * ((shadow.size.width + tool.width) / 2 + c.gap),
            shadow.getMidY() + c.direction.y * ((shadow.size.height + tool.height) / 2 + c.gap)};
        dropAt(level, at);
        EXPECT_EQ(level->step, c.hits ? 2 : 1);
        EXPECT_FLOAT_EQ(level->tray->placedItems[1]->getScale(), c.hits ? averageRatio() : 0.0f);
    }
}

TEST_F(ToolTrayTest, DropOnTheOutlinePlacesThePieceAndTheTrayComesBackMirrored) {
    auto* level = showLevelWithToolArmed();
    const Vec2 target = level->tray->toolShadows[1]->getPosition();
    h.touchDown(kLeftSide.slot);
    // The last move ends short of the outline's centre and the finger lifts at the centre, which
    // shows that lifting does not carry the tool along.
    h.touchMove({420, 330});
    const double dropped = h.gameSeconds();
    h.touchUp(target);
    EXPECT_FALSE(level->isDragging);
    EXPECT_FLOAT_EQ(level->tray->trayTools[1]->getScale(), 0.0f);
    EXPECT_EQ(level->tray->trayTools[1]->getPosition(),
              (Vec2{420, 330}));  // stays where it was let go
    EXPECT_FLOAT_EQ(level->tray->toolShadows[1]->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(level->tray->placedItems[1]->getScale(), averageRatio());
    EXPECT_EQ(level->step, 2);
    EXPECT_EQ(L3_hand->currentParticle->getPosition(), level->tray->placedItems[1]->getPosition());

    // The burst and the tray's turn come 0.2 s after the hit, to the step.
    advanceTo(dropped, 0.2 - kStep);
    EXPECT_EQ(played("tool_particle.mp3"), 0);
    EXPECT_FALSE(level->tray->toolTray->isFlippedX());
    advanceTo(dropped, 0.2);
    EXPECT_EQ(played("tool_particle.mp3"), 1);
    // Tool 1's exit slides out to the left for 0.2 s, then jumps and flips within the same step,
    // so no frame between them is expected.
    EXPECT_EQ(level->tray->toolTray->getPosition(), kRightSide.trayWaiting);
    EXPECT_TRUE(level->tray->toolTray->isFlippedX());
    EXPECT_EQ(played("entry_Sound.mp3"), 1);
    // The 0.2 s slide and the 0.3 s pause add up to 0.5 s before tool 2 sets off.
    advanceTo(dropped, 0.5 + 2 * kStep);
    EXPECT_EQ(played("entry_Sound.mp3"), 2);
    EXPECT_FLOAT_EQ(level->tray->toolShadows[2]->getScale(), averageRatio());
    EXPECT_FLOAT_EQ(level->tray->extraShadows[1]->getScale(), averageRatio());

    h.advance(0.35);
    EXPECT_EQ(level->tray->toolTray->getPosition(), kRightSide.trayIn);
    EXPECT_EQ(level->tray->trayTools[2]->getPosition(), kRightSide.slot);
    EXPECT_EQ(level->tray->trayTools[2]->getOpacity(), LevelScaffold::kArmed);
    // A miss on the right goes back to the right-hand slot; the tray stays mirrored.
    dropAt(level, kAway);
    EXPECT_EQ(level->tray->trayTools[2]->getPosition(), kRightSide.slot);
    placeUpTo(level, 2);
    // Tool 2 leaves by a jump and a 0.3 s pause, then tool 3 rides in for 0.3 s. After 0.7 s the
    // tray is back, still mirrored although this exit has no flip of its own.
    h.advance(0.7);
    EXPECT_TRUE(level->tray->toolTray->isFlippedX());
    EXPECT_EQ(level->tray->toolTray->getPosition(), kRightSide.trayIn);
}

TEST_F(ToolTrayTest, NoToolCanBeTakenWhileTheNextOneIsOnItsWay) {
    auto* level = showLevelWithToolArmed();
    placeUpTo(level, 1);
    const double hit = h.gameSeconds();
    // Exit, pause and arrival: a grab at the slot every few steps finds nothing armed.
    while (level->tray->trayTools[2]->getOpacity() != LevelScaffold::kArmed) {
        ASSERT_LT(h.gameSeconds() - hit, 1.0);
        // The touches move the clock themselves, so this loop needs no step of its own to reach
        // the arming.
        h.touchDown(kRightSide.slot);
        EXPECT_FALSE(level->isDragging) << "at " << h.gameSeconds() - hit;
        h.touchUp(kRightSide.slot);
    }
    // Slide, pause and ride make 0.8 s. Three steps are allowed because the time was read after
    // the drop had finished, slightly later than the hit.
    EXPECT_GE(h.gameSeconds() - hit, 0.2 + 0.3 + 0.3 - 3 * kStep);
    // The placed tool is gone for good.
    h.touchDown(level->tray->toolShadows[1]->getPosition());
    EXPECT_FALSE(level->isDragging);
    h.touchUp(level->tray->toolShadows[1]->getPosition());
    EXPECT_EQ(level->step, 2);
}

TEST_F(ToolTrayTest, ASecondOutlineIsShownButTakesNoPartInTheDrop) {
    auto* level = showLevelWithToolArmed();
    placeUpTo(level, 1);
    ASSERT_TRUE(h.stepUntil(
        [&] { return level->tray->trayTools[2]->getOpacity() == LevelScaffold::kArmed; }, 2.0));
    // The tool lies right on the extra outline here, so going back to the slot proves that only
    // the tool's own outline is compared.
    dropAt(level, kExtraOutline);
    EXPECT_EQ(level->step, 2);
    EXPECT_EQ(level->tray->trayTools[2]->getPosition(), kRightSide.slot);
    placeUpTo(level, 2);
    // Although it can't be hit, the extra outline must vanish with the real one, or it would stay
    // on screen for tool 3.
    EXPECT_FLOAT_EQ(level->tray->extraShadows[1]->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(level->tray->toolShadows[2]->getScale(), 0.0f);
}

TEST_F(ToolTrayTest, TheLastHitStartsTheFinaleAtOnceAndNothingFollows) {
    auto* level = showLevelWithToolArmed();
    placeUpTo(level, 2);
    ASSERT_TRUE(h.stepUntil(
        [&] { return level->tray->trayTools[3]->getOpacity() == LevelScaffold::kArmed; }, 2.0));
    const int entries = played("entry_Sound.mp3");
    dropAt(level, level->tray->toolShadows[3]->getPosition());
    // Read with no wait after the drop. The value 0 means the step was set before the hook was
    // called, so a finale can rely on it.
    EXPECT_EQ(level->finaleAtStep, 0);
    EXPECT_EQ(level->step, 0);
    EXPECT_FLOAT_EQ(level->tray->extraPieces[1]->getScale(), averageRatio());
    h.advance(0.2 + kStep);
    EXPECT_EQ(level->tray->toolTray->getPosition(), kRightSide.trayWaiting);
    // Longer than any exit, pause and ride in the table, so another tool's arrival would have been
    // heard by now.
    h.advance(2.0);
    EXPECT_EQ(played("entry_Sound.mp3"), entries);
    for (const Vec2 at :
         {kLeftSide.slot, kRightSide.slot, level->tray->placedItems[3]->getPosition()}) {
        h.touchDown(at);
        EXPECT_FALSE(level->isDragging);
        h.touchUp(at);
    }
}

TEST_F(ToolTrayTest, AFingerTakenAwayOrLiftedOutsideTheWindowEndsTheDrag) {
    auto* level = showLevelWithToolArmed();
    auto* tool = level->tray->trayTools[1];
    h.touchDown(kLeftSide.slot);
    h.touchMove({500, 700});
    // A cancelled touch is handled like a miss, even though no finger was lifted.
    h.touchCancel();
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(tool->getPosition(), kLeftSide.slot);
    EXPECT_EQ(tool->getOpacity(), LevelScaffold::kArmed);

    h.touchDown(kLeftSide.slot);
    h.touchMove({1010, 760});
    // The lift lies beyond the 1024 by 768 screen. It must still reach the level, or the tool
    // would stay held with no finger on it.
    h.touchUp({1100, 900});
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(tool->getPosition(), kLeftSide.slot);
    EXPECT_EQ(tool->getOpacity(), LevelScaffold::kArmed);
    // After two broken drags the tool can still be placed, so neither left the level stuck.
    dropAt(level, level->tray->toolShadows[1]->getPosition());
    EXPECT_EQ(level->step, 2);
}

TEST_F(ToolTrayTest, IdleAnimationAlwaysReturnsToTheLoop) {
    auto* level = showLevel();
    EXPECT_EQ(level->character->getCurrentAnimation(0), "Animation_4");
    for (int cycle = 0; cycle < 3; ++cycle) {
        // One-off animations start 1, 5 and 9 s after the level; the looks at 4.9, 8.9 and 12.9 s
        // fall just before the next one is due.
        advanceTo(start, 1.0 + 4.0 * cycle + 2 * kStep);
        const auto oneOff = level->character->getCurrentAnimation(0);
        // The choice is random, so any of the three will do.
        EXPECT_TRUE(oneOff == "Animation_1" || oneOff == "Animation_2" || oneOff == "Animation_3")
            << oneOff;
        advanceTo(start, 4.9 + 4.0 * cycle);
        EXPECT_EQ(level->character->getCurrentAnimation(0), "Animation_4");
    }
}

TEST_F(ToolTrayTest, TallerBannerSqueezesTheLevelTowardsItsTop) {
    // The answer must be in place before the level is shown, because init() already squeezes for
    // the banner.
    h.host().answer("Get_Banner_Height", "96");
    auto* level = showLevel();
    // A banner of 96 leaves 768 - 96 = 672 units, and 672 / 768 = 0.875. The width is not scaled.
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.875f);
    EXPECT_FLOAT_EQ(level->getScaleX(), 1.0f);
    h.host().answer("Get_Banner_Height", "0");
    // One step is enough for a changed height to take effect, so the level keeps following it
    // after set-up.
    h.step();
    EXPECT_FLOAT_EQ(level->getScaleY(), 1.0f);
}

}  // namespace
