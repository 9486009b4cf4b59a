#pragma once
// Level 2 as a value: a bottle car built on the table from the tool tray, with a bottle to cut
// on the way and a circuit to close at the end; then the car drives off into the run.

#include <array>

#include "levels/BottleCar.h"
#include "levels/LevelValue.h"
#include "levels/pieces/BottleCut.h"
#include "levels/pieces/CarOnTable.h"
#include "levels/pieces/CarWheels.h"
#include "levels/pieces/CircuitPanel.h"

namespace level2 {

using engine::Vec2;

constexpr int kOutlineZ = 10;
constexpr int kCutPopupZ = 20;

constexpr int kStepCount = 9;
// The wheels' step brings four wheels at once; the bottle's is tapped and cut, not dragged.
constexpr int kWheelStep = 3;
constexpr int kBottleStep = 5;

// Outlines in the order they are added. The wheels' step has four, the first of them the tray's
// outline 3, the other three (0) the wheels' own.
inline constexpr std::array<OutlinePlace, 11> kOutlines{{
    {1, "L2_tool_1_shadow.png", {487, 298}},
    {2, "L2_tool_2_shadow.png", {593, 292}},
    {3, "L2_tool_3_shadow.png", {460, 257}},
    {0, "L2_tool_3_shadow.png", {598, 256}},
    {0, "L2_tool_3_shadow.png", {455, 314}},
    {0, "L2_tool_3_shadow.png", {596, 314}},
    {4, "L2_tool_4_shadow.png", {526, 321}},
    {5, "L2_tool_5_shadow.png", {527, 353}},
    {6, "L2_tool_6_shadow.png", {611, 343}},
    {7, "L2_tool_7_shadow.png", {523, 423}},
    {8, "L2_tool_8_shadow.png", {310, 294}},
}};

// Tool k is step k's; pieces are car part numbers. The wheels (3) and the bottle (5) come and
// go by their pieces' rules.
inline constexpr std::array<TrayTool, kStepCount> kTools{{
    {.picture = "L2_bottle_car_6.png", .scale = 0.6f, .rotation = 90, .shadow = 1, .pieces = {6}},
    {.picture = "L2_bottle_car_7.png", .shadow = 2, .pieces = {7}},
    {.picture = "L2_bottle_car_1.png", .shadow = 3, .pieces = {1}},
    {.picture = "L2_bottle_car_8.png", .shadow = 4, .pieces = {8}},
    {.picture = "L2_bottle_car_6.png", .scale = 0.6f, .rotation = 90},
    {.picture = "L2_bottle_car_3.png", .shadow = 5, .pieces = {3}},
    {.picture = "L2_bottle_car_2.png", .scale = 1.2f, .rotation = 90, .shadow = 6, .pieces = {2}},
    {.picture = "L2_bottle_car_4.png", .scale = 0.9f, .scaleY = 1.12f, .shadow = 7, .pieces = {4}},
    {.picture = "L2_bottle_car_5.png",
     .scale = 1.4f,
     .scaleY = 1.2f,
     .shadow = 8,
     .pieces = {5},
     .exit = {{slideTo(kLeftSide.trayWaiting, 0.2), waitFor(0.3)}, AfterHit::Finale}},
}};

// Car parts 1 to 14 on the table.
inline constexpr std::array<CarPartPlace, kCarPartCount> kPartPlaces{{
    {{460, 257}, 5},
    {{611, 343}, 5},
    {{527, 353}, 5},
    {{524, 424}, 3},
    {{310, 294}, 2},
    {{487, 298}, 3},
    {{593, 292}, 2},
    {{526, 321}, 3},
    {{440, 330}, 3},
    {{429, 306}, 2},
    {{584, 325}, 3},
    {{598, 256}, 5},
    {{455, 314}, 1},
    {{596, 314}, 1},
}};

// Car part 9, the battery box, lights up when the circuit closes.
constexpr int kSwitchedPart = 9;

// The bottle-cut card, in the popup's own space.
constexpr Vec2 kCutterRest{512, 210};
constexpr Vec2 kCutStart{435, 356};
constexpr Vec2 kCutEnd{605, 356};
constexpr float kCutterUpright = 75;

// The board opens once the car is built, over the table; it has no lamp.
inline constexpr CircuitPanel::Variant kBoard{.layerZ = 20,
                                              .hasLamp = false,
                                              .plugVisible = false,
                                              .plugZ = -1,
                                              .openDuration = 0.4,
                                              .letsGoOnCancel = true};

// Asked in this order: the cut popup and the board, while up, take every touch.
inline constexpr std::array<PieceMaker, 4> kPieces{&makePiece<BottleCut>, &makeCircuitPanel<kBoard>,
                                                   &makePiece<CarWheels>, &makePiece<CarOnTable>};

inline constexpr std::array kSetUp{
    setup::kRoom,    setup::kTrayPopups, setup::kOutlines, setup::kTrayTools, setup::piece(3),
    setup::piece(4), setup::piece(1),    setup::piece(2),  setup::kInput,     setup::kSqueeze};

inline constexpr RoomWiring kRoom{.characterAt = kTrayRoom.characterAt,
                                  .tablePicture = kTrayRoom.tablePicture,
                                  .tableObject = "L2_table_object.png",
                                  .tableObjectAt = {512, 290}};

}  // namespace level2

inline constexpr ToolTrayTable kLevel2Tray{.introPopup = "L2_popup_1.png",
                                           .itemPopup = "L2_item_popup.png",
                                           .trayZ = 0,
                                           .toolZ = 0,
                                           .missZ = 1,
                                           .stepWhenDone = level2::kStepCount,
                                           .tools = level2::kTools,
                                           .outlines = level2::kOutlines,
                                           .outlineZ = level2::kOutlineZ};

// Level 2's overlays while its scene runs (raw, non-owning).
inline setting_panel* L2_setting = nullptr;
inline Hand_Indication* L2_hand = nullptr;
inline StarPopup* L2_star = nullptr;  // filled by the run after the level

inline constexpr LevelWiring kLevel2Wiring{
    .settingGlobal = &L2_setting, .handGlobal = &L2_hand, .room = level2::kRoom, .firstStep = 1};

inline constexpr LevelValue kLevel2{.name = "Level_2",
                                    .card = "Level_2.png",
                                    .wiring = kLevel2Wiring,
                                    .tray = &kLevel2Tray,
                                    .setUp = level2::kSetUp,
                                    .pieces = level2::kPieces};
