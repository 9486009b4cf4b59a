/*
 * Checks the text form of input scripts in both directions, and their playback. Parsing gives a
 * variant, either the events or one error text, so a test first asks which alternative it holds
 * and only then takes it out. Times written from ticks and events written as lines are compared
 * with what went in. ScriptPlayer is run against a target that records touches, stamped with a
 * tick the test sets by hand.
 */
#include "services/input_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "services/input_recorder.h"
#include "services/script_player.h"
#include "temp_dir.h"

namespace {

using services::ScriptAction;

TEST(InputScript, ReadsEveryKindOfLine) {
    const auto parsed = services::parseInputScript(
        "# a whole-line comment\n"
        "9.5 tap 275 181          # down and up\n"
        "\n"
        "20.0 down 199 600\n"
        "20.1\tmove 300.5 603\r\n"
        "20.2 up 412 606\n"
        "25 key 6\n"
        "30.0 background\n"
        "31.0 foreground");
    // The message is evaluated only if the assertion fails, so std::get for the error text doesn't
    // throw on a good parse.
    ASSERT_TRUE(std::holds_alternative<services::InputScript>(parsed))
        << std::get<std::string>(parsed);
    const auto& events = std::get<services::InputScript>(parsed).events;
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].action, ScriptAction::TAP);
    EXPECT_DOUBLE_EQ(events[0].time, 9.5);
    EXPECT_EQ(events[0].point, engine::Vec2(275, 181));
    EXPECT_EQ(events[0].line, 2);
    EXPECT_EQ(events[1].action, ScriptAction::DOWN);
    EXPECT_EQ(events[2].action, ScriptAction::MOVE);
    EXPECT_EQ(events[2].point, engine::Vec2(300.5f, 603));
    EXPECT_EQ(events[3].action, ScriptAction::UP);
    EXPECT_EQ(events[4].action, ScriptAction::KEY);
    EXPECT_EQ(events[4].key, 6);
    EXPECT_EQ(events[5].action, ScriptAction::BACKGROUND);
    EXPECT_EQ(events[6].action, ScriptAction::FOREGROUND);
    EXPECT_EQ(events[6].line, 9);
}

TEST(InputScript, TheLastSecondAllowedIsAccepted) {
    const auto parsed = services::parseInputScript("10000000 key 6\n");
    ASSERT_TRUE(std::holds_alternative<services::InputScript>(parsed));
    EXPECT_DOUBLE_EQ(std::get<services::InputScript>(parsed).events.at(0).time, 10'000'000.0);
}

