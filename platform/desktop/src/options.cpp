/*
 * Turns the command line into an Options value or a one-line error, and supplies the help text and
 * the run's seed. parseOptions walks the arguments from left to right, splits off an inline
 * "=value", offers each name to applyFlag and, if that declines it, looks it up among the valued
 * options and passes it to applyValue. The first error ends the parsing. Nothing is printed here:
 * the message goes back as the string side of the variant, for the caller to show.
 */
#include "desktop/options.h"

#include "sdl/window.h"
#include "services/numbers.h"
#include "services/quoted.h"

#include <algorithm>
#include <random>
#include <string_view>

namespace desktop {
namespace {

using Error = std::string;

// Also the upper bound of --banner, so a change here moves both limits.
constexpr int kMaxWindowSide = 16384;

// Splits at the first 'x': "800x600" gives {800, 600}. Both sides must parse and lie between 1 and
// 16384, so "0x600" gives nothing.
std::optional<std::pair<int, int>> parseWindowSize(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return {};
    const auto w = services::parseInteger<int>(text.substr(0, x));
    const auto h = services::parseInteger<int>(text.substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0 || *w > kMaxWindowSide || *h > kMaxWindowSide)
        return {};
    return std::pair{*w, *h};
}

// Splits at the first colon, so the path may hold colons itself: "2.5:a:b.png" gives 2.5 and
// "a:b.png". A missing colon or an empty path gives nothing.
std::optional<std::pair<double, std::string>> parseTimedPath(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon + 1 == text.size())
        return {};
    const auto seconds = services::parseSeconds(text.substr(0, colon));
    if (!seconds)
        return {};
    return std::pair{*seconds, std::string(text.substr(colon + 1))};
}

// Applies one option that takes a value; returns an error message or nothing.
std::optional<Error> applyValue(Options& o, std::string_view name, std::string_view value) {
    if (name == "--run-for") {
        const auto s = services::parseSeconds(value);
        if (!s)
            return "--run-for needs a number of seconds up to 10000000, got " +
                   services::quoted(value);
        o.runFor = *s;
    } else if (name == "--screenshot") {
        if (value.empty())
            return Error("--screenshot needs a file path");
        o.screenshot = std::string(value);
    } else if (name == "--screenshot-at") {
        auto timed = parseTimedPath(value);
        if (!timed)
            return "--screenshot-at needs SECONDS:PATH (seconds up to 10000000), got " +
                   services::quoted(value);
        // Repeated shots add up here, while a repeat of another valued option replaces the earlier
        // value.
        o.screenshotsAt.push_back(std::move(*timed));
    } else if (name == "--input") {
        if (value.empty())
            return Error("--input needs a file path");
        o.inputFile = std::string(value);
    } else if (name == "--record") {
        if (value.empty())
            return Error("--record needs a file path");
        o.recordFile = std::string(value);
    } else if (name == "--seed") {
        const auto s = services::parseInteger<uint64_t>(value);
        if (!s)
            return "--seed needs a whole number, got " + services::quoted(value);
        o.seed = *s;
        // Lets chooseSeed tell "--seed 0" from no seed at all.
        o.seedGiven = true;
    } else if (name == "--tour") {
        if (value.empty())
            return Error("--tour needs a folder");
        o.tourDir = std::string(value);
    } else if (name == "--log") {
        if (value.empty())
            return Error("--log needs a file path");
        o.logFile = std::string(value);
    } else if (name == "--assets") {
        if (value.empty())
            return Error("--assets needs a folder");
        o.assets = std::string(value);
    } else if (name == "--data") {
        if (value.empty())
            return Error("--data needs a folder");
        o.data = std::string(value);
    } else if (name == "--window") {
        const auto size = parseWindowSize(value);
        if (!size)
            return "--window needs WIDTHxHEIGHT, got " + services::quoted(value);
        o.windowWidth = size->first;
        o.windowHeight = size->second;
        // Tells a size that was asked for from the default one, even when the numbers are equal.
        o.windowGiven = true;
    } else if (name == "--renderer") {
        // The accepted names come from SDL on this machine, so a command line that works here can
        // be refused elsewhere.
        const auto names = sdl::renderDriverNames();
        if (std::find(names.begin(), names.end(), value) == names.end()) {
            std::string known;
            for (const auto& n : names)
                known += (known.empty() ? "" : ", ") + n;
            return "--renderer " + services::quoted(value) +
                   " is not one of this machine's: " + known;
        }
        o.renderer = std::string(value);
    } else if (name == "--banner") {
        const auto px = services::parseInteger<int>(value);
        // Zero is allowed here, unlike for a window side.
        if (!px || *px < 0 || *px > kMaxWindowSide)
            return "--banner needs a height in pixels, got " + services::quoted(value);
        o.bannerPx = *px;
    } else {
        // parseOptions lets only names from kValued through, so this is reached only when that
        // list has a name without a branch above.
        return "unknown option " + services::printable(name);
    }
    return {};
}

// Applies one option without a value; false when the name is not such an option.
bool applyFlag(Options& o, std::string_view name) {
    // The assignment itself yields true, so each of these returns both sets the flag and reports
    // the name as known.
    if (name == "--headless")
        return o.headless = true;
    if (name == "--trace")
        return o.trace = true;
    if (name == "--fullscreen")
        return o.fullscreen = true;
    if (name == "--verbose")
        return o.verbose = true;
    if (name == "--mute")
        return o.mute = true;
    if (name == "--stats")
        return o.stats = true;
    if (name == "--help" || name == "-h")
        return o.help = true;
    return false;
}

}  // namespace

