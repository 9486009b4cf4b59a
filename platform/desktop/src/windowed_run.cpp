#include "desktop/windowed_run.h"

#include <cstdio>

#include "desktop/window_loop.h"
#include "host/desktop_channel.h"
#include "sdl/factories.h"
#include "sdl/window.h"
#include "services/file_system.h"
#include "services/paths.h"
#include "services/script_player.h"
#include "services/settings_store.h"
#include "services/sinks.h"
#include "services/stop_signals.h"

#include "app/GameApp.h"

namespace desktop {
namespace {

// The same picture the desktop entry's icon is made from.
void showGameIcon(sdl::Window& window, const services::DesktopFileSystem& files,
                  engine::ImageCodec& images) {
    const auto bytes = files.readAsset("quenbrook_icon.png");
    const auto picture = bytes ? images.decode(*bytes) : std::nullopt;
    if (picture)
        window.setIcon(*picture);
}

}  // namespace

int runWindowed(const Options& options, services::InputScript script,
                services::InputRecorder* recorder) {
    services::StderrLogSink log;
    services::StreamTraceSink trace(stdout);
    services::DesktopFileSystem files(
        services::resolveAssetDir(options.assets, services::executableDir()),
        services::resolveDataDir(options.data));
    services::FileSettingsStore settings(files.writablePath() + "/settings.txt");
    // The window first: without one there is nothing to start.
    std::string whyNot;
    const auto window = sdl::Window::open(
        sdl::WindowConfig{options.windowWidth, options.windowHeight, options.fullscreen},
        "Quenbrook", &whyNot);
    if (!window) {
        std::fprintf(stderr, "quenbrook: %s\n", whyNot.c_str());
        return 1;
    }
    const auto images = sdl::makeImageCodec();
    showGameIcon(*window, files, *images);
    const auto fonts = sdl::makeFontRasterizer(&files);
    const auto audio = options.mute ? nullptr : sdl::makeAudioBackend(&files);

    host::DesktopHostConfig hostConfig;
    hostConfig.settings = &settings;
    hostConfig.writableFolder = files.writablePath();
    hostConfig.bannerPx = options.bannerPx;
    // A scripted run has nobody to answer: the question is answered "stay" at once.
    const bool scripted = options.inputFile || options.runFor;
    if (!scripted) {
        hostConfig.confirmExit = [] {
            return sdl::askYesNo("Quenbrook", "Do you want to leave the game?");
        };
    }
    hostConfig.traceAnswer = [](const std::string& answer) {
        if (auto* director = engine::Director::getInstance())
            director->trace("host", answer);
    };
    WindowLoop* running = nullptr;  // made once the director is
    hostConfig.quit = [&running] {
        if (running != nullptr)
            running->close();
    };
    host::DesktopChannel host(std::move(hostConfig));

    engine::Services services;
    services.audio = audio.get();
    services.settings = &settings;
    services.files = &files;
    services.host = &host;
    services.log = &log;
    services.trace = options.trace ? &trace : nullptr;
    services.images = images.get();
    services.fonts = fonts.get();
    services.renderer = window->renderer();
    services.makeOffscreenRenderer = sdl::Window::offscreenRendererFactory();
    services.seed = chooseSeed(options);
    if (options.trace)
        trace.event(0.0, "seed", std::to_string(services.seed));

    engine::Director director(services);
    WindowLoop loop(*window, director, options);
    running = &loop;
    // --input plays into the window on its ticks, as it does into a headless run.
    services::ScriptPlayer player(std::move(script), loop);
    loop.recordInto(recorder);
    GameApp* const app = gameNativeInit();
    const int code = loop.run(*app, [&](WindowLoop&) {
        if (services::stopRequested())
            return false;
        player.injectDue();
        return true;
    });
    if (recorder != nullptr)
        recorder->finish(loop.ticks());
    gameNativeShutdown();
    return code;
}

}  // namespace desktop
