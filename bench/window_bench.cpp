// One windowed moment, for bench/window_bench.sh: either a bare SDL window that copies one
// opaque full-window picture per frame, or the game brought to a moment of a playthrough and
// then played on in real time through the window's own frame loop.
//
//   qb_window_bench WxH bare SECONDS
//   qb_window_bench WxH SCRIPT AT SECONDS [full]
//
// The game's steps until a second before game second AT are taken at once, undrawn; from there
// the window loop runs in real time, so the drawing size has settled as a player's would, and
// from AT on it is measured for SECONDS of game time (or four times that of wall time, whichever
// comes first). `full`: every frame drawn at the window's size, never smaller. Prints one line:
// `frame_ms_median=X game_per_wall=G frames=N scale=R scene=S`.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "desktop/options.h"
#include "desktop/window_loop.h"
#include "host/desktop_channel.h"
#include "root/GameApp.h"
#include "sdl/factories.h"
#include "sdl/window.h"
#include "services/file_system.h"
#include "services/input_script.h"
#include "services/paths.h"
#include "services/script_player.h"
#include "services/settings_store.h"
#include "services/sinks.h"

namespace {

using WallClock = std::chrono::steady_clock;

double secondsSince(WallClock::time_point from) {
    return std::chrono::duration<double>(WallClock::now() - from).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The game's renderer flags and one opaque picture the size of the window, copied whole.
int runBare(int width, int height, double seconds) {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer =
        window != nullptr
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "qb_window_bench: no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGRA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), width * 4);
    SDL_ShowWindow(window);
    std::vector<double> frames;
    const auto start = WallClock::now();
    while (secondsSince(start) < seconds) {
        const auto frameStart = WallClock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        frames.push_back(secondsSince(frameStart) * 1000.0);
    }
    std::printf("frame_ms_median=%.2f game_per_wall=1.00 frames=%zu scale=1.00 scene=bare\n",
                median(frames), frames.size());
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// The script's own clock: the undrawn steps before the moment, then the loop's ticks.
class CountingTarget : public services::ScriptTarget {
  public:
    explicit CountingTarget(desktop::WindowLoop& loop) : loop_(loop) {}
    uint64_t ticks() const override { return skipped + loop_.ticks(); }
    engine::Vec2 designToView(engine::Vec2 p) const override { return loop_.designToView(p); }
    void queueTouch(engine::InputKind kind, engine::Vec2 p) override { loop_.queueTouch(kind, p); }
    void queueKey(engine::InputKind kind, int code) override { loop_.queueKey(kind, code); }
    void enterBackground() override { loop_.enterBackground(); }
    void enterForeground() override { loop_.enterForeground(); }
    uint64_t skipped = 0;

  private:
    desktop::WindowLoop& loop_;
};

// The game jumped to the moment on the first tick, then measured on the loop's own ticks.
class Moment : public desktop::WindowedGame {
  public:
    Moment(services::InputScript script, double at, double seconds)
        : script_(std::move(script)),
          jumpTick_(services::ScriptPlayer::dueTick(std::max(0.0, at - kSettleSeconds))),
          momentTick_(std::max(jumpTick_ + 1, services::ScriptPlayer::dueTick(at))),
          seconds_(seconds) {}

    void windowOpened(sdl::Window& window, engine::Services& services) override {
        window_ = &window;
        images_ = sdl::makeImageCodec();
        fonts_ = sdl::makeFontRasterizer(services.files);
        services.images = images_.get();
        services.fonts = fonts_.get();
    }

    engine::Application& launch(desktop::WindowLoop& loop) override {
        target_.emplace(loop);
        player_.emplace(std::move(script_), *target_);
        return *gameNativeInit();
    }

    bool beforeTick(desktop::WindowLoop& loop) override {
        if (target_->skipped == 0) {
            while (target_->ticks() < jumpTick_) {
                player_->injectDue();
                ++target_->skipped;
                window_->setDiscarding(true);
                loop.director().step();
            }
            window_->setDiscarding(false);
        }
        player_->injectDue();
        if (target_->ticks() == momentTick_) {
            loop.forgetFrames();
            measureStart_ = WallClock::now();
        }
        if (target_->ticks() > momentTick_) {
            wall_ = secondsSince(measureStart_);
            if (measuredGameSeconds() >= seconds_ || wall_ >= 4.0 * seconds_)
                return false;
        }
        return true;
    }

    void ended(desktop::WindowLoop& loop) override {
        const double game = measuredGameSeconds();
        const std::string scene = loop.director().getRunningSceneName();
        const auto summary = loop.stats().summaryOf(scene);
        std::printf("frame_ms_median=%.2f game_per_wall=%.2f frames=%llu scale=%.2f scene=%s\n",
                    summary ? summary->frameMsMedian : 0.0, wall_ > 0.0 ? game / wall_ : 0.0,
                    static_cast<unsigned long long>(summary ? summary->frames : 0),
                    summary ? summary->scale.value_or(1.0) : 1.0, scene.c_str());
        gameNativeShutdown();
    }

  private:
    // Played in real time before the moment: the clock and the drawing size settle.
    static constexpr double kSettleSeconds = 1.0;
    double measuredGameSeconds() const { return double(target_->ticks() - momentTick_) / 60.0; }
    services::InputScript script_;
    uint64_t jumpTick_;
    uint64_t momentTick_;
    double seconds_;
    sdl::Window* window_ = nullptr;
    std::unique_ptr<engine::ImageCodec> images_;
    std::unique_ptr<engine::FontRasterizer> fonts_;
    std::optional<CountingTarget> target_;
    std::optional<services::ScriptPlayer> player_;
    WallClock::time_point measureStart_{};
    double wall_ = 0.0;
};

int runMoment(int width, int height, const std::string& scriptPath, double at, double seconds,
              bool full) {
    services::InputScript script;
    if (scriptPath != "-") {
        auto loaded = services::loadInputScript(scriptPath);
        if (const auto* error = std::get_if<std::string>(&loaded)) {
            std::fprintf(stderr, "qb_window_bench: %s\n", error->c_str());
            return 2;
        }
        script = std::move(std::get<services::InputScript>(loaded));
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("qb_window_bench." + std::to_string(getpid()));
    desktop::Options options;
    options.windowWidth = width;
    options.windowHeight = height;
    options.windowGiven = true;
    options.mute = true;
    options.drawSmallerWhenSlow = !full;
    services::StderrLogSink log;
    services::DesktopFileSystem files(
        services::resolveAssetDir(std::nullopt, services::executableDir()),
        services::resolveDataDir(data.string()).value_or(""));
    services::FileSettingsStore settings(files.writablePath() + "/settings.txt");
    host::DesktopHostConfig hostConfig;
    hostConfig.settings = &settings;
    hostConfig.writableFolder = files.writablePath();
    host::DesktopChannel host(std::move(hostConfig));
    engine::Services services;
    services.settings = &settings;
    services.files = &files;
    services.host = &host;
    services.log = &log;
    Moment moment(std::move(script), at, seconds);
    const int code = desktop::runInWindow(options, services, moment);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 0;
    int height = 0;
    if (argc < 4 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 ||
        height <= 0) {
        std::fprintf(stderr,
                     "usage: qb_window_bench WxH bare SECONDS | WxH SCRIPT AT SECONDS [full]\n");
        return 2;
    }
    if (std::string(argv[2]) == "bare")
        return runBare(width, height, std::atof(argv[3]));
    if (argc < 5)
        return 2;
    const bool full = argc > 5 && std::string(argv[5]) == "full";
    return runMoment(width, height, argv[2], std::atof(argv[3]), std::atof(argv[4]), full);
}
