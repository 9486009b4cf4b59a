/*
 * Holds the globals that outlive a screen and scales design coordinates to the window. designPoint
 * multiplies x and y by separate ratios, which are worked out from the director's window size at
 * the time of the call.
 */
#include "app/GameState.h"

#include "engine/director.h"

// QB_APP_ACTIVITY_CLASS and QB_AD_SDK_CLASS come from the build.

int which_level = 1;
int music = 1;
int isFullAdShow = 0;
bool isFirstTimeLoad = false;
bool isExitPopupVisible = false;
float heightY = 0.0f;
int how_open = 1;
const char* AppActivityClassName = QB_APP_ACTIVITY_CLASS;
const char* const kAdSdkClassPath = QB_AD_SDK_CLASS;

namespace {

engine::Size windowSize() {
    // Without a director the design size stands in, so the ratios can still be asked for.
    const auto* director = engine::Director::getInstance();
    return director != nullptr ? director->getWinSize()
                               : engine::Size{engine::kDesignWidth, engine::kDesignHeight};
}

}  // namespace

float widthRatio() {
    const auto s = windowSize();
    // The longer side is measured against 1024: a 2048 x 1536 window gives 2048 / 1024 = 2, an
    // upright 1536 x 2048 one gives 1536 / 768 = 2. A square window uses 1024 on both axes.
    return s.width / (s.height > s.width ? 768.0f : 1024.0f);
}

float heightRatio() {
    const auto s = windowSize();
    return s.height / (s.width > s.height ? 768.0f : 1024.0f);
}

float averageRatio() {
    return (widthRatio() + heightRatio()) / 2.0f;
}

engine::Vec2 designPoint(float x, float y) {
    return {x * widthRatio(), y * heightRatio()};
}

engine::Vec2 designPoint(engine::Vec2 designUnits) {
    return designPoint(designUnits.x, designUnits.y);
}

// Repeats the initial values above by hand, so a changed initialiser must be changed here too.
void resetAppState() {
    which_level = 1;
    music = 1;
    isFullAdShow = 0;
    isFirstTimeLoad = false;
    isExitPopupVisible = false;
    heightY = 0.0f;
    how_open = 1;
}
