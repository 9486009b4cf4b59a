#pragma once
// The game's door to the host activity; every member is static.

class BridgeClass {
  public:
    static void RateGame();      // host "launchMarket"
    static void exitGame();      // host "popup1"
    static void ShareMyImage();  // host "ShareImageAndroidJNI" with "ScreenShot.png"

    // Vertical squeeze factor that keeps the bottom banner's strip free.
    static float scaleMyView();
    static void admobFullAd();
    static void rewardAd();
};
