#pragma once
// Requests to the ad SDK; fire-and-forget, except the banner height.

#include <string>

class AdSdkBridge {
  public:
    static void Show_Banner_Bottom();
    static void Show_Banner();
    static void Hide_Banner();
    static void Show_BoxAD_Landscape_Right();
    static void Hide_BoxAD();
    static void Show_InterstitialAD();
    static void Show_interstitial_Cross_Promotion();
    static void Show_MoreGames();
    static int Get_Banner_Height();
    // Reads a banner height the way formatted stream input reads an int.
    static int parseBannerHeight(const std::string& text);
};