std::variant<Options, std::string> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Only arguments with two dashes are split, and at the first '=': "--input=a=b" gives the
        // name "--input" and the value "a=b". "--input=" gives a value that is present but empty,
        // which applyValue refuses.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        // A flag written with a value skips this branch and is turned down below, "--trace=all"
        // excepted.
        if (!inlineValue && applyFlag(options, name))
            continue;
        // The value counts only when joined by '='. In "--trace all" the flag is taken above and
        // "all" then fails as an unexpected argument.
        if (name == "--trace" && inlineValue == "all") {
            options.trace = options.traceAll = true;
            continue;
        }
        // A value in an argument of its own is consumed together with its option further down, so
        // a bare word that gets here belongs to none.
        if (!name.starts_with("-"))
            return "unexpected argument " + services::quoted(arg);
        // Being listed here decides whether the next argument is consumed as a value. A new valued
        // option needs an entry here, a branch in applyValue and a line in usageText.
        static constexpr std::string_view kValued[] = {
            "--run-for", "--screenshot", "--screenshot-at", "--input",  "--record",
            "--seed",    "--assets",     "--data",          "--window", "--banner",
            "--log",     "--tour",       "--renderer"};
        bool valued = false;
        for (const auto v : kValued)
            valued = valued || v == name;
        if (!valued) {
            // The throwaway Options is there only to ask whether the name is a flag, so that
            // "--mute=1" gets a more exact message than an unknown name does.
            Options scratch;
            if (inlineValue && applyFlag(scratch, name))
                return std::string(name) + " takes no value";
            return "unknown option " + services::printable(name) + " (see --help)";
        }
        std::string_view value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < argc) {
            // Taken as it stands, so a value may begin with a dash.
            value = argv[++i];
        } else {
            return std::string(name) + " needs a value";
        }
        if (auto error = applyValue(options, name, value))
            return *error;
    }
    // Parsing has reached the end by now, so an error anywhere on the line wins over --help.
    return options;
}

std::string usageText() {
    return "usage: quenbrook [options]\n"
           "  --headless            no window; steps run on a virtual clock\n"
           "  --run-for S           run S game seconds, then exit 0\n"
           "  --screenshot PATH     save a PNG of the last frame at exit\n"
           "  --screenshot-at T:PATH  save a PNG at game second T (repeatable)\n"
           "  --input FILE          play a script of timed input\n"
           "  --record FILE         write what enters the game (mouse, keys, focus, script)\n"
           "                        as a script of timed input, the seed on a comment line\n"
           "  --trace               print scene, overlay, host, sound and music events\n"
           "                        (a host query only when its answer changes)\n"
           "  --trace=all           the same with every host query\n"
           "  --log FILE            write the game's log lines to FILE\n"
           "  --verbose             write the game's log lines to stderr\n"
           "  --seed N              seed of the shared random generator\n"
           "  --assets DIR          read assets from DIR\n"
           "  --data DIR            write settings and screenshots into DIR\n"
           "  --window WxH          window (frame) size in pixels, default the largest 4:3\n"
           "                        size the screen fits (1024x768 headless)\n"
           "  --renderer NAME       SDL's renderer for the window: opengl, opengles2, software\n"
           "  --fullscreen          fullscreen window\n"
           "  --banner PX           pretend an ad banner of PX pixels at the bottom\n"
           "  --mute                no sound\n"
           "  --stats               print frame times, fill and draws per scene at exit\n"
           "  --tour DIR            play the whole game headless from built-in scripts, with\n"
           "                        captures, DIR/index.html and DIR/contact-sheet.png\n"
           "  --help                this text\n";
}

// Without a given seed each call draws a new one. A caller that needs the same seed twice must
// keep it, as main does by storing it in the options and setting seedGiven before the run starts.
uint64_t chooseSeed(const Options& options) {
    if (options.seedGiven)
        return options.seed;
    std::random_device device;
    // Two 32-bit draws make the 64-bit seed. The first is widened before the shift, since shifting
    // a 32-bit value by 32 is undefined.
    return (uint64_t{device()} << 32) | device();
}

}  // namespace desktop
