#pragma once
// A tray level shown alone on the virtual clock, with a finger that places its tools one by one
// and the back key's round trip through the exit popup.

#include "app/GameState.h"
#include "level_fixture.h"
#include "levels/LevelScaffold.h"

template <class L>
class TrayLevelFixture : public LevelFixture {
  protected:
    static constexpr engine::Vec2 kItemPopup{512, 384};

    L* showLevel() {
        h.show(L::createScene());
        start = h.gameSeconds();
        level = h.runningLayer<L>();
        return level;
    }
    // Where a point of the level shows on the screen (it differs under a banner).
    engine::Vec2 onScreen(engine::Vec2 inLevel) const {
        return level->convertToWorldSpace(inLevel);
    }
    void waitUntilArmed(int k) {
        ASSERT_TRUE(h.stepUntil(
            [&] { return level->trayTools[k]->getOpacity() == LevelScaffold::kArmed; }, 3.0));
    }
    // Takes the current tool from its slot and lets go with its centre at `at`.
    void dropAt(engine::Vec2 at) {
        h.touchDown(onScreen(level->trayTools[level->step]->getPosition()));
        h.touchMove(onScreen(at));
        h.touchUp(onScreen(at));
    }
    // Places every tool up to `last` on its outline, each as soon as it is armed.
    void placeUpTo(int last) {
        if (!popupTapped) {
            advanceTo(start, 4.85);
            h.tap(onScreen(kItemPopup));
            popupTapped = true;
        }
        for (int k = level->step; k >= 1 && k <= last; ++k) {
            waitUntilArmed(k);
            dropAt(level->toolShadows[k]->getPosition());
            lastHit = h.gameSeconds();
            ASSERT_EQ(level->trayTools[k]->getScale(), 0.0f) << "tool " << k << " missed";
        }
    }
    // The back key opens the exit popup and, pressed again, closes it.
    void backAndForth(const char* stage) {
        SCOPED_TRACE(stage);
        h.key(6);
        h.advance(0.4);
        EXPECT_TRUE(isExitPopupVisible);
        h.key(6);
        h.advance(0.4);
        EXPECT_FALSE(isExitPopupVisible);
    }

    L* level = nullptr;
    double start = 0.0;
    double lastHit = 0.0;  // after the step that placed the last tool placed
    bool popupTapped = false;
};
