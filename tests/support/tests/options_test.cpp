/*
 * Checks how command lines are read, at two levels. The in-process tests build an argument list,
 * hand it to desktop::parseOptions and inspect the variant it returns, which holds either filled
 * Options or an error text. The Binary tests start the built program through the shell and judge
 * it by exit status and stderr, which also covers trouble with files and displays. The quoting
 * tests in between pin how user input is shown inside a message, because an error has to stay on
 * one line whatever was typed.
 */
#include "desktop/options.h"

#include <gtest/gtest.h>

#include "services/quoted.h"

#include <algorithm>
#include <string>

#include "run_binary.h"

namespace {

// Takes the list by value because the program name goes in front and argv points into these very
// strings. The pointers are collected after the insert, since inserting moves the strings and
// would leave earlier pointers stale. Unlike main's argv there is no null pointer at the end, so
// the count is the only bound.
std::variant<desktop::Options, std::string> parse(std::vector<std::string> args) {
    args.insert(args.begin(), "quenbrook");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return desktop::parseOptions(static_cast<int>(argv.size()), argv.data());
}

// An error text is recorded as a non-fatal failure and default Options come back, so the caller's
// own checks still run and may fail as well. The fatal gtest macros can't be used here because
// they need a function returning void.
desktop::Options parseGood(std::vector<std::string> args) {
    auto result = parse(std::move(args));
    if (auto* error = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << *error;
        return {};
    }
    return std::get<desktop::Options>(result);
}

TEST(Options, DefaultsWithoutArguments) {
    const auto o = parseGood({});
    EXPECT_FALSE(o.headless);
    // An empty optional means that no length was given, which is not the same as a length of 0.
    EXPECT_FALSE(o.runFor);
    EXPECT_FALSE(o.trace);
    EXPECT_FALSE(o.seedGiven);
    EXPECT_EQ(o.windowWidth, 1024);
    EXPECT_EQ(o.windowHeight, 768);
    EXPECT_EQ(o.bannerPx, 0);
}

TEST(Options, EveryOptionIsRead) {
    // Mixes the two spellings, "--name value" and "--name=value", and gives --screenshot-at twice
    // to show that it collects entries where a plain option holds one value.
    const auto o = parseGood({"--headless",
                              "--run-for",
                              "8",
                              "--screenshot",
                              "out.png",
                              "--screenshot-at",
                              "2.5:a.png",
                              "--screenshot-at=0:b:c.png",
                              "--input",
                              "in.txt",
                              "--record=rec.txt",
                              "--trace",
                              "--seed",
                              "42",
                              "--assets",
                              "A",
                              "--data=D",
                              "--window",
                              "800x600",
                              "--fullscreen",
                              "--banner",
                              "96",
                              "--mute",
                              "--log",
                              "game.log",
                              "--verbose"});
    EXPECT_TRUE(o.headless);
    // The fallback of -1 turns a missing value into an ordinary mismatch instead of an access to
    // an empty optional.
    EXPECT_DOUBLE_EQ(o.runFor.value_or(-1), 8.0);
    EXPECT_EQ(o.screenshot.value_or(""), "out.png");
    // Fatal, because the indexing below needs both entries.
    ASSERT_EQ(o.screenshotsAt.size(), 2u);
    // Entries keep the order of the command line: 2.5 stays ahead of 0. Sorting by time is not the
    // parser's job.
    EXPECT_DOUBLE_EQ(o.screenshotsAt[0].first, 2.5);
    EXPECT_EQ(o.screenshotsAt[0].second, "a.png");
    EXPECT_DOUBLE_EQ(o.screenshotsAt[1].first, 0.0);
    EXPECT_EQ(o.screenshotsAt[1].second, "b:c.png");  // only the first colon splits
    EXPECT_EQ(o.inputFile.value_or(""), "in.txt");
    EXPECT_EQ(o.recordFile.value_or(""), "rec.txt");
    EXPECT_TRUE(o.trace);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.assets.value_or(""), "A");
    EXPECT_EQ(o.data.value_or(""), "D");
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.bannerPx, 96);
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.logFile.value_or(""), "game.log");
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(o.traceAll);
    // The "all" form switches on both flags, while the bare --trace above leaves traceAll off.
    EXPECT_TRUE(parseGood({"--trace=all"}).traceAll);
    EXPECT_TRUE(parseGood({"--trace=all"}).trace);
    EXPECT_TRUE(parseGood({"--help"}).help);
}

// One refused command line and a fragment its message must contain. A fragment rather than the
// full text lets a row pin just the option's name or the expected format.
struct BadArguments {
    std::vector<std::string> args;
    std::string messagePart;
};

class OptionsRejects : public testing::TestWithParam<BadArguments> {};

