// The shared level scaffold driven through a small two-step level: set-up wiring, the tool
// tray cycle, the idle animation and the banner squeeze.

#include "level_fixture.h"
#include "levels/Hand_Indication.h"
#include "levels/LevelScaffold.h"
#include "screens/setting_panel.h"

namespace {

const engine::Vec2 kTarget{512, 295};
const engine::Vec2 kSlot{223, 504};
const engine::Vec2 kItemPopup{512, 384};
const engine::Vec2 kAway{800, 650};

// One tool from the left, placed on its outline; the tray then leaves and counts the exits.
class TrayLevel : public LevelScaffold {
  public:
    TrayLevel() : LevelScaffold(kLevel3Wiring) {}

    bool init() override {
        if (!setUpOverlays())
            return false;
        addRoomAndCharacter();
        addTrayPopups();
        shadow = add("L3_tool_1_shadow.png", kTarget, 0.0f, 10);
        piece = add("L3_dish_item_1.png", kTarget, 0.0f, 0);
        tool = add("L3_dish_item_1.png", {-137, 504}, averageRatio() * 0.75f, 5);
        openInputLater();
        squeezeForBanner();
        return true;
    }

    bool onTouchesBegan(engine::Touch* touch, engine::Event*) override {
        updateTouchPoint(touch);
        if (tapItemPopup([this] { tool_1_Action(); }))
            return true;
        if (step == 1)
            pickUpTool(tool);
        return true;
    }
    void onTouchesMoved(engine::Touch* touch, engine::Event*) override {
        updateTouchPoint(touch);
        dragTool(tool);
    }
    void onTouchesEnded(engine::Touch* touch, engine::Event*) override {
        updateTouchPoint(touch);
        if (!isDragging)
            return;
        if (dropHits(tool, shadow)) {
            placeTool(tool, shadow, {piece});
            trayLeavesThen([this] { ++nextToolCalls; });
            ++step;
        } else {
            returnToolToSlot(tool, kLeftSide, 5);
        }
    }

    void tool_1_Action() { bringToolOnTray(tool, shadow, kLeftSide); }

    engine::Sprite* shadow = nullptr;
    engine::Sprite* piece = nullptr;
    engine::Sprite* tool = nullptr;
    int nextToolCalls = 0;

  private:
    engine::Sprite* add(const char* picture, engine::Vec2 at, float scale, int z) {
        auto sprite = engine::Sprite::create(picture);
        sprite->setPosition(at);
        sprite->setScale(scale);
        return addChild(std::move(sprite), z);
    }
};

class ToolTrayTest : public LevelFixture {
  protected:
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
        h.advance(0.6 + 0.35);
        return level;
    }
    double start = 0.0;
};

TEST_F(ToolTrayTest, SetUpWiresTheLevelsGlobalsAndObjects) {
    auto* level = showLevel();
    EXPECT_EQ(level->step, 1);
    ASSERT_NE(L3_setting, nullptr);
    ASSERT_NE(L3_hand, nullptr);
    EXPECT_EQ(L3_setting->getParent(), level);
    EXPECT_EQ(L3_setting->getLocalZOrder(), 100);
    EXPECT_EQ(L3_hand->getLocalZOrder(), 100);
    EXPECT_EQ(level->workTable->getFileName(), "Table.png");
    EXPECT_EQ(level->toolTray->getLocalZOrder(), 5);
    EXPECT_EQ(level->toolTray->getPosition(), (engine::Vec2{-200, 500}));
    EXPECT_EQ(level->character->getPosition(), (engine::Vec2{541, 280}));
    EXPECT_GT(level->character->getScaleX(), 0.0f);
    EXPECT_EQ(level->getAnchorPoint(), (engine::Vec2{0.5f, 1.0f}));
    EXPECT_FALSE(isExitPopupVisible);
}

