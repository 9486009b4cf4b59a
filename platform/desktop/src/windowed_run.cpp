/*
 * Sets up a windowed run of the game and returns its exit code. runWindowed builds the files,
 * settings, trace, exit answers and host channel, then hands them to runInWindow, which calls back
 * into GameInWindow: once when the window is open, at launch, before each tick and at the end. The
 * services hold plain pointers to objects owned here, so those objects are declared ahead of the
 * run and outlive it.
 */
#include "desktop/windowed_run.h"

#include <cstdio>
#include <optional>

#include "desktop/run_start.h"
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

#include "root/GameApp.h"

namespace desktop {
namespace {

// The same picture the desktop entry's icon is made from.
void showGameIcon(sdl::Window& window, const services::DesktopFileSystem& files,
                  engine::ImageCodec& images) {
    // An icon that can't be read or decoded is skipped, and the window keeps the one it has.
    const auto bytes = files.readAsset("quenbrook_icon.png");
    const auto picture = bytes ? images.decode(*bytes) : std::nullopt;
    if (picture)
        window.setIcon(*picture);
}

// The game in the window: the rest of its services once the window is open, the script played
// into the loop's ticks, the recording finished with the run.
class GameInWindow : public WindowedGame {
  public:
    GameInWindow(const Options& options, services::DesktopFileSystem& files,
                 services::StreamTraceSink& trace, services::InputScript script,
                 services::InputRecorder* recorder, ExitAnswers& answers)
        : options_(options),
          files_(files),
          trace_(trace),
          script_(std::move(script)),
          recorder_(recorder),
          answers_(answers) {}

    void windowOpened(sdl::Window& window, engine::Services& services) override {
        images_ = sdl::makeImageCodec();
        showGameIcon(window, files_, *images_);
        fonts_ = sdl::makeFontRasterizer(&files_);
        if (!options_.mute) {
            bool opened = false;
            // The backend is handed on even when no device opened; the message on stderr is the
            // only difference here. With mute, audio_ stays null.
            audio_ = sdl::makeAudioBackend(&files_, &opened);
            if (!opened)
                std::fputs("no sound device: playing silently\n", stderr);
        }
        services.audio = audio_.get();
        services.images = images_.get();
        services.fonts = fonts_.get();
        // The seed has to be chosen before traceRunStart, which writes it into the trace.
        services.seed = chooseSeed(options_);
        services.traceEveryQuery = options_.traceAll;
        if (options_.trace)
            traceRunStart(trace_, options_, services.seed);
    }

    // Good for one run only, as the script is moved into the player. The player, the answers and
    // the recorder are connected before the game starts, so they are in place from the first tick.
    engine::Application& launch(WindowLoop& loop) override {
        running_ = &loop;
        // --input plays into the window on its ticks, as it does into a headless run.
        player_.emplace(std::move(script_), loop);
        answers_.follow(&*player_, &loop);
        loop.recordInto(recorder_);
        return *gameNativeInit();
    }

    bool beforeTick(WindowLoop&) override {
        // A stop signal ends the run through the loop's normal exit, so ended() still finishes the
        // recording and shuts the game down.
        if (services::stopRequested())
            return false;
        player_->injectDue();
        return true;
    }

    void ended(WindowLoop& loop) override {
        // The final tick count tells the recorder how long the run was, even if nothing was input
        // near its end.
        if (recorder_ != nullptr)
            recorder_->finish(loop.ticks());
        gameNativeShutdown();
        // The loop is destroyed soon after this returns, so both pointers to it are dropped; a
        // late quit() then does nothing.
        answers_.follow(nullptr, nullptr);
        running_ = nullptr;
    }

    // The host's quit: ends the run like closing the window.
    void quit() {
        if (running_ != nullptr)
            running_->close();
    }

  private:
    const Options& options_;
    services::DesktopFileSystem& files_;
    services::StreamTraceSink& trace_;
    services::InputScript script_;
    services::InputRecorder* recorder_;
    ExitAnswers& answers_;
    // Owned here while engine::Services carries raw pointers to them. The director lives inside
    // runInWindow, so it is gone before these are.
    std::unique_ptr<engine::ImageCodec> images_;
    std::unique_ptr<engine::FontRasterizer> fonts_;
    std::unique_ptr<engine::AudioBackend> audio_;
    std::optional<services::ScriptPlayer> player_;
    WindowLoop* running_ = nullptr;
};

}  // namespace

int runWindowed(const Options& options, services::InputScript script,
                services::InputRecorder* recorder, engine::LogSink* log) {
    services::StreamTraceSink trace(stdout);
    services::DesktopFileSystem files(
        services::resolveAssetDir(options.assets, services::executableDir()),
        services::resolveDataDir(options.data).value_or(""));
    services::FileSettingsStore settings(services::settingsFileIn(files.writablePath()));
    // A scripted run has nobody to answer: the script answers, else "stay" at once.
    const bool scripted = options.inputFile || options.runFor;
    // An empty function stands for "no one to ask", so a run with an input file or a time limit
    // never waits on a dialog.
    ExitAnswers answers(
        scripted ? std::function<bool()>()
                 : [] { return sdl::askYesNo("Quenbrook", "Do you want to leave the game?"); },
        recorder);
    GameInWindow game(options, files, trace, std::move(script), recorder, answers);

    host::DesktopHostConfig hostConfig;
    hostConfig.settings = &settings;
    hostConfig.writableFolder = files.writablePath();
    hostConfig.bannerPx = options.bannerPx;
    // This and the quit function capture locals by reference. The host is declared after both, so
    // it is destroyed before them.
    hostConfig.confirmExit = [&answers] { return answers.answer(); };
    hostConfig.traceAnswer = [](const std::string& answer) {
        // An answer is traced only while a director exists.
        if (auto* director = engine::Director::getInstance())
            director->trace("host", answer);
    };
    hostConfig.quit = [&game] { game.quit(); };
    host::DesktopChannel host(std::move(hostConfig));

    engine::Services services;
    services.settings = &settings;
    services.files = &files;
    services.host = &host;
    services.log = log;
    // The trace object is made in any case, but the engine gets it only when tracing was asked
    // for.
    services.trace = options.trace ? &trace : nullptr;
    const int code = runInWindow(options, services, game);
    // A failed trace turns a clean 0 into 1; a code that already reports an error is passed on
    // unchanged.
    return code == 0 && trace.failed() ? 1 : code;
}

}  // namespace desktop
