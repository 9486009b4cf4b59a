/*
 * Covers what the engine offers around the scene: stored settings, sound, calls to the host
 * platform, the log and random numbers. Small recording classes stand in for the sound backend and
 * the host channel, so a test can compare what was forwarded with what was traced. The director
 * takes its services when it is built, so tests that change them drop the fixture's director,
 * alter the services and build a new one. The last test asks for absent and broken files twice
 * over and counts the log lines.
 */
#include <algorithm>
#include <climits>
#include <random>
#include <regex>
#include <utility>

#include "engine_fixture.h"

namespace enginetest {
namespace {

// A store kept in a map. The typed getters and setters come from the base class and work through
// these string calls; the map is public so that a test can plant text no setter would write.
class MemorySettings : public SettingsStore {
  public:
    std::optional<std::string> get(const std::string& key) const override {
        // Looked up with find, because operator[] would add the key and can't be used in a const
        // method.
        const auto it = values.find(key);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, const std::string& value) override { values[key] = value; }
    bool flush() override { return true; }
    std::map<std::string, std::string> values;
};

TEST(Settings, TypedHelpersReadBackWhatTheyWroteAndFallBackOnJunk) {
    MemorySettings s;
    s.setBoolForKey("FirstInstall", true);
    s.setIntegerForKey("level", -42);
    EXPECT_TRUE(s.getBoolForKey("FirstInstall"));
    EXPECT_EQ(s.getIntegerForKey("level"), -42);
    s.values["junk"] = "12abc";
    struct Case {
        std::string stored;
        bool asBool;
        int asInt;
    };
    // The fallbacks below are true and 7. So a false can come only from the stored text, and a 7
    // shows that the text was not accepted as a whole number: "12abc" is refused outright, not
    // read as 12.
    const Case cases[] = {{"true", true, 7}, {"false", false, 7}, {"1", true, 1},
                          {"0", false, 0},   {"12abc", true, 7},  {"", true, 7}};
    for (const Case& c : cases) {
        s.values["k"] = c.stored;
        EXPECT_EQ(s.getBoolForKey("k", true), c.asBool) << c.stored;
        EXPECT_EQ(s.getIntegerForKey("k", 7), c.asInt) << c.stored;
    }
    EXPECT_EQ(s.getIntegerForKey("absent", 3), 3);
    EXPECT_EQ(s.getStringForKey("absent", "x"), "x");
}

using ServicesTest = EngineTest;

TEST_F(ServicesTest, AudioAndHostCallsAreTracedAndForwarded) {
    struct Backend : AudioBackend {
        std::vector<std::string> calls;
        void playMusic(const std::string& f, bool loop) override {
            calls.push_back("music " + f + (loop ? " loop" : ""));
        }
        void pauseMusic() override { calls.push_back("pause"); }
        void resumeMusic() override { calls.push_back("resume"); }
        void setMusicVolume(float v) override { calls.push_back("mvol " + std::to_string(v)); }
        unsigned playEffect(const std::string& f, bool, float, float, float) override {
            calls.push_back("effect " + f);
            // An arbitrary handle, there to show that the engine hands the backend's own number
            // back to the caller.
            return 5;
        }
        void stopAllEffects() override { calls.push_back("stop"); }
        void setEffectsVolume(float v) override { calls.push_back("evol " + std::to_string(v)); }
    } audio;
    struct Channel : HostChannel {
        std::vector<std::string> calls;
        void callStaticVoid(const std::string& cls, const std::string& m, const std::string& sig,
                            const std::optional<std::string>& arg) override {
            // Joins class, method, signature and argument, so that one string shows the whole call
            // arrived unchanged.
            calls.push_back(cls + "." + m + sig + (arg ? " " + *arg : ""));
        }
        std::optional<std::string> callStaticString(const std::string&, const std::string& m,
                                                    const std::string&) override {
            // Plays a host that has no answer, which the caller must see as an empty string.
            if (m == "missing")
                return std::nullopt;
            return "90";
        }
    } host;
    director.reset();
    services.audio = &audio;
    services.host = &host;
    director = std::make_unique<Director>(services);
    // Sixty steps bring game time to one second, the 1.000 at the head of every trace line below.
    step(60);

    AudioEngine& a = AudioEngine::getInstance();
    a.playBackgroundMusic("BG_sound.mp3", true);
    EXPECT_EQ(a.playEffect("tap button.mp3"), 5u);
    // Held to 1 before it is forwarded: the backend gets 1.000000, not 1.5.
    a.setEffectsVolume(1.5f);
    EXPECT_EQ(a.getEffectsVolume(), 1.0f);
    HostBridge& h = director->getHost();
    h.callStaticVoidMethod("org/x/A", "Show_Banner", "()V");
    h.callStaticVoidMethod("org/x/A", "ShareImageAndroidJNI", "(Ljava/lang/String;)V", "/p.png");
    EXPECT_EQ(h.callStaticStringMethod("org/x/A", "Get_Banner_Height", "()Ljava/lang/String;"),
              "90");
    EXPECT_EQ(h.callStaticStringMethod("org/x/A", "missing", "()Ljava/lang/String;"), "");

    EXPECT_EQ(audio.calls, (std::vector<std::string>{"music BG_sound.mp3 loop",
                                                     "effect tap button.mp3", "evol 1.000000"}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"org/x/A.Show_Banner()V",
                                                    "org/x/A.ShareImageAndroidJNI(Ljava/lang/"
                                                    "String;)V /p.png"}));
    // The trace is briefer than the calls: it leaves out the class and signature, adds the
    // argument or the answer if there is one, and has no line for the volume.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "1.000 music BG_sound.mp3", "1.000 sound tap button.mp3",
                               "1.000 host Show_Banner", "1.000 host ShareImageAndroidJNI /p.png",
                               "1.000 host Get_Banner_Height 90", "1.000 host missing"}));
}

