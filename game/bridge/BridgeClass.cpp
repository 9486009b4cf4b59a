/*
 * Forwards game requests to the host activity and works out how far a layer must shrink to clear
 * the banner. Calls to the activity are dropped when no director runs. scaleMyView sets the banner
 * height from AdSdkBridge against heightY, so it gives 1 until heightY has been filled in.
 */
#include "bridge/BridgeClass.h"

#include <cmath>

#include "app/GameState.h"
#include "bridge/AdSdkBridge.h"
#include "bridge/HostAccess.h"
#include "engine/log.h"

namespace {

void callActivity(const char* method) {
    if (auto* host = hostBridge())
        host->callStaticVoidMethod(AppActivityClassName, method, "()V");
}

float windowHeight() {
    const auto* director = engine::Director::getInstance();
    return director != nullptr ? director->getWinSize().height : engine::kDesignHeight;
}

}  // namespace

void BridgeClass::RateGame() {
    callActivity("launchMarket");
}

void BridgeClass::exitGame() {
    callActivity("popup1");
}

void BridgeClass::ShareMyImage() {
    engine::log("BridgeClass", "Share Image Android JNI");
    engine::log("BridgeClass", "Share Image Android");
    if (auto* host = hostBridge()) {
        host->callStaticVoidMethod(AppActivityClassName, "ShareImageAndroidJNI",
                                   "(Ljava/lang/String;)V", "ScreenShot.png");
    }
}

float BridgeClass::scaleMyView() {
    // Asked afresh at each call, so the factor follows the height the host reports at that moment.
    const int bannerHeight = AdSdkBridge::Get_Banner_Height();
    const float winH = windowHeight();
    // Before the frame height is known (or with no window) there is nothing to squeeze for;
    // dividing by it would scale the layer to infinity.
    if (heightY == 0.0f || winH == 0.0f)
        return 1.0f;
    // The banner is converted from device pixels to window units, then to a share of the window. A
    // 100 pixel banner on a 1000 pixel frame with a window height of 768 gives 76.8, then 0.1, so
    // the factor is 0.9.
    const float scale = 1.0f - ((static_cast<float>(bannerHeight) * winH) / heightY) / winH;
    return std::isfinite(scale) ? scale : 1.0f;
}

void BridgeClass::admobFullAd() {
    AdSdkBridge::Show_InterstitialAD();
}

void BridgeClass::rewardAd() {}
