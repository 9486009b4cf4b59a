#pragma once
// Level 4 as a value: seven parts of a machine come on the tray; once the belt is on, the child
// turns the crank, the pulleys and belt run, and every finger movement brightens the bulb.

#include <array>

#include "levels/LevelValue.h"
#include "levels/pieces/CrankAndBelt.h"

namespace level4 {

constexpr std::array<TargetPoints, 7> kTargets{{{{727, 349}, {727, 349}},
                                                {{729, 401}, {729, 401}},
                                                {{737, 398}, {787, 391}},
                                                {{292, 353}, {314, 381}},
                                                {{311, 379}, {313, 385}},
                                                {{312, 549}, {312, 549}},
                                                {{573, 404}, {573, 406}}}};

// From tool 4 on the tray comes from the right; it turns round once, after tool 3.
constexpr TrayExit kLastPart{{jumpTo(kRightSide.trayWaiting)}, AfterHit::Finale};

constexpr std::array<TrayTool, 7> kTools{{
    {.picture = "L4_tool_1.png",
     .scale = 0.75f,
     .side = Side::Left,
     .shadow = 1,
     .pieces = {1},
     .extras = {1},
     .hint = true,
     .exit = kLeaveLeft},
    {.picture = "L4_dish_item_2.png",
     .scale = 0.5f,
     .side = Side::Left,
     .shadow = 2,
     .pieces = {2},
     .exit = kLeaveLeft},
    {.picture = "L4_dish_item_3.png",
     .scale = 0.8f,
     .side = Side::Left,
     .shadow = 3,
     .pieces = {3},
     .exit = kLeaveLeftComeBackRight},
    {.picture = "L4_dish_item_4.png",
     .scale = 0.43f,
     .side = Side::Right,
     .shadow = 4,
     .pieces = {4},
     .extras = {2, 3},
     .exit = kBackRight},
    {.picture = "L4_dish_item_5.png",
     .scale = 0.75f,
     .side = Side::Right,
     .shadow = 5,
     .pieces = {5},
     .exit = kBackRight},
    {.picture = "L4_dish_item_6.png",
     .scale = 1.0f,
     .side = Side::Right,
     .shadow = 6,
     .pieces = {6},
     .extras = {4},
     .exit = kBackRight},
    {.picture = "L4_tool_2.png",
     .scale = 1.0f,
     .side = Side::Right,
     .shadow = 7,
     .pieces = {7},
     .exit = kLastPart},
}};

constexpr std::array<ExtraPiece, 4> kExtraPieces{{{"L4_dish_item_1_1.png", {728, 335}, 3},
                                                  {"L4_dish_item_4_1.png", {312, 330}, 3},
                                                  {"L4_dish_item_4_2.png", {312, 376}, 3},
                                                  {"L4_dish_item_6_1.png", {312, 504}, 3}}};

// The crank turns about its pivot, drawn at this point of its picture, above the big pulley;
// the small pulley sits on the belt.
constexpr std::array<RowTweak, 2> kTweaks{
    {{.number = CrankAndBelt::kCrank, .anchor = engine::Vec2{0.18f, 0.775f}, .zOrder = 4},
     {.number = CrankAndBelt::kSmallPulley, .zOrder = 2}}};

constexpr std::array<PieceMaker, 1> kPieces{&makePiece<CrankAndBelt>};

// The arrow and the bulb's light come before the rows.
constexpr std::array kSetUp{
    setup::kRoom,        setup::kTrayPopups, setup::piece(1), setup::kOutlinesAndPieces,
    setup::kExtraPieces, setup::kTrayTools,  setup::kInput,   setup::kSqueeze};

}  // namespace level4

inline constexpr ToolTrayTable kLevel4Tray{
    .introPopup = "L4_popup_1.png",
    .itemPopup = "L4_item_popup.png",
    .trayZ = 10,
    .toolZ = 10,
    .missZ = 10,
    .stepWhenDone = 0,
    .tools = level4::kTools,
    .targets = {"L4_tool_%d_shadow.png", "L4_dish_item_%d.png", level4::kTargets, 5, 0},
    .tweaks = level4::kTweaks,
    .extras = level4::kExtraPieces};

// Level 4's overlays while its scene runs (raw, non-owning).
inline setting_panel* L4_setting = nullptr;
inline Hand_Indication* L4_hand = nullptr;
inline StarPopup* L4_star = nullptr;

inline constexpr LevelWiring kLevel4Wiring{.settingGlobal = &L4_setting,
                                           .handGlobal = &L4_hand,
                                           .starGlobal = &L4_star,
                                           .room = kTrayRoom,
                                           .firstStep = 1};

inline constexpr LevelValue kLevel4{.name = "Level_4",
                                    .card = "Level_4.png",
                                    .wiring = kLevel4Wiring,
                                    .tray = &kLevel4Tray,
                                    .finale = {.starsFor = 1.5f, .popupAfter = 3.0},
                                    .setUp = level4::kSetUp,
                                    .pieces = level4::kPieces};