// The banner height is asked every frame: its trace line would drown the rest.
TEST_F(ServicesTest, AQueryIsTracedWhenItsAnswerChangesOrEveryTimeWhenAsked) {
    struct Channel : HostChannel {
        std::string height = "0";
        void callStaticVoid(const std::string&, const std::string&, const std::string&,
                            const std::optional<std::string>&) override {}
        std::optional<std::string> callStaticString(const std::string&, const std::string&,
                                                    const std::string&) override {
            return height;
        }
    } host;
    // Builds a new director for each run, so that no answer remembered from the run before can
    // hide the first line. The lines are returned by value, as the next run clears them.
    const auto askFiveTimes = [&](bool everyTime) {
        trace.lines.clear();
        director.reset();
        services.host = &host;
        services.traceEveryQuery = everyTime;
        director = std::make_unique<Director>(services);
        // Each answer is compared with the one just before it, not with all those seen: 0, 96 and
        // 0 again give three lines, and the repeats give none.
        for (const char* height : {"0", "0", "96", "96", "0"}) {
            host.height = height;
            director->getHost().callStaticStringMethod("org/x/A", "Get_Banner_Height", "()");
        }
        return trace.lines;
    };
    EXPECT_EQ(askFiveTimes(false), (std::vector<std::string>{"0.000 host Get_Banner_Height 0",
                                                             "0.000 host Get_Banner_Height 96",
                                                             "0.000 host Get_Banner_Height 0"}));
    EXPECT_EQ(askFiveTimes(true).size(), 5u);
}

TEST_F(ServicesTest, LogLinesGoToTheSinkFormatted) {
    // The first argument is a tag, put before the text with a colon; the rest is formatted as by
    // printf.
    log("game", "level %d of %s", 3, "five");
    EXPECT_EQ(logs.lines, (std::vector<std::string>{"game: level 3 of five"}));
}

TEST_F(ServicesTest, RandomIsSeededAndStaysInRange) {
    director.reset();
    services.seed = 42;
    director = std::make_unique<Director>(services);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(randomInt(1, 6));
    // Seeding again with the number the services gave must restart the same sequence. That also
    // shows that randomInt draws from the director's generator.
    director->getRandom().seed(42);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(randomInt(1, 6), first[static_cast<size_t>(i)]);
    // Both ends of the range may be drawn.
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](int v) { return v >= 1 && v <= 6; }));
}

