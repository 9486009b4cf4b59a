#pragma once
// The command line of the quenbrook binary.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace desktop {

struct Options {
    bool headless = false;
    std::optional<double> runFor;           // game seconds, then exit 0
    std::optional<std::string> screenshot;  // at exit
    std::vector<std::pair<double, std::string>> screenshotsAt;
    std::optional<std::string> inputFile;
    std::optional<std::string> recordFile;  // what enters the game, as an input script
    bool trace = false;
    bool traceAll = false;               // --trace=all: every host query, not only changed answers
    std::optional<std::string> logFile;  // the game's log lines; else stderr with --verbose
    bool verbose = false;
    uint64_t seed = 1;
    bool seedGiven = false;
    std::optional<std::string> assets;
    std::optional<std::string> data;
    int windowWidth = 1024;
    int windowHeight = 768;
    bool windowGiven = false;  // else a window opens at the largest 4:3 size the display fits
    std::string renderer;      // one of SDL's render drivers; empty: SDL's choice
    bool fullscreen = false;
    int bannerPx = 0;
    bool mute = false;
    bool stats = false;
    // Frames over budget are drawn smaller; off, every frame is drawn at the window's size.
    bool drawSmallerWhenSlow = true;
    bool help = false;
    std::optional<std::string> tourDir;  // --tour DIR: the whole game played into DIR
};

// Parses argv; on error returns the one-line message.
std::variant<Options, std::string> parseOptions(int argc, char** argv);
std::string usageText();
// --seed, else a fresh random seed (printed by --trace, so the run can be replayed).
uint64_t chooseSeed(const Options& options);

}  // namespace desktop
