#pragma once
// Level 5 as a value: a pump, a hose and a bubble stone in a tank of soapy water. Seven things
// come on the tray from the left; once the last is in place the tank bubbles over.

#include <array>

#include "levels/LevelValue.h"
#include "levels/pieces/TankBubbles.h"

namespace level5 {

constexpr std::array<TargetPoints, 7> kTargets{{{{399, 302}, {382, 312}},
                                                {{714, 351}, {715, 363}},
                                                {{707, 452}, {707, 452}},
                                                {{715, 383}, {686, 449}},
                                                {{367, 338}, {436, 349}},
                                                {{578, 462}, {578, 463}},
                                                {{620, 487}, {617, 485}}}};

// The last tool leaves no tray to wait for: the finale starts at the hit.
constexpr TrayExit kIntoTheFinale{{jumpTo(kLeftSide.trayWaiting)}, AfterHit::Finale};

// Tools 6 and 7 are two bottles of the same soap.
constexpr std::array<TrayTool, 7> kTools{{
    {.picture = "L5_dish_item_1.png", .scale = 0.6f, .shadow = 1, .pieces = {1}, .hint = true},
    {.picture = "L5_panel_tool_1.png", .shadow = 2, .pieces = {2}, .extras = {1, 2}},
    {.picture = "L5_dish_item_3.png", .scale = 0.7f, .shadow = 3, .pieces = {3}},
    {.picture = "L5_panel_tool_2.png", .shadow = 4, .alsoShown = {1}, .pieces = {4}, .extras = {4}},
    {.picture = "L5_panel_tool_4.png", .shadow = 5, .pieces = {5}, .extras = {3}},
    {.picture = "L5_panel_tool_3.png", .shadow = 6, .pieces = {6}},
    {.picture = "L5_panel_tool_3.png", .shadow = 7, .pieces = {7}, .exit = kIntoTheFinale},
}};

constexpr std::array<ExtraPiece, 4> kExtraPieces{{{"L5_dish_item_2_1.png", {713, 364}, 0},
                                                  {"L5_dish_item_2_2.png", {715, 342}, 2},
                                                  {"L5_dish_item_5.png", {501, 372}, 6},
                                                  {"L5_dish_item_4_1.png", {715, 495}, 5}}};

// The tank stands in the tub, the bottles lean over the tank, the first hose over the pump.
constexpr std::array<RowTweak, 4> kTweaks{{{.number = 3, .zOrder = 5},
                                           {.number = 6, .zOrder = 6},
                                           {.number = 7, .zOrder = 6},
                                           {.number = 5, .zOrder = 10}}};

// Shown and hidden with tool 4's outline; a drop on it alone is a miss.
constexpr std::array<ExtraPiece, 1> kExtraShadows{{{"L5_tool_4_shadow.png", {735, 449}, 15}}};

constexpr std::array<PieceMaker, 1> kPieces{&makePiece<TankBubbles>};

constexpr std::array kSetUp{setup::kRoom,        setup::kTrayPopups, setup::kOutlinesAndPieces,
                            setup::kExtraPieces, setup::piece(1),    setup::kTrayTools,
                            setup::kInput,       setup::kSqueeze};

}  // namespace level5

inline constexpr ToolTrayTable kLevel5Tray{
    .introPopup = "L5_popup_1.png",
    .itemPopup = "L5_item_popup.png",
    .trayZ = 10,
    .toolZ = 15,
    .missZ = 10,
    .stepWhenDone = 0,
    .tools = level5::kTools,
    .targets = {"L5_tool_%d_shadow.png", "L5_dish_item_%d.png", level5::kTargets, 5, 0},
    .tweaks = level5::kTweaks,
    .extras = level5::kExtraPieces,
    .extraShadows = level5::kExtraShadows};

// Level 5's overlays while its scene runs (raw, non-owning).
inline setting_panel* L5_setting = nullptr;
inline Hand_Indication* L5_hand = nullptr;
inline StarPopup* L5_star = nullptr;

inline constexpr LevelWiring kLevel5Wiring{.settingGlobal = &L5_setting,
                                           .handGlobal = &L5_hand,
                                           .starGlobal = &L5_star,
                                           .room = kTrayRoom,
                                           .firstStep = 1};

inline constexpr LevelValue kLevel5{.name = "Level_5",
                                    .card = "Level_5.png",
                                    .wiring = kLevel5Wiring,
                                    .tray = &kLevel5Tray,
                                    .finale = {.starsFor = 6.0f, .popupAfter = 9.0},
                                    .setUp = level5::kSetUp,
                                    .pieces = level5::kPieces};
