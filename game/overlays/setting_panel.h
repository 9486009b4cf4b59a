/*
 * Declares a layer that joins two parts: four menu buttons with a flag for their unfolded state,
 * and a popup layer whose board and buttons have tags. The widgets are plain pointers that start
 * null and carry no ownership by themselves, so the code that builds them has to run before
 * anything follows one.
 */
#pragma once
// The in-level settings overlay: a settings button that unfolds more-apps, leave and sound
// buttons, and the exit popup that the leave button and the back key open.

#include <array>
#include <functional>
#include <memory>

#include "engine/engine.h"

class setting_panel : public engine::Layer {
  public:
    static std::unique_ptr<setting_panel> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    void settingAction();
    void SettingON();
    void SettingOFF();
    void disble_setting(float dt);
    void enable_setting(float dt);
    void disbleAllButton();
    void enableAllButton();
    void MoreGames();
    void soundAction();
    void levelAction();
    void ShowExitPopup();
    void HideExitPopup();
    void onButtonClick(engine::Button* sender, engine::Button::TouchEventType type);
    void replace_level();
    void ShowStartAD();
    void KeyBackOn();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    void onTouchesEnded(engine::Touch* touch, engine::Event* event);

    // p1 ... p4, top to bottom.
    std::array<engine::Vec2, 4> buttonPositions{};
    engine::Menu* settingsButton = nullptr;
    engine::Menu* moreAppsButton = nullptr;
    engine::Menu* levelButton = nullptr;
    engine::Menu* soundButton = nullptr;
    bool isUnfolded = false;

    engine::Layer* exitPopup = nullptr;
    engine::Button* exitBoard = nullptr;
    engine::Button* exitYesButton = nullptr;
    engine::Button* exitNoButton = nullptr;
    engine::Button* exitMoreGamesButton = nullptr;
    engine::Sprite* exitText = nullptr;
    int lastClickedTag = 0;

    // These four values must stay different from each other, or a tag would no longer name a
    // single popup widget.
    static constexpr int kBoardTag = 500;
    static constexpr int kYesTag = 501;
    static constexpr int kNoTag = 502;
    static constexpr int kMoreGamesTag = 503;

  private:
    void computeButtonPositions();
    // `pressed` is a pointer to a member function, so a button's action has to be a method of this
    // class without arguments, such as levelAction.
    engine::Menu* addButton(const char* picture, int zOrder, void (setting_panel::*pressed)());
    void createExitPopup();
    engine::Button* addPopupButton(const char* picture, engine::Vec2 at, float scale, int tag);
    void applySoundState();
    static engine::MenuItemImage* itemOf(engine::Menu* menu);
    // `then` may be left out. Calling an empty std::function throws, so it has to be tested before
    // the call.
    void pressEffect(engine::Menu* menu, float peak, double leg, std::function<void()> then = {});
};
