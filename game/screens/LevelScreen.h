#pragma once
// The level list: one page per experiment (a card of each row of kLevels), arrows to slide
// between them, home to the title.

#include <array>
#include <memory>

#include "engine/engine.h"
#include "levels/Levels.h"

class LevelScreen : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    void selectScreen();
    void homeScreen();
    void Tap_Sound();
    void KeyBackOn();
    void viewScale();

    bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    void onTouchesEnded(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // An arrow's opacity is its enabled flag.
    static constexpr uint8_t kArrowEnabled = 255;
    static constexpr uint8_t kArrowDimmed = 150;

    engine::Sprite* background = nullptr;
    engine::Sprite* leftArrow = nullptr;
    engine::Sprite* rightArrow = nullptr;
    engine::Sprite* homeButton = nullptr;
    std::array<engine::Sprite*, kLevelCount> levelPages{};  // page i at index i - 1
    std::array<engine::Sprite*, kLevelCount> pageWaves{};
    engine::ParticleSystem* sparkles = nullptr;
    engine::Vec2 touchPoint;

  private:
    // Null outside 1 ... kLevelCount.
    engine::Sprite* page(int level) const;
    void addArrowsAndHome();
    void addPages();
    void addSparkles();

    bool tapRightArrow();
    bool tapLeftArrow();
    bool tapHome();
    bool tapPage();
    bool arrowAccepts(const engine::Sprite* arrow) const;
    bool turnPage(engine::Sprite* arrow, engine::Sprite* otherArrow, int step,
                  engine::Vec2 leaveSlot, int lastLevel);
    void slidePage(int level, engine::Vec2 slot);
    void animateArrow(engine::Sprite* arrow, int dimOnLevel);
};
