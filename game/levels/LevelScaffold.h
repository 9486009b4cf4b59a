#pragma once
// What every experiment level (and, in part, the run-and-jump game) shares: the set-up
// skeleton, the back key, the input gate, the banner squeeze, the idle animation, the voices,
// the level-complete hand-over and the tool tray cycle.

#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "engine/engine.h"
#include "levels/LevelWiring.h"
#include "levels/ToolTray.h"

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
    static constexpr int kHeldToolZ = 15;

    // Tray levels: numbered as the levels count them (see NumberedSprites).
    NumberedSprites trayTools;
    NumberedSprites toolShadows;
    NumberedSprites placedItems;
    NumberedSprites extraPieces;
    NumberedSprites extraShadows;

    // A cancelled touch (the app went to the background) ends a drag as a miss.
    virtual void onTouchesCancelled(engine::Touch* touch, engine::Event* event);

  protected:
    explicit LevelScaffold(const LevelWiring& wiring) : wiring_(wiring) {}
    LevelScaffold(const LevelWiring& wiring, const ToolTrayTable& tray)
        : wiring_(wiring), tray_(tray) {}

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
    // The level-complete popup over the level; none once the level is being left.
    void showLevelCompletePopup();
    setting_panel* panel() const { return panel_; }
    Hand_Indication* hand() const { return hand_; }
    const LevelWiring& wiring() const { return wiring_; }
    const ToolTrayTable& trayTable() const { return *tray_; }

    // --- building the tray's sprites ---
    // A hidden sprite (scale 0) on the layer.
    engine::Sprite* addHidden(const char* picture, engine::Vec2 designAt, int zOrder);
    // Outline i and placed item i for i = 1, 2, ...: pictures formatted with i, outline first.
    void addOutlinesAndPieces(const char* shadowPattern, const char* piecePattern,
                              std::span<const TargetPoints> targets, int shadowZ, int pieceZ);
    // The same from the table's rows.
    void addOutlinesAndPieces();
    // The table's extra pieces, hidden, in their order.
    void addExtraPieces();
    // Every tool of the table, waiting under the tray on its side.
    void addTrayTools();

    // --- the tray cycle, driven by the table ---
    // Tool k's action: entry sound, tray and tool slide in (the tool arms on arrival), its
    // outlines show, and tool 1's hint starts once it is there.
    void bringToolOnTray(int k);
    // What the item popup and every exit call for tool k; a level overrides it only for tools
    // that do not come the usual way.
    virtual void trayToolAction(int k) { bringToolOnTray(k); }
    // Right at the hit on the last tool.
    virtual void allToolsPlaced() {}

    // The touch handlers' tray parts; each says whether it took the touch, so a level can try
    // its own objects first and fall through to these.
    bool tapItemPopup();
    bool pickUpTrayTool();
    bool dragTrayTool();
    bool dropTrayTool();
    bool cancelTrayDrag();

    // --- pieces of the cycle, for tools a level moves itself ---
    void slideTrayIn(const TraySide& side);
    // To the slot in 0.3 s, armed on arrival, then `onArrived`.
    void rideToSlot(engine::Sprite* tool, const TraySide& side,
                    std::function<void()> onArrived = {});
    // A touch inside an armed tool takes it up.
    bool pickUpTool(engine::Sprite* tool);
    static bool dropHits(const engine::Sprite* tool, const engine::Sprite* shadow);
    // A drop elsewhere: back on the slot at once, armed again.
    void returnToolToSlot(engine::Sprite* tool, const TraySide& side, int zOrder);
    // The tray's moves after a hit, then `next` (if any).
    void runTrayExit(const TrayExit& exit, std::function<void()> next);

  private:
    void placeCharacter(engine::SkeletonAnimation& skeleton) const;
    void startIdleCycle();

    bool trayToolHeld() const;
    void placeTrayTool(int k);
    void showNumbered(const NumberedSprites& row, const Numbers& numbers, float scale) const;

    LevelWiring wiring_;
    std::optional<ToolTrayTable> tray_;
    setting_panel* panel_ = nullptr;
    Hand_Indication* hand_ = nullptr;
};
