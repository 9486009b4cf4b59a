#pragma once
// Level 3 as a value: a light, a disc and a rainbow. Four things come on the tray; once they
// stand on the table a switch turns the light on and the disc throws a rainbow.

#include <array>

#include "levels/LevelValue.h"
#include "levels/pieces/RainbowSwitch.h"

namespace level3 {

constexpr std::array<TargetPoints, 4> kTargets{{{{512, 295}, {512, 295}},
                                                {{793, 382}, {793, 382}},
                                                {{197, 405}, {197, 405}},
                                                {{225, 508}, {225, 508}}}};

// Two tools from the left; then the tray turns round and brings the last two from the right.
constexpr std::array<TrayTool, 4> kTools{{
    {.picture = "L3_dish_item_1.png",
     .scale = 0.75f,
     .shadow = 1,
     .pieces = {1},
     .hint = true,
     .exit = kLeaveLeft},
    {.picture = "L3_dish_item_2.png",
     .scale = 0.35f,
     .shadow = 2,
     .pieces = {2},
     .exit = kLeaveLeftComeBackRight},
    {.picture = "L3_dish_item_3.png",
     .scale = 0.7f,
     .side = Side::Right,
     .shadow = 3,
     .pieces = {3},
     .exit = kBackRight},
    {.picture = "L3_dish_item_4.png",
     .scale = 0.6f,
     .side = Side::Right,
     .shadow = 4,
     .pieces = {4},
     .exit = {{slideTo(kRightSide.trayWaiting, 0.2)}, AfterHit::Finale}},
}};

// The disc has a picture of its own; the lamp's outline stands 90 pixels above the lamp.
constexpr std::array<RowTweak, 2> kTweaks{
    {{.row = RowTweak::Row::Piece, .number = 1, .picture = "L3_CD.png"},
     {.row = RowTweak::Row::Outline, .number = 2, .raisedBy = 90.0f}}};

constexpr std::array<PieceMaker, 1> kPieces{&makePiece<RainbowSwitch>};

constexpr std::array kSetUp{setup::kRoom,    setup::kTrayPopups, setup::kOutlinesAndPieces,
                            setup::piece(1), setup::kTrayTools,  setup::kInput,
                            setup::kSqueeze};

}  // namespace level3

inline constexpr ToolTrayTable kLevel3Tray{
    .introPopup = "L3_popup_1.png",
    .itemPopup = "L3_item_popup.png",
    .trayZ = 5,
    .toolZ = 5,
    .missZ = 5,
    .stepWhenDone = 4,
    .tools = level3::kTools,
    .targets = {"L3_tool_%d_shadow.png", "L3_dish_item_%d.png", level3::kTargets, 10, 0},
    .tweaks = level3::kTweaks};

// Level 3's overlays while its scene runs (raw, non-owning).
inline setting_panel* L3_setting = nullptr;
inline Hand_Indication* L3_hand = nullptr;
inline StarPopup* L3_star = nullptr;

inline constexpr LevelWiring kLevel3Wiring{.settingGlobal = &L3_setting,
                                           .handGlobal = &L3_hand,
                                           .starGlobal = &L3_star,
                                           .room = kTrayRoom,
                                           .firstStep = 1};

inline constexpr LevelValue kLevel3{.name = "Level_3",
                                    .card = "Level_3.png",
                                    .wiring = kLevel3Wiring,
                                    .tray = &kLevel3Tray,
                                    .setUp = level3::kSetUp,
                                    .pieces = level3::kPieces};
