#pragma once
// The bonus run after Level 2: the finished bottle car drives through a scrolling landscape and
// jumps on a tap to catch coins; 30 coins finish the level.

#include <array>
#include <memory>

#include "levels/BottleCar.h"
#include "levels/LevelScaffold.h"
#include "levels/tables/RunAndJump.h"

class Run_And_Jump : public LevelScaffold {
  public:
    Run_And_Jump() : LevelScaffold(kRunAndJumpWiring) {}
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    // --- the start ---
    void goCount();
    void createView();
    void fanAnimation();
    void Touch_Disable();

    // --- the run ---
    void moveBackLayer();
    void generateObject();
    int randomNoGenerator(int previous);
    bool onTouchesBegan(engine::Touch* touch, engine::Event* event) override;
    void valueChanger();
    void levelComplete();
    // Catches at most one coin a frame, and ends the run at the last one.
    void update(float dt) override;

    // One spinning coin entering at design x on a lane, tagged with the next coin tag.
    engine::Sprite* addCoin(int x, float lane);
    engine::Node* coinWithTag(int tag) const;

    static constexpr int kCoinTagBase = 10000;
    static constexpr int kCoinsToFinish = 30;
    static constexpr uint8_t kCoinCatchable = 255;
    static constexpr uint8_t kCoinCaught = 254;
    static constexpr float kJumpTimeScale = 0.6f;
    // Lanes by group size: single coins fly high, groups of three run along the road.
    static constexpr std::array<float, 3> kLanes{400, 325, 210};

    engine::Layer* worldLayer = nullptr;
    engine::Layer* carLayer = nullptr;
    engine::Sprite* carShadow = nullptr;
    // carParts[n - 1] is car part n.
    std::array<engine::Sprite*, kCarPartCount> carParts{};
    engine::Sprite* scrollBackground1 = nullptr;
    engine::Sprite* scrollBackground2 = nullptr;
    engine::Sprite* tapArea = nullptr;
    engine::Label* hintLabel = nullptr;
    // "1", "2", "3", "Go".
    std::array<engine::Label*, 4> countLabels{};
    engine::Sprite* coinPanel = nullptr;
    engine::Label* coinCountLabel = nullptr;

    int lastGroupDistance = 0;
    int coinsSpawned = 0;
    int coinsCollected = 0;
    float scrollTime = 0.0f;

  private:
    void buildCar();
    void buildLandscape();
    void showHint();
    engine::Rect carCatchRect() const;
    engine::Rect coinCatchRect(const engine::Node& coin) const;
    void catchCoin(engine::Node& coin);
    void endRun();
};