TEST_P(OptionsRejects, WithOneLineNamingTheProblem) {
    auto result = parse(GetParam().args);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    const auto& message = std::get<std::string>(result);
    EXPECT_NE(message.find(GetParam().messagePart), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

// The number rows try a wrong sign, plain text, trailing text and values above the limit. "nan"
// earns its own row because standard number parsing accepts it and every ordered comparison with
// it is false, so a check such as "value < 0 or value > limit" would let it through. The two glide
// rows share one input because a row can hold just one fragment.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsRejects,
    testing::Values(BadArguments{{"--bogus"}, "unknown option --bogus"},
                    BadArguments{{"stray"}, "unexpected argument 'stray'"},
                    BadArguments{{"--run-for"}, "--run-for needs a value"},
                    BadArguments{{"--run-for", "abc"}, "--run-for"},
                    BadArguments{{"--run-for", "-1"}, "--run-for"},
                    BadArguments{{"--run-for", "nan"}, "--run-for"},
                    BadArguments{{"--run-for", "5s"}, "--run-for"},
                    BadArguments{{"--run-for", "1e18"}, "up to 10000000, got '1e18'"},
                    BadArguments{{"--run-for", "10000000.01"}, "--run-for"},
                    BadArguments{{"--screenshot-at", "3e17:a.png"}, "SECONDS:PATH"},
                    BadArguments{{"--screenshot-at", "3"}, "SECONDS:PATH"},
                    BadArguments{{"--screenshot-at", "x:a.png"}, "SECONDS:PATH"},
                    BadArguments{{"--screenshot-at", "3:"}, "SECONDS:PATH"},
                    BadArguments{{"--seed", "-4"}, "--seed"},
                    BadArguments{{"--seed", ""}, "--seed"},
                    BadArguments{{"--window", "800"}, "WIDTHxHEIGHT"},
                    BadArguments{{"--window", "0x600"}, "WIDTHxHEIGHT"},
                    BadArguments{{"--window", "800x-2"}, "WIDTHxHEIGHT"},
                    BadArguments{{"--banner", "-1"}, "--banner"},
                    BadArguments{{"--headless=yes"}, "--headless takes no value"},
                    BadArguments{{"--screenshot="}, "--screenshot needs a file path"},
                    BadArguments{{"--record"}, "--record needs a value"},
                    BadArguments{{"--trace=some"}, "--trace takes no value"},
                    BadArguments{{"--log="}, "--log needs a file path"},
                    // The message lists what this machine has.
                    BadArguments{{"--renderer", "glide"}, "this machine's: "},
                    BadArguments{{"--renderer", "glide"}, "software"}));

// The width and height have defaults even when no size is asked for, so windowGiven is what tells
// a requested size from a default one.
TEST(Options, ARendererSdlHasIsTakenAndTheWindowSizeIsLeftToTheDisplay) {
    const auto o = parseGood({"--renderer", "software"});
    EXPECT_EQ(o.renderer, "software");
    EXPECT_FALSE(o.windowGiven);
    EXPECT_TRUE(parseGood({"--window", "800x600"}).windowGiven);
}

// The limit is inclusive: 10000000 passes here, while 10000000.01 is refused in the table above.
TEST(Options, TheLongestRunAllowedIsAccepted) {
    EXPECT_DOUBLE_EQ(parseGood({"--run-for", "10000000"}).runFor.value_or(-1), 10'000'000.0);
}

// Ten million characters go in, and 80 of them plus "..." come out, so the length of a message
// doesn't depend on the input.
TEST(Options, AMessageQuotesAShortPrintableFormOfTheInput) {
    const std::string huge(10'000'000, 'x');
    const auto result = parse({"--seed", huge});
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result),
              "--seed needs a whole number, got '" + std::string(80, 'x') + "...'");
}

// The limit of 80 counts input characters before escaping: 80 letters pass whole, 81 are cut. The
// "nul" row passes an explicit length because building a string from a bare literal would stop at
// the zero byte. In the "bad" row, \xc3 lacks its continuation byte, \xff occurs nowhere in UTF-8,
// and \xed\xa0\x80 would encode a surrogate, which UTF-8 forbids.
TEST(Quoted, EscapesWhatATerminalWouldActOnAndCutsLongText) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain text", "plain text"},
        {"tab\tand\nnewline", "tab\\x09and\\x0anewline"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("nul\0in", 6), "nul\\x00in"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},                                 // UTF-8 stays
        {"bad\xc3(\xff\xed\xa0\x80", "bad\\xc3(\\xff\\xed\\xa0\\x80"},  // not UTF-8
        {std::string(80, 'a'), std::string(80, 'a')},
        {std::string(81, 'a'), std::string(80, 'a') + "..."},
        {std::string(100, '\x01'),
         [] {
             // Each control byte grows to four characters, so the expected text is 80 * 4 = 320
             // characters plus the dots.
             std::string s;
             for (int i = 0; i < 80; ++i)
                 s += "\\x01";
             return s + "...";
         }()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(services::printable(c.in), c.out) << c.in;
    EXPECT_EQ(services::quoted("a b"), "'a b'");
}

TEST(Binary, BadArgumentsExitTwoWithOneLine) {
    const TempDir dir;
    dir.write("bad.txt", "1.0 tap 10 10\n2.0 wiggle\n");
    const std::vector<std::string> cases = {"--bogus",
                                            "--run-for x",
                                            "--input /nonexistent/script.txt",
                                            "--headless --input " + dir.file("bad.txt"),
                                            "--window 12",
                                            "--headless --run-for 1e18",
                                            "--headless --record /nonexistent/rec.txt",
                                            "--headless --assets /nonexistent/assets"};
    for (const std::string& args : cases) {
        const BinaryRun run = runBinary(args);
        // Status 2 stands for arguments that can't be used, including files they name. The display
        // test below expects 1 instead.
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_TRUE(run.err.starts_with("quenbrook: ")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// The three variables are unset so that the desktop of the machine running the test can't supply a
// window. The second row then sets DISPLAY again, which env accepts after its -u options, to a
// display number where no server is expected.
TEST(Binary, AWindowWithoutADisplaySaysSoInOneLine) {
    const TempDir dir;
    const struct {
        std::string display;
        std::string says;
    } cases[] = {{"", "no display"}, {"DISPLAY=:4711", "no window on the display"}};
    for (const auto& c : cases) {
        const BinaryRun run =
            runBinary("--run-for 1 --data " + dir.file("data"),
                      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + c.display);
        EXPECT_EQ(run.exitCode, 1) << c.display;
        EXPECT_TRUE(run.err.starts_with("quenbrook: " + c.says)) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(Binary, HelpExitsZero) {
    EXPECT_EQ(runBinary("--help").exitCode, 0);
}

}  // namespace
