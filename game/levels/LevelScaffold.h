#pragma once
// What every experiment level (and, in part, the run-and-jump game) shares: the set-up
// skeleton, the back key, the input gate, the banner squeeze, the idle animation, the voices and
// the level-complete hand-over. A tray level owns its tool tray (TrayCycle) besides.

#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "engine/engine.h"
#include "levels/LevelValue.h"
#include "levels/LevelWiring.h"
#include "levels/ToolTray.h"
#include "levels/TrayCycle.h"

// A new scene holding one new layer of level class L at z-order 0.
template <class L>
std::unique_ptr<engine::Scene> sceneOf() {
    auto scene = engine::Scene::create();
    scene->addChild(engine::create<L>(), 0);
    return scene;
}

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
    engine::Sprite* tableObject = nullptr;  // only where the room has one
    engine::Vec2 touchPoint;
    int step = 0;
    bool isDragging = false;
    // Opacity marks of what a touch on a sprite may do.
    static constexpr uint8_t kArmed = 254;
    static constexpr uint8_t kIdle = 255;
    static constexpr int kHeldToolZ = 15;

    // Tray levels only: the tray they own.
    std::optional<TrayCycle> tray;

    // A cancelled touch (the app went to the background) ends a drag as a miss.
    virtual void onTouchesCancelled(engine::Touch* touch, engine::Event* event);

  protected:
    explicit LevelScaffold(const LevelWiring& wiring) : wiring_(wiring) {}
    LevelScaffold(const LevelWiring& wiring, const ToolTrayTable& table)
        : LevelScaffold(wiring, &table) {}
    // A null table: no tray.
    LevelScaffold(const LevelWiring& wiring, const ToolTrayTable* table);

    // Engine layer, exit flag, step counter, settings panel and hand. False when the engine
    // refuses one of the layers.
    bool setUpOverlays();
    // Background, character with its idle cycle, and the table.
    void addRoomAndCharacter();
    // Input listener, input closed for the first second, back key after it.
    void openInputLater();
    // Anchored at the top edge, squeezed above the banner every frame.
    void squeezeForBanner();

    void updateTouchPoint(engine::Touch* touch);
    // The level-complete popup over the level; none once the level is being left.
    void showLevelCompletePopup();
    // The hand's full-screen stars for the finale's time, then `complete` once its popup is due.
    void starsThenComplete(const Finale& finale, std::function<void()> complete);
    setting_panel* panel() const { return panel_; }
    Hand_Indication* hand() const { return hand_; }
    const LevelWiring& wiring() const { return wiring_; }

    // A hidden sprite (scale 0) on the layer.
    engine::Sprite* addHidden(const char* picture, engine::Vec2 designAt, int zOrder);

    // What the tray calls for tool k; a level overrides it only for tools that do not come the
    // usual way.
    virtual void trayToolAction(int k) { tray->bringToolOnTray(k); }
    // Right at the hit on the last tool.
    virtual void allToolsPlaced() {}

  private:
    friend class TrayCycle;

    void placeCharacter(engine::SkeletonAnimation& skeleton) const;
    void startIdleCycle();

    LevelWiring wiring_;
    setting_panel* panel_ = nullptr;
    Hand_Indication* hand_ = nullptr;
};
