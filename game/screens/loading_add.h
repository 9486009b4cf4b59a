#pragma once
// The loading screen: a 7 s progress bar on the first run, a 2 s pause before the level list
// afterwards.

#include <array>
#include <memory>

#include "engine/engine.h"
#include "screens/TitleLetters.h"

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
    TitleLetters titleLetters{};
    engine::Label* loadingLabel = nullptr;
    engine::Sprite* progressBack = nullptr;
    engine::ProgressTimer* progressBar = nullptr;
    engine::Vec2 touchPoint;

  private:
    void addTitle();
    void addProgress();
    void startFirstRun();
    void startLaterRun();
};
