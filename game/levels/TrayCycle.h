#pragma once
// The tool tray a tray level owns: its intro and item popups, the tray, the tools with their
// outlines and the pieces they show, and the cycle that hands the tools over one by one, all
// driven by the level's ToolTrayTable. The level keeps the touch point, the step and the drag
// flag; the tray reads and sets them there, and plays its hints on the level's hand.

#include <functional>
#include <span>

#include "engine/engine.h"
#include "levels/ToolTray.h"

class LevelScaffold;

class TrayCycle {
  public:
    TrayCycle(LevelScaffold& level, const ToolTrayTable& table);
    TrayCycle(const TrayCycle&) = delete;
    TrayCycle& operator=(const TrayCycle&) = delete;

    engine::Sprite* introPopup = nullptr;
    engine::Sprite* itemPopup = nullptr;
    engine::Sprite* toolTray = nullptr;
    // Numbered as the levels count them (see NumberedSprites).
    NumberedSprites trayTools;
    NumberedSprites toolShadows;
    NumberedSprites placedItems;
    NumberedSprites extraPieces;
    NumberedSprites extraShadows;

    // What the item popup and every exit call for tool k: bringToolOnTray, unless the level
    // brings that tool its own way.
    std::function<void(int)> toolAction;
    // Right at the hit on the last tool.
    std::function<void()> allToolsPlaced;

    const ToolTrayTable& table() const { return table_; }

    // --- building ---
    // The intro popup, the item popup and the tray waiting off-screen.
    void addTrayPopups();
    // Outline i and placed item i for i = 1, 2, ...: pictures formatted with i, outline first.
    void addOutlinesAndPieces(const char* shadowPattern, const char* piecePattern,
                              std::span<const TargetPoints> targets, int shadowZ, int pieceZ);
    // The same from the table's rows, then the table's tweaks.
    void addOutlinesAndPieces();
    // The table's outlines made one by one, hidden, in their order.
    void addOutlines();
    // The table's extra pieces, hidden, in their order, then its extra outlines.
    void addExtraPieces();
    // Every tool of the table, waiting under the tray on its side.
    void addTrayTools();

    // --- the cycle ---
    // Tool k's action: entry sound, tray and tool slide in (the tool arms on arrival), its
    // outlines show, and its hint starts once it is there.
    void bringToolOnTray(int k);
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
    void applyTweak(const RowTweak& tweak);
    bool trayToolHeld() const;
    void placeTrayTool(int k);
    void showNumbered(const NumberedSprites& row, const Numbers& numbers, float scale) const;

    LevelScaffold& level_;
    const ToolTrayTable& table_;
};
