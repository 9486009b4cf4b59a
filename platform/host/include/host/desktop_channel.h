#pragma once
// The host channel on the desktop: native stand-ins for the host activity and the ad SDK.

#include <functional>
#include <string>

#include "engine/services.h"
#include "host/lookup_log.h"

namespace host {

// The JNI class paths the game is built with.
const char* builtActivityClassPath();
const char* builtAdSdkClassPath();

// Settings-store key of the store page link; the configured link is the fallback.
inline constexpr const char* kStorePageUrlKey = "StorePageUrl";
inline constexpr const char* kDefaultStorePageUrl = "https://example.org/";

struct DesktopHostConfig {
    std::string activityClass = builtActivityClassPath();
    std::string adSdkClass = builtAdSdkClassPath();
    std::string storePageUrl = kDefaultStorePageUrl;
    // Read at every "launchMarket"; may be null.
    const engine::SettingsStore* settings = nullptr;
    // Where the game saves its screenshot (no trailing separator).
    std::string writableFolder;
    // What "Get_Banner_Height" answers, in frame pixels.
    int bannerPx = 0;
    // Asks whether to leave the game; unset answers no at once (nobody there, or a scripted
    // run that must not wait for a person).
    std::function<bool()> confirmExit;
    // Hears "popup1 stay" or "popup1 leave" once the question is answered (for --trace).
    std::function<void(const std::string& answer)> traceAnswer;
    // Ends the game after a yes; unset ends the process.
    std::function<void()> quit;
    // Opens a web link; unset uses xdg-open.
    std::function<void(const std::string& url)> openUrl;
    // Hands on the screenshot to share, after its log line; unset leaves it in the folder.
    std::function<void(const std::string& path)> shareScreenshot;
    // Shows the more-games page; unset, the request is one of the ads (nothing is shown).
    std::function<void()> showMoreGames;
};

class DesktopChannel : public engine::HostChannel {
  public:
    explicit DesktopChannel(DesktopHostConfig config) : config_(std::move(config)) {}

    void callStaticVoid(const std::string& classPath, const std::string& method,
                        const std::string& signature,
                        const std::optional<std::string>& argument) override;
    std::optional<std::string> callStaticString(const std::string& classPath,
                                                const std::string& method,
                                                const std::string& signature) override;

    void setBannerPx(int px) { config_.bannerPx = px; }

  private:
    bool activityCall(const std::string& method, const std::string& signature,
                      const std::optional<std::string>& argument);
    bool adSdkCall(const std::string& method, const std::string& signature,
                   const std::optional<std::string>& argument) const;
    void openStorePage();
    void askToLeave();
    void reportScreenshot(const std::string& fileName) const;

    DesktopHostConfig config_;
    LookupLog log_;
};

}  // namespace host
