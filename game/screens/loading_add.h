#pragma once
// The loading screen: a 7 s progress bar on the first run, a 2 s pause before the level list
// afterwards.

#include <array>
#include <memory>

#include "engine/engine.h"

// Where the 25 title pieces sit, in design units; the title screen uses the same points.
inline constexpr std::array<engine::Vec2, 25> kTitleLetterPositions{{
    {612, 621}, {802, 185}, {736, 609}, {511, 592}, {600, 592}, {739, 607}, {661, 590},
    {513, 581}, {900, 642}, {904, 656}, {679, 355}, {877, 288}, {564, 437}, {807, 439},
    {666, 517}, {471, 306}, {550, 315}, {606, 317}, {663, 324}, {744, 329}, {825, 341},
    {895, 363}, {680, 281}, {565, 184}, {734, 202},
}};

class loading_add : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    void ReplaceToMainScreen();
    void ReplaceScene();
    void Full_Add();
    void viewScale();

    bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    void onTouchesEnded(engine::Touch* touch, engine::Event* event);

    engine::Sprite* background = nullptr;
    engine::Layer* titleLayer = nullptr;
    std::array<engine::Sprite*, 25> titleLetters{};  // letter n at index n - 1
    engine::Label* loadingLabel = nullptr;
    engine::Sprite* progressBack = nullptr;
    engine::ProgressTimer* progressBar = nullptr;
    engine::Vec2 touchPoint;

  private:
    void addTitle();
    void addProgress();
    void startFirstRun();
    void startLaterRun();
    void listenToTouches();
    void storeTouch(const engine::Touch* touch);
};
