// "Yes" on the exit popup lifted in the very step the level-complete popup is due: the level
// list comes up and takes touches, and no popup opens over the level being left. Every level
// whose popup comes on a timer while the settings panel can still be used.

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/GameState.h"
#include "journey_points.h"
#include "level1_by_touch.h"
#include "levels/Level_1.h"
#include "levels/Level_3.h"
#include "levels/Level_5.h"
#include "levels/Levels.h"
#include "runjump/Run_And_Jump.h"
#include "support/run_finger.h"
#include "tray_level_fixture.h"

namespace {

using qbtest::Harness;

struct Finish {
    std::string scene;
    std::function<std::unique_ptr<engine::Scene>()> create;
    // From the scene's start to the last touch (or catch); the popup follows on a timer.
    std::function<void(Harness&)> play;
};

void PrintTo(const Finish& finish, std::ostream* out) {
    *out << finish.scene;
}

template <class L>
const L& running(Harness& h) {
    return *h.runningLayer<L>();
}

const Finish kFinishes[] = {
    {"Level_1", [] { return Level_1::createScene(); }, [](Harness& h) { level1::toTheLastTap(h); }},
    {"Level_3", [] { return Level_3::createScene(); },
     [](Harness& h) {
         trayplay::playUpTo(h, running<Level_3>(h), 4);
         h.advance(1.5);
         h.tap({199, 579});  // the light switch
     }},
    {"Level_5", [] { return Level_5::createScene(); },
     [](Harness& h) { trayplay::playUpTo(h, running<Level_5>(h), 7); }},
    {"Run_And_Jump", [] { return Run_And_Jump::createScene(); },
     [](Harness& h) {
         const auto& run = running<Run_And_Jump>(h);
         h.advance(5.0);
         ASSERT_TRUE(h.stepUntil(
             [&] {
                 qbtest::tapAsAirCoinsComeNear(h, run);
                 return run.coinsCollected == Run_And_Jump::kCoinsToFinish;
             },
             180.0));
     }},
};

int popupsShown(Harness& h) {
    const auto overlays = h.trace().textsOf("overlay");
    return static_cast<int>(std::count(overlays.begin(), overlays.end(), "StarPopup"));
}

class LeaveAsPopupOpens : public ::testing::TestWithParam<Finish> {
  protected:
    ~LeaveAsPopupOpens() override { resetGameState(); }

    // A fresh game showing the case's scene, played to its last touch.
    static std::unique_ptr<Harness> playToTheLastTouch() {
        resetGameState();
        heightY = 768.0f;
        auto h = std::make_unique<Harness>();
        h->show(GetParam().create());
        GetParam().play(*h);
        return h;
    }
};

TEST_P(LeaveAsPopupOpens, TheLevelListComesUpAndTakesATap) {
    // In which step after the last touch the popup opens, in a game left alone.
    uint64_t due = 0;
    {
        const auto alone = playToTheLastTouch();
        ASSERT_FALSE(HasFatalFailure());
        const uint64_t finished = alone->steps();
        ASSERT_TRUE(alone->stepUntil([&] { return popupsShown(*alone) == 1; }, 15.0));
        due = alone->steps() - finished;
    }

    const auto h = playToTheLastTouch();
    ASSERT_FALSE(HasFatalFailure());
    const uint64_t finished = h->steps();
    h->key(6);
    h->advance(0.5);
    h->touchDown(journey::kExitYes);
    const uint64_t taken = h->steps() - finished;
    ASSERT_LT(taken, due) << "the exit popup came up too late to meet the popup";
    h->step(static_cast<int>(due - 1 - taken));
    h->touchUp(journey::kExitYes);
    ASSERT_EQ(h->steps() - finished, due);

    h->step();
    EXPECT_EQ(h->trace().textsOf("scene").back(), "LevelScreen");
    EXPECT_EQ(popupsShown(*h), 0);
    h->advance(1.0);
    h->tap(journey::kRightArrow);
    h->advance(1.2);
    EXPECT_EQ(which_level, 2);
}

INSTANTIATE_TEST_SUITE_P(TimedPopups, LeaveAsPopupOpens, ::testing::ValuesIn(kFinishes),
                         [](const auto& info) { return info.param.scene; });

}  // namespace
