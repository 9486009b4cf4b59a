// The quenbrook binary: parses the command line and runs the game in a window or headless.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "desktop/headless_run.h"
#include "desktop/options.h"
#include "desktop/tour.h"
#include "desktop/uncaught.h"
#include "desktop/windowed_run.h"
#include "engine/log.h"
#include "services/input_recorder.h"
#include "services/input_script.h"
#include "services/paths.h"
#include "services/quoted.h"
#include "services/sinks.h"
#include "services/stop_signals.h"

namespace {

constexpr int kArgumentError = 2;

int argumentError(const std::string& message) {
    std::fprintf(stderr, "quenbrook: %s\n", message.c_str());
    return kArgumentError;
}

}  // namespace

// Read by the leak checker of sanitized builds. SDL closes its D-Bus connection on the way out,
// but the library keeps its own allocations until a shutdown SDL never calls. Mesa's GL driver
// (*_dri.so) keeps a few allocations in its globals for good; its library is kept mapped to the
// end in these builds (sdl/driver_pin) so those frames can be named and left out here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:_dri.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

int main(int argc, char** argv) {
    auto parsed = desktop::parseOptions(argc, argv);
    if (const auto* error = std::get_if<std::string>(&parsed))
        return argumentError(*error);
    auto& options = std::get<desktop::Options>(parsed);
    if (options.help) {
        std::fputs(desktop::usageText().c_str(), stdout);
        return 0;
    }
    std::error_code ec;
    if (options.assets && !std::filesystem::is_directory(*options.assets, ec))
        return argumentError("--assets: no folder " + services::quoted(*options.assets));
    if (options.tourDir) {
        services::SilentLogSink quiet;
        engine::setDefaultLogSink(&quiet);
        const int code = desktop::runCatching([&] {
            return desktop::runTour(
                *options.tourDir,
                services::resolveAssetDir(options.assets, services::executableDir()));
        });
        engine::setDefaultLogSink(nullptr);
        return code;
    }
    services::InputScript script;
    if (options.inputFile) {
        auto loaded = services::loadInputScript(*options.inputFile);
        if (const auto* error = std::get_if<std::string>(&loaded))
            return argumentError(*error);
        script = std::move(std::get<services::InputScript>(loaded));
    }
    // Chosen once: the trace and a recording name the same seed.
    options.seed = desktop::chooseSeed(options);
    options.seedGiven = true;
    std::unique_ptr<services::InputRecorder> recorder;
    if (options.recordFile) {
        auto opened = services::InputRecorder::open(*options.recordFile, options.seed);
        if (const auto* why = std::get_if<std::string>(&opened))
            return argumentError("--record: " + services::printable(*options.recordFile) + ": " +
                                 *why);
        recorder = std::move(std::get<std::unique_ptr<services::InputRecorder>>(opened));
    }
    // The game's log lines only when asked for: a player's terminal stays quiet.
    std::unique_ptr<engine::LogSink> log;
    if (options.logFile) {
        log = services::FileLogSink::open(*options.logFile);
        if (!log)
            return argumentError("--log: cannot write " + services::quoted(*options.logFile));
    } else if (options.verbose) {
        log = std::make_unique<services::StderrLogSink>();
    } else {
        log = std::make_unique<services::SilentLogSink>();
    }
    engine::setDefaultLogSink(log.get());
    services::installStopSignals();
    int code = desktop::runCatching([&] {
        if (!options.headless)
            return desktop::runWindowed(options, std::move(script), recorder.get(), log.get());
        return desktop::runHeadless(options, std::move(script), recorder.get(), log.get());
    });
    if (code == 0 && recorder != nullptr && recorder->failed())
        code = 1;
    // The run was finished as for SIGTERM, but a hang-up still reads as one to whoever waits.
    if (code == 0 && services::stopSignal() == SIGHUP)
        code = 128 + SIGHUP;
    engine::setDefaultLogSink(nullptr);
    return code;
}
