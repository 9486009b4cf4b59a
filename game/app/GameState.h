#pragma once
// Process-wide state that crosses screens, and the layout helpers of the 1024 x 768 design space.

#include "engine/math.h"

extern int which_level;                    // level page shown / started, 1..5
extern int music;                          // sound switch: 1 on, 0 off
extern int isFullAdShow;                   // full-screen ad pacing counter
extern bool isFirstTimeLoad;               // the first loading screen of the process has run
extern bool isExitPopupVisible;            // a settings panel's exit popup is on screen
extern float heightY;                      // device frame height in pixels, captured at launch
extern int how_open;                       // configuration value, always 1
extern const char* AppActivityClassName;   // JNI class path of the host activity
extern const char* const kAdSdkClassPath;  // JNI class path of the ad SDK

// Where unused objects wait; raw, never converted.
inline constexpr engine::Vec2 kParkedPosition{1.0e8f, 1.0e8f};

// Evaluated afresh from the window size at every use.
float widthRatio();
float heightRatio();
float averageRatio();
engine::Vec2 designPoint(float x, float y);
engine::Vec2 designPoint(engine::Vec2 designUnits);

// Puts the globals above back to their start-of-process values. A level's overlay pointers are
// its table's (levels/tables/); resetGameState (levels/Levels.h) resets both.
void resetAppState();