// The web build's standard library has other distributions: the engine draws its own, the
// desktop's way, so that a seed plays the same game in both. Ranges of one, a few, many, all.
TEST(RandomTest, DrawsWhatTheDesktopsDistributionDraws) {
    // The last range holds 2^32 values, more than 32 bits can count, and its width overflows an
    // int if computed as hi - lo.
    const std::pair<int, int> ranges[] = {
        {5, 5}, {1, 6}, {-3, 3}, {0, 1}, {0, 99999}, {-1000000, 1000000}, {INT32_MIN, INT32_MAX}};
    for (const auto& [lo, hi] : ranges) {
        // Both start from the same seed and draw in step. If one used up a different number of raw
        // values for a draw, the sequences would part and a later draw would differ.
        Random ours(77);
        std::mt19937_64 theirs(77);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(ours.uniform(lo, hi), std::uniform_int_distribution<int>(lo, hi)(theirs))
                << lo << ".." << hi << " draw " << i;
    }
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

// A file the game asks for that isn't there: one line naming it, however often it is asked for.
TEST_F(ServicesTest, EachMissingFileIsOneLogLineNamingIt) {
    // A minimal particle file that can be read; what it lacks is the picture it names.
    const std::string spark =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>maxParticles</key><real>10</real><key>particleLifespan</key><real>1</real>"
        "<key>textureFileName</key><string>spark.png</string></dict></plist>";
    files.assets["burst.plist"] = std::vector<uint8_t>(spark.begin(), spark.end());
    files.addPicture("table.png", 10, 10);
    files.assets.erase("picture_trims.txt");
    // There, but no picture and no plist: only the cache names the first, once.
    const std::string glow = std::regex_replace(spark, std::regex("spark.png"), "glow.png");
    files.assets["glow.plist"] = std::vector<uint8_t>(glow.begin(), glow.end());
    files.assets["glow.png"] = {};
    // Cut off inside its first tag, so the file is found but can't be parsed.
    files.assets["broken.plist"] = {'<', 'p'};
    runLayer();
    // The second round asks for everything again, and each count below must still be 1.
    for (int i = 0; i < 2; ++i) {
        director->getAudio().playEffect("tap.mp3");
        director->getAudio().playBackgroundMusic("tune.mp3", true);
        for (const char* plist : {"burst.plist", "glow.plist", "broken.plist", "gone.plist"})
            director->getRunningScene()->addChild(ParticleSystem::create(plist));
        director->getRunningScene()->addChild(
            SkeletonAnimation::createWithJsonFile("boy.json", "boy.atlas", 1.0f));
        director->getRunningScene()->addChild(Sprite::create("table.png"));
        step();
    }
    // Counts lines equal to the whole text, so a message that names the wrong file doesn't pass.
    const auto count = [this](const std::string& line) {
        return std::count(logs.lines.begin(), logs.lines.end(), line);
    };
    EXPECT_EQ(count("audio: missing sound tap.mp3"), 1);
    EXPECT_EQ(count("audio: missing sound tune.mp3"), 1);
    EXPECT_EQ(count("particles: missing particle texture spark.png for burst.plist"), 1);
    EXPECT_EQ(count("engine: missing picture_trims.txt: pictures are drawn untrimmed"), 1);
    EXPECT_EQ(count("engine: cannot load picture glow.png"), 1);
    EXPECT_EQ(count("particles: missing particle file gone.plist"), 1);
    EXPECT_EQ(count("skeleton: missing skeleton file boy.json"), 1);
    EXPECT_EQ(count("skeleton: missing atlas file boy.atlas"), 1);
    // Matched by its beginning, since the reason that follows is left open here.
    const auto unreadable = std::count_if(logs.lines.begin(), logs.lines.end(), [](auto& l) {
        return l.starts_with("particles: unreadable particle file broken.plist: ");
    });
    EXPECT_EQ(unreadable, 1);
    // Eight exact lines and the unreadable one make nine. Any other line fails here, such as a
    // second complaint about the same file in different words.
    EXPECT_EQ(logs.lines.size(), 9u) << ::testing::PrintToString(logs.lines);
}

}  // namespace
}  // namespace enginetest
