#pragma once
// The second experiment: a bottle car built on the table from the tool tray, with a bottle to
// cut on the way and a circuit to close at the end; then the car drives off into the run.

#include <array>
#include <memory>

#include "levels/BottleCar.h"
#include "levels/LevelScaffold.h"

class Level_2 : public LevelScaffold {
  public:
    Level_2();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    bool onTouchesBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchesMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchesEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchesCancelled(engine::Touch* touch, engine::Event* event) override;

    void tool_1_Action();
    void tool_2_Action();
    void tool_3_Action();
    void tool_4_Action();
    void tool_5_Action();
    void tool_6_Action();
    void tool_7_Action();
    void tool_8_Action();
    void tool_9_Action();
    void fanAnimation();
    void levelComplate();
    // The hint for the next wire, or for the board's switch.
    void handIndication() { circuit->handIndication(); }

    static constexpr int kStepCount = 9;
    static constexpr int kWheelStep = 3;
    static constexpr int kBottleStep = 5;
    static constexpr int kWheelCount = 4;
    // A wheel outline whose wheel is on the car.
    static constexpr uint8_t kWheelPlaced = 253;
    // The cutter has cut and cannot be taken again.
    static constexpr uint8_t kCutterUsed = 254;

    engine::Sprite* tableObject = nullptr;
    engine::Layer* carLayer = nullptr;
    // carParts[n - 1] is car part n (and placedItems[n] the same sprite).
    std::array<engine::Sprite*, kCarPartCount> carParts{};
    // Wheel 0 and its outline are the tray's tool 3 and outline 3; the other three lie under
    // it and beside it.
    std::array<engine::Sprite*, kWheelCount> trayWheels{};
    std::array<engine::Sprite*, kWheelCount> wheelShadows{};

    engine::LayerColor* cutPopup = nullptr;
    engine::Sprite* cutFrame = nullptr;
    engine::Sprite* halfBottle = nullptr;
    engine::Sprite* bottleTop = nullptr;
    engine::ProgressTimer* cutLine = nullptr;
    engine::Sprite* cutter = nullptr;

    int wheelIndex = 0;
    bool isCutPopupOpen = false;

  protected:
    void trayToolAction(int k) override;
    void allToolsPlaced() override;

  private:
    void boardSwitchEffect();
    void boardClosed();
    void addOutlines();
    void addStackedWheels();
    void addCar();
    void addCutPopup();

    // --- the wheels: four at once, taken lowest first ---
    void bringWheels();
    void pickUpNextWheel();
    void dropWheel();
    void returnWheel();
    void placeWheel();

    // --- the bottle: tapped, not dragged ---
    void bringBottle();
    void tapBottle();

    // --- the bottle cut ---
    engine::Vec2 touchInCutPopup() const;
    void openCutPopup();
    void cutterTouchBegan();
    void cutterTouchMoved();
    void cutterTouchEnded();
    void cutBottle();
};
