/*
 * Declares a layer that fills itself in init and then runs on timed actions and touches. The node
 * pointers are null until init has added the children, and they own nothing: the node tree does.
 */
#pragma once
// The title screen: the animated title, the boy at his table, Play, sound, rating and more apps.

#include <array>
#include <memory>

#include "engine/engine.h"
#include "screens/TitleLetters.h"

class Main_Screen : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    void ReplaceScene();
    void titleEffect();
    void scienceEffect();
    void Title_Sound();
    void Tap_Sound();
    void MoreAppCall();
    void Touch_Enable();
    void viewScale();

    bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    void onTouchesEnded(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    engine::Sprite* background = nullptr;
    engine::Sprite* backgroundPart = nullptr;
    engine::Layer* titleLayer = nullptr;
    TitleLetters titleLetters{};
    // Shows piece 23 in place of letter(23), which stays at scale 0.
    engine::ProgressTimer* titleReveal = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* soundButton = nullptr;
    engine::Sprite* ratingButton = nullptr;
    engine::Sprite* moreButton = nullptr;
    engine::SkeletonAnimation* boySkeleton = nullptr;
    engine::Sprite* table = nullptr;
    engine::ParticleSystem* burstEffect = nullptr;
    // In this layer's space. The tap methods read it, so it is set before they are called.
    engine::Vec2 touchPoint;

  private:
    // n runs from 1 to 25 and is not checked: letter(16) is titleLetters[15]. Valid only after
    // addTitle.
    engine::Sprite* letter(int n) const { return titleLetters[static_cast<size_t>(n - 1)]; }
    void requestCrossPromotion();
    void addTitle();
    void startTitleIntro();
    void addButtons();
    void addBoyAndTable();
    void addBurst();
    void closeInputForAWhile();

    // True means the touch is taken and ends the chain.
    bool tapPlay();
    bool tapSound();
    bool tapRating();
    bool tapMore();
    bool tapTitle();
    void pressButton(engine::Sprite* button, engine::ActionPtr then);
};
