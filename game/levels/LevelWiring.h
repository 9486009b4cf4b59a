#pragma once
// What tells the levels apart in the shared scaffold: their overlay globals, character, table,
// step counter and tray pictures.

#include "app/GameState.h"
#include "engine/math.h"

struct LevelWiring {
    setting_panel** settingGlobal = nullptr;
    Hand_Indication** handGlobal = nullptr;  // null: the game has no hand
    StarPopup** starGlobal = nullptr;        // null: the level hands over to another scene
    engine::Vec2 characterAt;                // design units
    bool characterMirrored = false;
    const char* tablePicture = nullptr;
    int firstStep = 0;                        // 0: no step counter
    const char* introPopupPicture = nullptr;  // null: no tool tray
    const char* itemPopupPicture = nullptr;
    int trayZOrder = 0;
};

inline constexpr LevelWiring kLevel1Wiring{.settingGlobal = &L1_setting,
                                           .handGlobal = &L1_hand,
                                           .starGlobal = &L1_star,
                                           .characterAt = {816, 276},
                                           .characterMirrored = true,
                                           .tablePicture = "L1_Table.png"};
inline constexpr LevelWiring kLevel2Wiring{.settingGlobal = &L2_setting,
                                           .handGlobal = &L2_hand,
                                           .characterAt = {541, 280},
                                           .tablePicture = "Table.png",
                                           .firstStep = 1,
                                           .introPopupPicture = "L2_popup_1.png",
                                           .itemPopupPicture = "L2_item_popup.png",
                                           .trayZOrder = 0};
inline constexpr LevelWiring kLevel3Wiring{.settingGlobal = &L3_setting,
                                           .handGlobal = &L3_hand,
                                           .starGlobal = &L3_star,
                                           .characterAt = {541, 280},
                                           .tablePicture = "Table.png",
                                           .firstStep = 1,
                                           .introPopupPicture = "L3_popup_1.png",
                                           .itemPopupPicture = "L3_item_popup.png",
                                           .trayZOrder = 5};
inline constexpr LevelWiring kLevel4Wiring{.settingGlobal = &L4_setting,
                                           .handGlobal = &L4_hand,
                                           .starGlobal = &L4_star,
                                           .characterAt = {541, 280},
                                           .tablePicture = "Table.png",
                                           .firstStep = 1,
                                           .introPopupPicture = "L4_popup_1.png",
                                           .itemPopupPicture = "L4_item_popup.png",
                                           .trayZOrder = 10};
inline constexpr LevelWiring kLevel5Wiring{.settingGlobal = &L5_setting,
                                           .handGlobal = &L5_hand,
                                           .starGlobal = &L5_star,
                                           .characterAt = {541, 280},
                                           .tablePicture = "Table.png",
                                           .firstStep = 1,
                                           .introPopupPicture = "L5_popup_1.png",
                                           .itemPopupPicture = "L5_item_popup.png",
                                           .trayZOrder = 10};
// The run-and-jump game uses only the overlay part of the scaffold.
inline constexpr LevelWiring kRunAndJumpWiring{.settingGlobal = &RUN_setting,
                                               .handGlobal = nullptr,
                                               .starGlobal = &L2_star,
                                               .characterAt = {},
                                               .characterMirrored = false,
                                               .tablePicture = nullptr,
                                               .firstStep = 0};