TEST_F(ToolTrayTest, ItemPopupArmsOnlyOnceItHasPoppedIn) {
    auto* level = showLevel();
    advanceTo(start, 4.6);
    h.tap(kItemPopup);
    EXPECT_EQ(level->itemPopup->getOpacity(), LevelScaffold::kIdle);
    EXPECT_EQ(played("entry_Sound.mp3"), 0);

    advanceTo(start, 4.85);
    EXPECT_EQ(level->itemPopup->getOpacity(), LevelScaffold::kArmed);
    const double tapped = h.gameSeconds();
    h.tap(kItemPopup);
    EXPECT_EQ(level->itemPopup->getOpacity(), LevelScaffold::kIdle);
    advanceTo(tapped, 0.6 - 2 * kStep);
    EXPECT_EQ(played("entry_Sound.mp3"), 0);
    advanceTo(tapped, 0.6 + 2 * kStep);
    EXPECT_EQ(played("entry_Sound.mp3"), 1);
    EXPECT_FLOAT_EQ(level->shadow->getScale(), averageRatio());
    // Still riding in on the tray: not yet armed.
    h.advance(0.1);
    h.tap(level->tool->getPosition());
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(level->tool->getOpacity(), LevelScaffold::kIdle);

    h.advance(0.35);
    EXPECT_EQ(level->toolTray->getPosition(), (engine::Vec2{160, 500}));
    EXPECT_EQ(level->tool->getPosition(), kSlot);
    EXPECT_EQ(level->tool->getOpacity(), LevelScaffold::kArmed);
    h.tap(kItemPopup);  // used: a second tap does nothing
    EXPECT_EQ(played("entry_Sound.mp3"), 1);
}

TEST_F(ToolTrayTest, DropNextToTheOutlineReturnsTheToolArmedAndSilent) {
    auto* level = showLevelWithToolArmed();
    const auto heard = h.sounds().size();
    h.touchDown(kSlot);
    EXPECT_TRUE(level->isDragging);
    EXPECT_EQ(level->tool->getLocalZOrder(), LevelScaffold::kHeldToolZ);
    EXPECT_EQ(level->tool->getOpacity(), LevelScaffold::kIdle);
    h.touchMove(kAway);
    EXPECT_EQ(level->tool->getPosition(), kAway);
    h.touchUp(kAway);
    EXPECT_FALSE(level->isDragging);
    EXPECT_EQ(level->tool->getPosition(), kSlot);
    EXPECT_EQ(level->tool->getOpacity(), LevelScaffold::kArmed);
    EXPECT_EQ(level->tool->getLocalZOrder(), 5);
    h.advance(1.0);
    EXPECT_EQ(h.sounds().size(), heard);
    EXPECT_EQ(level->step, 1);
}

TEST_F(ToolTrayTest, DropOnTheOutlinePlacesThePieceAndSendsTheTrayAway) {
    auto* level = showLevelWithToolArmed();
    h.touchDown(kSlot);
    h.touchMove({400, 400});
    const double dropped = h.gameSeconds();
    h.touchUp(kTarget);
    EXPECT_FALSE(level->isDragging);
    EXPECT_FLOAT_EQ(level->tool->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(level->shadow->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(level->piece->getScale(), averageRatio());
    EXPECT_EQ(level->step, 2);
    EXPECT_EQ(L3_hand->currentParticle->getPosition(), kTarget);

    advanceTo(dropped, 0.2 - 2 * kStep);
    EXPECT_EQ(played("tool_particle.mp3"), 0);
    advanceTo(dropped, 0.2 + 2 * kStep);
    EXPECT_EQ(played("tool_particle.mp3"), 1);
    EXPECT_EQ(level->toolTray->getPosition(), (engine::Vec2{-200, 500}));
    EXPECT_EQ(level->nextToolCalls, 0);
    advanceTo(dropped, 0.5 + 2 * kStep);
    EXPECT_EQ(level->nextToolCalls, 1);
}

TEST_F(ToolTrayTest, IdleAnimationAlwaysReturnsToTheLoop) {
    auto* level = showLevel();
    EXPECT_EQ(level->character->getCurrentAnimation(0), "Animation_4");
    for (int cycle = 0; cycle < 3; ++cycle) {
        advanceTo(start, 1.0 + 4.0 * cycle + 2 * kStep);
        const auto oneOff = level->character->getCurrentAnimation(0);
        EXPECT_TRUE(oneOff == "Animation_1" || oneOff == "Animation_2" || oneOff == "Animation_3")
            << oneOff;
        advanceTo(start, 4.9 + 4.0 * cycle);
        EXPECT_EQ(level->character->getCurrentAnimation(0), "Animation_4");
    }
}

TEST_F(ToolTrayTest, TallerBannerSqueezesTheLevelTowardsItsTop) {
    h.host().answer("Get_Banner_Height", "96");
    auto* level = showLevel();
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.875f);
    EXPECT_FLOAT_EQ(level->getScaleX(), 1.0f);
    h.host().answer("Get_Banner_Height", "0");
    h.step();
    EXPECT_FLOAT_EQ(level->getScaleY(), 1.0f);
}

}  // namespace
