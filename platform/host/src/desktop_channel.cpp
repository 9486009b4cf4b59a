/*
 * Answers the game's Java static calls with desktop code, chosen by class path, then method name
 * and signature. A void call goes to the activity or ad SDK handler; false from it, or an unknown
 * class, ends as one log line, much like a failed Java lookup. Effects run through the config's
 * callbacks where those are set, and otherwise through a default such as the browser opener or
 * process exit.
 */
#include "host/desktop_channel.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/log.h"
#include "host/process.h"

#ifndef QB_APP_ACTIVITY_CLASS
#define QB_APP_ACTIVITY_CLASS "org/quenbrook/game/AppActivity"
#endif
#ifndef QB_AD_SDK_CLASS
#define QB_AD_SDK_CLASS "org/quenbrook/ads/AdSdk"
#endif

namespace host {

namespace {

constexpr std::string_view kNoArgVoid = "()V";
constexpr std::string_view kStringArgVoid = "(Ljava/lang/String;)V";
constexpr std::string_view kNoArgString = "()Ljava/lang/String;";

// The SDK's fire-and-forget requests; on the desktop no ad is ever shown.
constexpr std::array<std::string_view, 8> kAdRequests = {
    "Show_Banner_Bottom", "Show_Banner",          "hide_Banner",        "Show_Box_Landscape_Right",
    "Hide_Box",           "Show_Interstitial_AD", "Show_Cross_Full_AD", "Show_More_Games",
};

bool isAdRequest(const std::string& method) {
    for (const auto request : kAdRequests) {
        if (method == request)
            return true;
    }
    return false;
}

}  // namespace

const char* builtActivityClassPath() {
    return QB_APP_ACTIVITY_CLASS;
}

const char* builtAdSdkClassPath() {
    return QB_AD_SDK_CLASS;
}

void DesktopChannel::callStaticVoid(const std::string& classPath, const std::string& method,
                                    const std::string& signature,
                                    const std::optional<std::string>& argument) {
    bool answered = false;
    // Paths are compared as exact text. The activity comes first: if both settings held the same
    // path, the SDK handler would not be reached.
    if (classPath == config_.activityClass) {
        answered = activityCall(method, signature, argument);
    } else if (classPath == config_.adSdkClass) {
        answered = adSdkCall(method, signature, argument);
    }
    if (!answered)
        log_.once(classPath, method, signature, "static method not found");
}

std::optional<std::string> DesktopChannel::callStaticString(const std::string& classPath,
                                                            const std::string& method,
                                                            const std::string& signature) {
    if (classPath == config_.adSdkClass && method == "Get_Banner_Height" &&
        signature == kNoArgString) {
        // Read at each call, so a height given to setBannerPx shows in the next answer: 90 goes
        // back as the text "90".
        return std::to_string(config_.bannerPx);
    }
    log_.once(classPath, method, signature, "static method not found");
    return std::nullopt;
}

bool DesktopChannel::activityCall(const std::string& method, const std::string& signature,
                                  const std::optional<std::string>& argument) {
    // Argument and signature have to agree, as they would in Java: "launchMarket" with an argument
    // falls through to false and is logged as not found.
    if (!argument && signature == kNoArgVoid) {
        if (method == "launchMarket") {
            openStorePage();
            return true;
        }
        if (method == "popup1") {
            askToLeave();
            return true;
        }
    }
    if (argument && signature == kStringArgVoid && method == "ShareImageAndroidJNI") {
        reportScreenshot(*argument);
        return true;
    }
    return false;
}

bool DesktopChannel::adSdkCall(const std::string& method, const std::string& signature,
                               const std::optional<std::string>& argument) const {
    if (argument || signature != kNoArgVoid || !isAdRequest(method))
        return false;
    // Without the callback the request still counts as answered, which keeps it out of the failure
    // log.
    if (method == "Show_More_Games" && config_.showMoreGames)
        config_.showMoreGames();
    return true;
}

void DesktopChannel::openStorePage() {
    std::string url = config_.storePageUrl;
    if (config_.settings != nullptr) {
        url = config_.settings->getStringForKey(kStorePageUrlKey, url);
    }
    // Checked after the settings are read, because a stored link replaces the configured one. A
    // refused link ends the request; the configured one is not tried instead.
    if (!isWebLink(url)) {
        engine::log("host", "store page link refused: %s", url.c_str());
        return;
    }
    if (config_.openUrl) {
        config_.openUrl(url);
    } else if (!openInBrowser(url)) {
        engine::log("host", "could not open the store page %s", url.c_str());
    }
}

void DesktopChannel::askToLeave() {
    // The first test guards the second: calling an empty std::function throws.
    const bool leave = config_.confirmExit && config_.confirmExit();
    // Reported before quitting, since std::exit below doesn't return.
    if (config_.traceAnswer)
        config_.traceAnswer(leave ? "popup1 leave" : "popup1 stay");
    if (!leave)
        return;
    if (config_.quit) {
        config_.quit();
    } else {
        std::exit(EXIT_SUCCESS);
    }
}

void DesktopChannel::reportScreenshot(const std::string& fileName) const {
    // "/data" and "shot.png" give "/data/shot.png"; with no folder the name stays relative to the
    // working directory.
    const std::string path =
        config_.writableFolder.empty() ? fileName : config_.writableFolder + "/" + fileName;
    // The popup asks whatever its save did: only a picture that is there is announced.
    std::error_code ec;
    // symlink_status doesn't follow links, so a link to a picture counts as missing. With the
    // error code given, an absent or unreadable path yields a status that isn't a regular file
    // instead of throwing.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) {
        engine::log("host", "screenshot to share saved as %s", path.c_str());
        if (config_.shareScreenshot)
            config_.shareScreenshot(path);
    } else {
        engine::log("host", "nothing to share: the screenshot %s is missing", path.c_str());
    }
}

}  // namespace host
