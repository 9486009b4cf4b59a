#include "desktop/headless_run.h"

#include <chrono>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <optional>
#include <thread>

#include "desktop/run_start.h"
#include "desktop/screenshots.h"
#include "engine/log.h"
#include "headless/headless_platform.h"
#include "host/desktop_channel.h"
#include "services/frame_stats.h"
#include "services/paths.h"
#include "services/run_ticks.h"
#include "services/script_player.h"
#include "services/sinks.h"
#include "services/stop_signals.h"

#include "root/GameApp.h"

namespace desktop {

void launchGame(headless::HeadlessPlatform& platform) {
    GameApp* app = gameNativeInit();
    platform.attach(app);
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
}

void shutDownGame(headless::HeadlessPlatform& platform) {
    platform.attach(nullptr);
    gameNativeShutdown();
}

namespace {

// The desktop stand-ins for the host; nobody is there to look at a page, and the script answers
// the exit question. Leaving ends the run at the end of its step.
host::DesktopHostConfig desktopHost(headless::HeadlessPlatform& platform, const Options& options,
                                    ExitAnswers& answers, bool& leaving) {
    host::DesktopHostConfig config;
    config.settings = &platform.settings();
    config.writableFolder = platform.dataDir();
    config.bannerPx = options.bannerPx;
    config.openUrl = [](const std::string& url) {
        engine::log("host", "headless: not opening %s", url.c_str());
    };
    config.traceAnswer = [&platform](const std::string& answer) {
        platform.director().trace("host", answer);
    };
    config.confirmExit = [&answers] { return answers.answer(); };
    config.quit = [&leaving] { leaving = true; };
    return config;
}

// A screenshot of a new screen decodes and uploads every picture on it, and each capture reads a
// whole frame: big buffers that come and go. Kept in the heap once freed, the next ones reuse
// them instead of having the kernel hand out (and zero) fresh pages again.
void keepFreedPictureMemory() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);  // pictures decoded on other threads free into the same heap
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

// A step's time is its frame time here: the frame is drawn within it.
void stepMeasured(headless::HeadlessPlatform& platform, services::FrameStats& stats) {
    const engine::Director& director = platform.director();
    const uint64_t before = director.getStepCount();
    const auto start = std::chrono::steady_clock::now();
    platform.step();
    const auto end = std::chrono::steady_clock::now();
    if (director.getStepCount() != before) {
        stats.addFrame(director.getRunningSceneName(),
                       std::chrono::duration<double>(end - start).count(),
                       director.getFrameFigures());
    }
}

}  // namespace

int runHeadless(const Options& options, services::InputScript script,
                services::InputRecorder* recorder, engine::LogSink* log) {
    if (!options.screenshotsAt.empty() || options.screenshot)
        keepFreedPictureMemory();
    services::StreamTraceSink trace(stdout);
    std::optional<host::DesktopChannel> host;
    headless::HeadlessConfig config;
    config.assetDir = services::resolveAssetDir(options.assets, services::executableDir());
    const auto dataDir = services::resolveDataDir(options.data);
    config.dataDir = dataDir.value_or("");
    config.keepsNoFiles = !dataDir;
    config.frameWidth = options.windowWidth;
    config.frameHeight = options.windowHeight;
    config.seed = chooseSeed(options);
    config.bannerPx = options.bannerPx;
    config.traceForward = options.trace ? &trace : nullptr;
    config.logForward = log;
    config.traceEveryQuery = options.traceAll;
    config.keepRecords = false;  // everything goes straight on
    // A step nobody sees needs drawing only for its figures.
    config.drawSteps = options.stats;
    headless::HeadlessPlatform platform(config);
    ExitAnswers answers({}, recorder);
    bool leaving = false;
    host.emplace(desktopHost(platform, options, answers, leaving));
    platform.host().setForward(&*host);
    if (options.trace)
        traceRunStart(trace, options, config.seed);

    services::ScriptPlayer player(std::move(script), platform);
    answers.follow(&player, &platform);
    platform.recordInto(recorder);
    launchGame(platform);

    const uint64_t endTick = options.runFor ? services::dueTick(*options.runFor) : UINT64_MAX;
    const auto started = std::chrono::steady_clock::now();
    services::FrameStats stats;
    Screenshots shots(options, &platform.images(), services::writeFileAtomically);
    auto& pictures = shots.pictures();
    // Drawn while the game goes on, then encoded and written on the writer's thread.
    const auto inBackground = [&](const std::string& path) {
        platform.captureInBackground(
            pictures.takeWritten(),
            [&pictures, path](engine::Image image) { pictures.save(std::move(image), path); });
    };
    while (platform.ticks() < endTick && !leaving && !services::stopRequested()) {
        player.injectDue();
        if (options.stats) {
            stepMeasured(platform, stats);
        } else {
            platform.step();
        }
        shots.takeDue(platform.ticks(), inBackground);
        if (!options.runFor) {
            std::this_thread::sleep_until(started +
                                          std::chrono::duration<double>(platform.clockSeconds()));
        }
    }
    platform.finishCaptures();
    if (recorder != nullptr)
        recorder->finish(platform.ticks());
    const bool allSaved =
        shots.finish([&](const std::string& path) { pictures.save(platform.capture(), path); });
    if (options.stats)
        services::printStats(stats, stdout);
    shutDownGame(platform);
    return allSaved && !trace.failed() ? 0 : 1;
}

}  // namespace desktop