// A recorded tick is written in whole milliseconds and must be played back at the same tick.
TEST(InputScript, RecordedTimesPlayBackAtTheirTick) {
    // A tick is 16.67 ms, which whole milliseconds can't hold. Rounding up in dueTick makes up for
    // a time cut short: 0.016 s * 60 = 0.96 still gives tick 1.
    std::vector<uint64_t> ticks;
    for (uint64_t t = 0; t < 20'000; ++t)
        ticks.push_back(t);
    // Tick 600,000,000 is second 10,000,000, the last one the parser takes; large times leave the
    // fewest spare digits in a double.
    for (const uint64_t t : {599'999'999ull, 600'000'000ull, 123'456'789ull})
        ticks.push_back(t);
    for (const uint64_t tick : ticks) {
        const auto parsed = services::parseInputScript(services::scriptTime(tick) + " key 6");
        ASSERT_TRUE(std::holds_alternative<services::InputScript>(parsed)) << tick;
        const double time = std::get<services::InputScript>(parsed).events.at(0).time;
        ASSERT_EQ(services::ScriptPlayer::dueTick(time), tick) << services::scriptTime(tick);
    }
}

// What comes out is the plain form of each value: 1e-3 becomes 0.001, and 0.1 and 767.9 come back
// without extra float digits. Two events at the same time are accepted and keep their order.
TEST(InputScript, EveryEventWrittenReadsBackTheSame) {
    const auto parsed = services::parseInputScript(
        "0.25 tap 1.5 -2\n1 down 0.1 767.9\n1 move 1e-3 3\n2 up 4 5\n2 cancel\n3 key 6\n"
        "4 background\n4.5 foreground\n5 answer leave\n6 answer stay\n");
    ASSERT_TRUE(std::holds_alternative<services::InputScript>(parsed));
    std::string written;
    for (const auto& event : std::get<services::InputScript>(parsed).events)
        written += services::scriptLine(event) + "\n";
    EXPECT_EQ(written,
              "0.25 tap 1.5 -2\n1 down 0.1 767.9\n1 move 0.001 3\n2 up 4 5\n2 cancel\n"
              "3 key 6\n4 background\n4.5 foreground\n5 answer leave\n6 answer stay\n");
}

TEST(InputScript, EmptyAndCommentOnlyScriptsHaveNoEvents) {
    for (const char* text : {"", "\n\n", "# nothing\n   # at all"}) {
        const auto parsed = services::parseInputScript(text);
        ASSERT_TRUE(std::holds_alternative<services::InputScript>(parsed)) << text;
        EXPECT_TRUE(std::get<services::InputScript>(parsed).events.empty());
    }
}

struct Malformed {
    const char* text;
    const char* message;
};

class InputScriptRejects : public testing::TestWithParam<Malformed> {};

TEST_P(InputScriptRejects, NamingTheLine) {
    const auto parsed = services::parseInputScript(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << GetParam().text;
    EXPECT_EQ(std::get<std::string>(parsed), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptRejects,
    testing::Values(Malformed{"tap 1 2", "line 1: 'tap' is not a time in seconds up to 10000000"},
                    Malformed{"1.0 tap 1 2\n-2 tap 1 2",
                              "line 2: '-2' is not a time in seconds up to 10000000"},
                    Malformed{"1e18 tap 1 2",
                              "line 1: '1e18' is not a time in seconds up to 10000000"},
                    Malformed{"10000000.5 key 6",
                              "line 1: '10000000.5' is not a time in seconds up to 10000000"},
                    Malformed{"1.0 tap 1e300 2", "line 1: bad point '1e300 2'"},
                    Malformed{"1.0", "line 1: missing event after the time"},
                    Malformed{"1.0 press 1 2", "line 1: unknown event 'press'"},
                    Malformed{"1.0 tap 1", "line 1: 'tap' takes 2 value(s), got 1"},
                    Malformed{"1.0 move 1 2 3", "line 1: 'move' takes 2 value(s), got 3"},
                    Malformed{"1.0 background now", "line 1: 'background' takes 0 value(s), got 1"},
                    Malformed{"1.0 down x 2", "line 1: bad point 'x 2'"},
                    Malformed{"1.0 up 1 inf", "line 1: bad point '1 inf'"},
                    Malformed{"1.0 key back", "line 1: bad key code 'back'"},
                    Malformed{"1.0 key -6", "line 1: bad key code '-6'"},
                    Malformed{"1.0 answer yes", "line 1: an answer is leave or stay, got 'yes'"},
                    Malformed{"1.0 \x1b[2Jboom", "line 1: unknown event '\\x1b[2Jboom'"},
                    Malformed{"\n# ok\n5 tap 1 2\n4 tap 1 2", "line 4: time goes back"}));

// A path that isn't there, a folder and a pipe get the same message. Opening a pipe for reading
// without a writer would block the test for good, so the loader has to turn it down instead of
// waiting.
TEST(InputScript, UnreadableFilesAreErrors) {
    const auto dir = std::filesystem::temp_directory_path();
    const TempDir scratch;
    const std::string pipe = scratch.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // nobody writes: reading it would wait
    for (const std::string& path : {std::string("/nonexistent/script.txt"), dir.string(), pipe}) {
        const auto loaded = services::loadInputScript(path);
        ASSERT_TRUE(std::holds_alternative<std::string>(loaded)) << path;
        EXPECT_EQ(std::get<std::string>(loaded), path + ": cannot read the input file");
    }
}

TEST(InputScript, FileErrorsNameTheFile) {
    const TempDir dir;
    dir.write("script.txt", "1 tap 1 2\n2 wiggle\n");
    const auto loaded = services::loadInputScript(dir.file("script.txt"));
    ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
    EXPECT_EQ(std::get<std::string>(loaded),
              dir.file("script.txt") + ": line 2: unknown event 'wiggle'");
}

}  // namespace

// Counts what a script lets into the game, tick by tick.
class CountingTarget : public services::ScriptTarget {
  public:
    uint64_t ticks() const override { return tick; }
    engine::Vec2 designToView(engine::Vec2 p) const override { return p; }
    void queueTouch(engine::InputKind kind, engine::Vec2 p) override {
        touches.push_back({tick, kind, p});
    }
    void queueKey(engine::InputKind, int) override {}
    void enterBackground() override {}
    void enterForeground() override {}

    struct Touch {
        uint64_t tick;
        engine::InputKind kind;
        engine::Vec2 point;
    };
    // The test moves this by hand; it is the tick the player sees through ticks() and the one
    // stamped on touches.
    uint64_t tick = 0;
    std::vector<Touch> touches;
};

// Many taps at one instant: every press at its tick, every lift one tick later in the order the
// presses came, each lift at its own press's point.
TEST(ScriptPlayer, TapsAtOneInstantLiftInTheirOrderOneTickLater) {
    services::InputScript script;
    constexpr int kTaps = 5000;
    for (int i = 0; i < kTaps; ++i)
        script.events.push_back(
            {.time = 1.0, .action = ScriptAction::TAP, .point = {static_cast<float>(i), 0}});
    // A press without a lift, last at the same instant: it lands at index 5000, after the taps'
    // presses and before their lifts.
    script.events.push_back({.time = 1.0, .action = ScriptAction::DOWN, .point = {-1, 0}});
    CountingTarget target;
    services::ScriptPlayer player(std::move(script), target);
    const uint64_t due = services::ScriptPlayer::dueTick(1.0);
    // One second is tick 60, the lifts come at 61, and the loop goes on to 62.
    for (target.tick = 0; target.tick <= due + 2; ++target.tick)
        player.injectDue();
    EXPECT_TRUE(player.isFinished());
    ASSERT_EQ(target.touches.size(), 2u * kTaps + 1);
    for (int i = 0; i < kTaps; ++i) {
        const auto& down = target.touches[static_cast<size_t>(i)];
        // Lifts start at index 5001, after the 5000 taps' presses and the lone one. A tap's number
        // is its x, which a float holds exactly, so equal x means the same tap.
        const auto& up = target.touches[static_cast<size_t>(kTaps + 1 + i)];
        EXPECT_EQ(down.tick, due);
        EXPECT_EQ(down.kind, engine::InputKind::TOUCH_DOWN);
        EXPECT_EQ(up.tick, due + 1);
        ASSERT_EQ(up.kind, engine::InputKind::TOUCH_UP);
        ASSERT_EQ(up.point.x, down.point.x);
    }
    EXPECT_EQ(target.touches[kTaps].kind, engine::InputKind::TOUCH_DOWN);
}
