#pragma once
// Process-wide state that crosses screens, and the layout helpers of the 1024 x 768 design space.

#include "engine/math.h"

class setting_panel;
class Hand_Indication;
class StarPopup;

extern int which_level;                    // level page shown / started, 1..5
extern int music;                          // sound switch: 1 on, 0 off
extern int isFullAdShow;                   // full-screen ad pacing counter
extern bool isFirstTimeLoad;               // the first loading screen of the process has run
extern bool isExitPopupVisible;            // a settings panel's exit popup is on screen
extern float heightY;                      // device frame height in pixels, captured at launch
extern int how_open;                       // configuration value, always 1
extern const char* AppActivityClassName;   // JNI class path of the host activity
extern const char* const kAdSdkClassPath;  // JNI class path of the ad SDK

// Raw, non-owning: valid only while their own level's scene runs.
extern setting_panel* L1_setting;
extern setting_panel* L2_setting;
extern setting_panel* L3_setting;
extern setting_panel* L4_setting;
extern setting_panel* L5_setting;
extern setting_panel* RUN_setting;
extern Hand_Indication* L1_hand;
extern Hand_Indication* L2_hand;
extern Hand_Indication* L3_hand;
extern Hand_Indication* L4_hand;
extern Hand_Indication* L5_hand;
extern StarPopup* L1_star;
extern StarPopup* L2_star;
extern StarPopup* L3_star;
extern StarPopup* L4_star;
extern StarPopup* L5_star;

// Where unused objects wait; raw, never converted.
inline constexpr engine::Vec2 kParkedPosition{1.0e8f, 1.0e8f};

// Evaluated afresh from the window size at every use.
float widthRatio();
float heightRatio();
float averageRatio();
engine::Vec2 designPoint(float x, float y);
engine::Vec2 designPoint(engine::Vec2 designUnits);

// Puts every global back to its start-of-process value (tests start each case fresh).
void resetGameState();
