#pragma once
// What every experiment level (and, in part, the run-and-jump game) shares: the set-up
// skeleton, the back key, the input gate, the banner squeeze, the idle animation, the voices,
// the level-complete hand-over and the tool tray cycle.

#include <functional>
#include <initializer_list>
#include <memory>

#include "engine/engine.h"
#include "levels/LevelWiring.h"

class LevelScaffold : public engine::Layer {
  public:
    void KeyBackOn();
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    void Touch_Enable();
    void viewScale();
    void randomAnimation();
    void appriciation();
    void depreciation();

    virtual bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesEnded(engine::Touch* touch, engine::Event* event);

    engine::Sprite* background = nullptr;
    engine::SkeletonAnimation* character = nullptr;
    engine::Sprite* workTable = nullptr;
    engine::Vec2 touchPoint;
    int step = 0;
    bool isDragging = false;
    // Tool tray levels only.
    engine::Sprite* introPopup = nullptr;
    engine::Sprite* itemPopup = nullptr;
    engine::Sprite* toolTray = nullptr;

    // Opacity marks of what a touch on a sprite may do.
    static constexpr uint8_t kArmed = 254;
    static constexpr uint8_t kIdle = 255;

    // Where the tray and its tool come to rest, per side of the screen (design units).
    struct TraySide {
        engine::Vec2 trayIn;
        engine::Vec2 slot;
    };
    static constexpr TraySide kLeftSide{{160, 500}, {223, 504}};
    static constexpr TraySide kRightSide{{864, 500}, {801, 504}};
    static constexpr engine::Vec2 kTrayWaitingLeft{-200, 500};
    static constexpr engine::Vec2 kTrayWaitingRight{1224, 500};
    static constexpr int kHeldToolZ = 15;

  protected:
    explicit LevelScaffold(const LevelWiring& wiring) : wiring_(wiring) {}

    // Engine layer, exit flag, step counter, settings panel and hand. False when the engine
    // refuses one of the layers.
    bool setUpOverlays();
    // Background, character with its idle cycle, and the table.
    void addRoomAndCharacter();
    // The intro popup, the item popup and the tray waiting off-screen.
    void addTrayPopups();
    // Input listener, input closed for the first second, back key after it.
    void openInputLater();
    // Anchored at the top edge, squeezed above the banner every frame.
    void squeezeForBanner();

    void updateTouchPoint(engine::Touch* touch);
    void showLevelCompletePopup();
    setting_panel* panel() const { return panel_; }
    Hand_Indication* hand() const { return hand_; }
    const LevelWiring& wiring() const { return wiring_; }

    // --- tool tray cycle ---
    // A tap on the armed item popup: it shrinks away and then the first tool comes.
    bool tapItemPopup(std::function<void()> firstToolAction);
    // The entry sound, tray and tool slide in (the tool arms on arrival), the outline shows.
    void bringToolOnTray(engine::Sprite* tool, engine::Sprite* shadow, const TraySide& side,
                         std::function<void()> onArrived = {});
    // A touch inside an armed tool takes it up.
    bool pickUpTool(engine::Sprite* tool);
    void dragTool(engine::Sprite* tool);
    static bool dropHits(const engine::Sprite* tool, const engine::Sprite* shadow);
    // Tool and outline go, the pieces show, a burst plays at the first piece.
    void placeTool(engine::Sprite* tool, engine::Sprite* shadow,
                   std::initializer_list<engine::Sprite*> pieces);
    // A drop elsewhere: back on the slot at once, armed again.
    void returnToolToSlot(engine::Sprite* tool, const TraySide& side, int zOrder);
    // The usual exit: back off-screen left, a pause, then the next tool.
    void trayLeavesThen(std::function<void()> next);

  private:
    void placeCharacter(engine::SkeletonAnimation& skeleton) const;
    void startIdleCycle();

    LevelWiring wiring_;
    setting_panel* panel_ = nullptr;
    Hand_Indication* hand_ = nullptr;
};
