// The game in a web page. The page's address takes the options the desktop's command line
// does for a scripted run: ?input=NAME (a script beside the page), seed=N, trace, stats,
// run-for=T and mute; fast runs twenty steps per animation frame (for tests).
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "engine/director.h"
#include "gated_audio.h"
#include "host/desktop_channel.h"
#include "page.h"
#include "sdl/factories.h"
#include "sdl/window.h"
#include "services/file_system.h"
#include "services/input_script.h"
#include "services/numbers.h"
#include "services/run_ticks.h"
#include "services/script_player.h"
#include "services/settings_store.h"
#include "services/sinks.h"
#include "web_loop.h"

#include "root/GameApp.h"

namespace {

constexpr const char* kAssetDir = "/assets";
constexpr const char* kDataDir = "/data";
constexpr const char* kScriptPath = "/input/script.txt";

// Log lines go to the console as information; problems the page can't fix are its own lines.
class ConsoleLogSink : public engine::LogSink {
  public:
    void write(const std::string& tag, const std::string& line) override {
        web::consoleInfo(tag + ": " + line);
    }
};

// The stored settings outlive a reload: every write reaches the browser's storage.
class StoredSettings : public services::FileSettingsStore {
  public:
    using FileSettingsStore::FileSettingsStore;
    bool flush() override {
        const bool written = FileSettingsStore::flush();
        if (written)
            web::persistData();
        return written;
    }
};

void warn(const std::string& line) {
    std::fprintf(stderr, "quenbrook: %s\n", line.c_str());
}

uint64_t chooseSeed() {
    if (const auto text = web::pageOption("seed")) {
        if (const auto seed = services::parseInteger<uint64_t>(*text))
            return *seed;
        warn("seed: not a whole number: " + *text + " (a random one is used)");
    }
    std::random_device device;
    return (uint64_t{device()} << 32) | device();
}

uint64_t chooseRunFor() {
    const auto text = web::pageOption("run-for");
    if (!text)
        return 0;
    if (const auto seconds = services::parseSeconds(*text))
        return services::dueTick(*seconds);
    warn("run-for: not a time in seconds: " + *text + " (the game runs on)");
    return 0;
}

// An input script that doesn't parse is reported and the game goes on without it.
services::InputScript loadScript() {
    if (!web::pageOption("input"))
        return {};
    std::FILE* file = std::fopen(kScriptPath, "rb");
    if (file == nullptr)
        return {};  // the page said why it has none
    std::fclose(file);
    auto loaded = services::loadInputScript(kScriptPath);
    if (const auto* error = std::get_if<std::string>(&loaded)) {
        warn("input script not played: " + *error);
        return {};
    }
    return std::move(std::get<services::InputScript>(loaded));
}

// Everything the page's game keeps for as long as the page lives.
struct PageGame {
    ConsoleLogSink log;
    services::StreamTraceSink trace{stdout};
    services::DesktopFileSystem files{kAssetDir, kDataDir};
    StoredSettings settings{std::string(kDataDir) + "/settings.txt"};
    std::unique_ptr<sdl::Window> window;
    std::unique_ptr<engine::ImageCodec> images;
    std::unique_ptr<engine::FontRasterizer> fonts;
    std::unique_ptr<web::GatedAudio> audio;
    std::unique_ptr<host::DesktopChannel> host;
    std::unique_ptr<engine::Director> director;
    std::unique_ptr<web::WebLoop> loop;
    std::unique_ptr<services::ScriptPlayer> player;
};

host::DesktopHostConfig pageHost(PageGame& game) {
    host::DesktopHostConfig config;
    config.settings = &game.settings;
    config.writableFolder = game.files.writablePath();
    config.bannerPx = 0;  // no banner in a page
    // Links leave the game only through the grown-up gate.
    config.openUrl = [](const std::string&) { web::openLink("rate"); };
    config.showMoreGames = [] { web::openLink("moreGames"); };
    config.shareScreenshot = [](const std::string& path) { web::sharePicture(path); };
    // A page can't be left by the game: the title's question is answered "stay".
    config.traceAnswer = [&game](const std::string& answer) {
        if (game.director)
            game.director->trace("host", answer);
    };
    config.quit = [] {};
    return config;
}

bool startGame(PageGame& game) {
    // The page's canvas is the window.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "emscripten");
    std::string whyNot;
    game.window = sdl::Window::open(sdl::WindowConfig{}, "Quenbrook", &whyNot);
    if (!game.window) {
        warn(whyNot);
        return false;
    }
    const bool trace = web::pageOption("trace").has_value();
    game.images = sdl::makeImageCodec();
    game.fonts = sdl::makeFontRasterizer(&game.files);
    if (!web::pageOption("mute")) {
        game.audio = std::make_unique<web::GatedAudio>(
            [&game] { return sdl::makeAudioBackend(&game.files); });
    }
    game.host = std::make_unique<host::DesktopChannel>(pageHost(game));

    engine::Services services;
    services.audio = game.audio.get();
    services.settings = &game.settings;
    services.files = &game.files;
    services.host = game.host.get();
    services.log = &game.log;
    services.trace = trace ? &game.trace : nullptr;
    services.images = game.images.get();
    services.fonts = game.fonts.get();
    services.renderer = game.window->renderer();
    services.makeOffscreenRenderer = game.window->offscreenRendererFactory();
    services.seed = chooseSeed();
    // The same first lines as a desktop run's trace; the page has no trace=all.
    if (trace) {
        game.trace.event(0.0, "seed", std::to_string(services.seed));
        game.trace.event(0.0, "trace",
                         "a host query only when its answer changes (--trace=all: every one)");
    }

    game.director = std::make_unique<engine::Director>(services);
    web::LoopOptions options;
    options.runForTicks = chooseRunFor();
    options.stats = web::pageOption("stats").has_value();
    // Twenty steps a frame: the game's time runs about twenty times as fast.
    if (web::pageOption("fast"))
        options.fixedStepsPerFrame = 20;
    options.beforeTick = [&game] { game.player->injectDue(); };
    options.beforeFrame = [&game] {
        if (game.audio)
            game.audio->poll(web::hasGestured());
    };
    game.loop = std::make_unique<web::WebLoop>(*game.window, *game.director, std::move(options));
    game.player = std::make_unique<services::ScriptPlayer>(loadScript(), *game.loop);
    return game.loop->start(*gameNativeInit());
}

}  // namespace

int main() {
    // Lives as long as the page: the browser's animation frames call into it after main returns.
    web::keepAudioShims();
    static PageGame game;
    if (!startGame(game)) {
        warn("the game could not start");
        return 1;
    }
    return 0;
}
