/*
 * Passes ad requests to static methods of the host's ad SDK class. The void requests go through
 * callAdSdk, which does nothing when no director runs. The banner height comes back as text, which
 * parseBannerHeight turns into an int.
 */
#include "bridge/AdSdkBridge.h"

#include "app/GameState.h"
#include "bridge/HostAccess.h"

namespace {

void callAdSdk(const char* method) {
    if (auto* host = hostBridge())
        host->callStaticVoidMethod(kAdSdkClassPath, method, "()V");
}

}  // namespace

void AdSdkBridge::Show_Banner_Bottom() {
    callAdSdk("Show_Banner_Bottom");
}

void AdSdkBridge::Show_Banner() {
    callAdSdk("Show_Banner");
}

void AdSdkBridge::Hide_Banner() {
    // The host method is named by this string, and the spelling can differ from the C++ name:
    // lower case here, "Hide_Box" for Hide_BoxAD.
    callAdSdk("hide_Banner");
}

void AdSdkBridge::Show_BoxAD_Landscape_Right() {
    callAdSdk("Show_Box_Landscape_Right");
}

void AdSdkBridge::Hide_BoxAD() {
    callAdSdk("Hide_Box");
}

void AdSdkBridge::Show_InterstitialAD() {
    callAdSdk("Show_Interstitial_AD");
}

void AdSdkBridge::Show_interstitial_Cross_Promotion() {
    callAdSdk("Show_Cross_Full_AD");
}

void AdSdkBridge::Show_MoreGames() {
    callAdSdk("Show_More_Games");
}

int AdSdkBridge::Get_Banner_Height() {
    auto* host = hostBridge();
    // Zero reads as no banner, which leaves scaleMyView at a factor of 1.
    if (host == nullptr)
        return 0;
    return parseBannerHeight(
        host->callStaticStringMethod(kAdSdkClassPath, "Get_Banner_Height", "()Ljava/lang/String;"));
}
