#pragma once
// A tray level shown alone on the virtual clock, with a finger that places its tools one by one
// and the back key's round trip through the exit popup.

#include <functional>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "level_fixture.h"
#include "levels/LevelScaffold.h"

namespace trayplay {

inline constexpr engine::Vec2 kItemPopup{512, 384};

// Takes the current tool from its slot and lets go with its centre at `at` (level space).
inline void dropAt(qbtest::Harness& h, const LevelScaffold& level, engine::Vec2 at) {
    h.touchDown(level.convertToWorldSpace(level.tray->trayTools[level.step]->getPosition()));
    h.touchMove(level.convertToWorldSpace(at));
    h.touchUp(level.convertToWorldSpace(at));
}

// Places every tool from the current one up to `last` on its outline, each as soon as it is
// armed; `placed` runs after each hit.
inline void placeUpTo(qbtest::Harness& h, const LevelScaffold& level, int last,
                      const std::function<void()>& placed = {}) {
    for (int k = level.step; k >= 1 && k <= last; ++k) {
        ASSERT_TRUE(h.stepUntil(
            [&] { return level.tray->trayTools[k]->getOpacity() == LevelScaffold::kArmed; }, 3.0));
        dropAt(h, level, level.tray->toolShadows[k]->getPosition());
        if (placed)
            placed();
        ASSERT_EQ(level.tray->trayTools[k]->getScale(), 0.0f) << "tool " << k << " missed";
    }
}

// From the level's start: through the intro, the tap on the item popup, every tool up to `last`.
inline void playUpTo(qbtest::Harness& h, const LevelScaffold& level, int last) {
    h.advance(4.85);
    h.tap(level.convertToWorldSpace(kItemPopup));
    placeUpTo(h, level, last);
}

// Where the layout puts one of a level's sprites.
struct LaidOut {
    const char* name;
    const engine::Sprite* sprite;
    std::string picture;
    engine::Vec2 at;
    float scale;
    engine::Vec2 anchor;
    int z;
};

}  // namespace trayplay

template <class L>
class TrayLevelFixture : public LevelFixture {
  protected:
    static constexpr engine::Vec2 kItemPopup = trayplay::kItemPopup;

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
            [&] { return level->tray->trayTools[k]->getOpacity() == LevelScaffold::kArmed; }, 3.0));
    }
    // Takes the current tool from its slot and lets go with its centre at `at`.
    void dropAt(engine::Vec2 at) { trayplay::dropAt(h, *level, at); }
    // Places every tool up to `last` on its outline, each as soon as it is armed.
    void placeUpTo(int last) {
        if (!popupTapped) {
            advanceTo(start, 4.85);
            h.tap(onScreen(kItemPopup));
            popupTapped = true;
        }
        trayplay::placeUpTo(h, *level, last, [this] { lastHit = h.gameSeconds(); });
    }
    // Every row's sprite on the level as laid out; `untouched`: none has a touch mark yet.
    void expectLaidOut(const std::vector<trayplay::LaidOut>& rows, bool untouched) const {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name + std::string(" ") + row.picture);
            EXPECT_EQ(row.sprite->getParent(), level);
            EXPECT_EQ(row.sprite->getFileName(), row.picture);
            EXPECT_EQ(row.sprite->getPosition(), row.at);
            EXPECT_FLOAT_EQ(row.sprite->getScaleX(), row.scale);
            EXPECT_FLOAT_EQ(row.sprite->getScaleY(), row.scale);
            EXPECT_EQ(row.sprite->getAnchorPoint(), row.anchor);
            EXPECT_EQ(row.sprite->getLocalZOrder(), row.z);
            if (untouched) {
                EXPECT_EQ(row.sprite->getOpacity(), LevelScaffold::kIdle);
            }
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
