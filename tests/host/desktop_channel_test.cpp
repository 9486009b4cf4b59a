/*
 * Checks the host channel used on the desktop, which answers by class path, method and signature
 * the calls the game would make to Java. The fixture's config replaces the outside world with
 * recorders: opened links go into a list, quits are counted and log lines are kept. Tests fill in
 * config first and then make calls through a channel that is built on first use. The last two
 * tests cover helpers the host code has for links: the filter for web addresses and the start of
 * another program without a shell reading its arguments.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/director.h"
#include "host/desktop_channel.h"
#include "host/process.h"
#include "log_capture.h"

namespace {

constexpr const char* kVoid = "()V";
constexpr const char* kString = "()Ljava/lang/String;";
constexpr const char* kTakesString = "(Ljava/lang/String;)V";
const std::string kActivity = host::builtActivityClassPath();
const std::string kAdSdk = host::builtAdSdkClassPath();

// Settings held in memory. A missing key gives nullopt, which is how the launchMarket test gets
// the default page; tests write to values directly.
class MapSettings : public engine::SettingsStore {
  public:
    std::optional<std::string> get(const std::string& key) const override {
        const auto found = values.find(key);
        if (found == values.end())
            return std::nullopt;
        return found->second;
    }
    void set(const std::string& key, const std::string& value) override { values[key] = value; }
    bool flush() override { return true; }
    std::map<std::string, std::string> values;
};

class DesktopChannelTest : public ::testing::Test {
  protected:
    DesktopChannelTest() {
        config.writableFolder = "/data/quenbrook";
        // Nothing is really opened or closed: both callbacks write to members of the fixture.
        config.openUrl = [this](const std::string& url) { opened.push_back(url); };
        config.quit = [this] { ++quits; };
    }
    // Built on the first call, so a test can still change config before that. Later calls return
    // the same channel, together with what it remembers about calls already logged.
    host::DesktopChannel& channel() {
        if (!channel_)
            channel_.emplace(config);
        return *channel_;
    }
    void callVoid(const std::string& classPath, const std::string& method,
                  const std::string& signature = kVoid,
                  const std::optional<std::string>& argument = std::nullopt) {
        channel().callStaticVoid(classPath, method, signature, argument);
    }

    LogCapture log;
    engine::Director director{[this] {
        engine::Services services;
        services.log = &log;
        return services;
    }()};
    host::DesktopHostConfig config;
    std::vector<std::string> opened;
    int quits = 0;

  private:
    std::optional<host::DesktopChannel> channel_;
};

TEST_F(DesktopChannelTest, AdRequestsAreAnsweredQuietly) {
    for (const char* method :
         {"Show_Banner_Bottom", "Show_Banner", "hide_Banner", "Show_Box_Landscape_Right",
          "Hide_Box", "Show_Interstitial_AD", "Show_Cross_Full_AD", "Show_More_Games"}) {
        callVoid(kAdSdk, method);
    }
    // The message is evaluated on failure alone, when the list has a first line, so front() is not
    // reached on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(quits, 0);
}

TEST_F(DesktopChannelTest, UnknownCallsAreLoggedOnceAndDoNothing) {
    struct Case {
        std::string classPath, method, signature;
        std::optional<std::string> argument;
    };
    const std::vector<Case> cases = {
        {"org/nowhere/Missing", "launchMarket", kVoid, std::nullopt},
        {kActivity, "launchMarkets", kVoid, std::nullopt},
        {kActivity, "launchMarket", kTakesString, "x"},
        {kActivity, "ShareImageAndroidJNI", kVoid, std::nullopt},
        {kAdSdk, "Show_Banner_Top", kVoid, std::nullopt},
        {kAdSdk, "hide_Banner", kTakesString, "x"},
        // The ad SDK has no "popup1": class paths are not interchangeable.
        {kAdSdk, "popup1", kVoid, std::nullopt},
    };
    // Answering yes makes a mistake visible: if popup1 were accepted under the ad SDK's class
    // path, quits would no longer be 0.
    config.confirmExit = [] { return true; };
    for (const auto& c : cases) {
        // Without this the counts would mix, since the text launchMarket is also part of
        // launchMarkets from the case before. What the channel has already reported is not reset
        // by it.
        log.lines.clear();
        callVoid(c.classPath, c.method, c.signature, c.argument);
        // The repeat must add no second line.
        callVoid(c.classPath, c.method, c.signature, c.argument);
        EXPECT_EQ(log.countContaining(c.classPath + "." + c.method), 1) << c.method;
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(quits, 0);

    log.lines.clear();
    // Three lookups that fail for different reasons: wrong class, wrong signature, wrong method.
    // Each leaves a line of its own.
    EXPECT_EQ(channel().callStaticString(kActivity, "Get_Banner_Height", kString), std::nullopt);
    EXPECT_EQ(channel().callStaticString(kAdSdk, "Get_Banner_Height", kVoid), std::nullopt);
    EXPECT_EQ(channel().callStaticString(kAdSdk, "Get_Banner_Width", kString), std::nullopt);
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(DesktopChannelTest, BannerHeightIsTheConfiguredStrip) {
    EXPECT_EQ(channel().callStaticString(kAdSdk, "Get_Banner_Height", kString), "0");
    // The strip can change while the channel is in use, and the next answer follows it.
    channel().setBannerPx(96);
    EXPECT_EQ(channel().callStaticString(kAdSdk, "Get_Banner_Height", kString), "96");
}

TEST_F(DesktopChannelTest, LaunchMarketOpensTheStorePageFromTheSettings) {
    MapSettings settings;
    config.settings = &settings;
    callVoid(kActivity, "launchMarket");
    // The address is read at the time of the call, so a value stored after the channel was built
    // still counts. The & must come through unchanged.
    settings.values[host::kStorePageUrlKey] = "https://store.example.com/quenbrook?id=1&ref=a";
    callVoid(kActivity, "launchMarket");
    EXPECT_EQ(opened, (std::vector<std::string>{host::kDefaultStorePageUrl,
                                                "https://store.example.com/quenbrook?id=1&ref=a"}));
}

TEST_F(DesktopChannelTest, LaunchMarketRefusesWhatIsNotAWebLink) {
    MapSettings settings;
    config.settings = &settings;
    for (const char* url : {"file:///etc/passwd", "--help", "https://a.example/ x", "javascript:1",
                            "", "https://a.example/\n"}) {
        // A stored value that is not a web link is refused; the default page is not opened in its
        // place.
        settings.values[host::kStorePageUrlKey] = url;
        callVoid(kActivity, "launchMarket");
    }
    EXPECT_TRUE(opened.empty());
    // Unlike unknown calls, refusals are logged each time: six addresses, six lines.
    EXPECT_EQ(log.countContaining("refused"), 6);
}

TEST_F(DesktopChannelTest, Popup1QuitsOnlyOnYes) {
    std::vector<std::string> answers;
    config.traceAnswer = [&answers](const std::string& answer) { answers.push_back(answer); };
    callVoid(kActivity, "popup1");  // nobody to ask: stay
    EXPECT_EQ(quits, 0);

    int asked = 0;
    bool answer = false;
    // Captures by reference, so changing answer below changes the reply of a channel that already
    // exists.
    config.confirmExit = [&] {
        ++asked;
        return answer;
    };
    // The fixture's channel was built by the first call, before confirmExit was set, so the
    // question needs a channel of its own. Both report to the same quits and answers.
    host::DesktopChannel asking(config);
    asking.callStaticVoid(kActivity, "popup1", kVoid, std::nullopt);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(quits, 0);
    answer = true;
    asking.callStaticVoid(kActivity, "popup1", kVoid, std::nullopt);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(quits, 1);
    // The first entry is from the call with nobody to ask: it is traced as a stay, just like a no.
    EXPECT_EQ(answers, (std::vector<std::string>{"popup1 stay", "popup1 stay", "popup1 leave"}));
}

// Only a picture that is there is announced; a save that failed left none, and that is said.
TEST_F(DesktopChannelTest, ShareReportsWhereTheScreenshotIsOrThatItIsMissing) {
    const auto folder = std::filesystem::temp_directory_path() / "qb_share_test";
    std::filesystem::create_directories(folder);
    config.writableFolder = folder.string();
    const std::string path = (folder / "ScreenShot.png").string();
    // A picture left over from an earlier run would spoil the missing case.
    std::filesystem::remove(path);
    callVoid(kActivity, "ShareImageAndroidJNI", kTakesString, "ScreenShot.png");
    EXPECT_EQ(log.countContaining("nothing to share: the screenshot " + path + " is missing"), 1);
    EXPECT_EQ(log.countContaining("saved as"), 0);

    // The temporary stream closes at the end of this statement, so the file is complete before the
    // share call looks for it.
    std::ofstream(path) << "a picture";
    callVoid(kActivity, "ShareImageAndroidJNI", kTakesString, "ScreenShot.png");
    EXPECT_EQ(log.countContaining("screenshot to share saved as " + path), 1);
    std::filesystem::remove_all(folder);
}

TEST(WebLinkTest, OnlyPlainHttpLinksPass) {
    // The scheme is compared with its case, so HTTPS in capitals fails. Control characters such as
    // the tab and 0x7f are refused, while $( ) passes, because the address is not meant for a
    // shell.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.org/", true},  {"http://example.org/a?b=c&d=$(e)", true},
        {"HTTPS://example.org/", false}, {"ftp://example.org/", false},
        {"-https://x/", false},          {"https://x/\ty", false},
        {"https://x/\x7f", false},
    };
    for (const auto& [url, accepted] : cases)
        EXPECT_EQ(host::isWebLink(url), accepted) << url;
}

TEST(SpawnProgramTest, ArgumentsReachTheProgramVerbatim) {
    // The process id keeps runs going on at the same time from writing to one file.
    const auto out = std::filesystem::temp_directory_path() /
                     ("qb_spawn_" + std::to_string(::getpid()) + ".txt");
    const std::string tricky = "https://x.example/?a=1;touch /tmp/qb_pwned&b=$(id)`id` 'q\"";
    const pid_t child =
        host::spawnProgram({"sh", "-c", "printf '%s' \"$1\" > \"$2\"", "sh", tricky, out.string()});
    ASSERT_GT(child, 0);
    int status = 0;
    // Waiting comes before reading: until the child has ended, the file may be missing or
    // incomplete.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit status has a meaning only for a child that ended normally, so that is tested first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(out);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), tricky);
    std::filesystem::remove(out);

    // A program that cannot be started is reported to the caller as -1, so there is no child to
    // wait for.
    EXPECT_EQ(host::spawnProgram({"qb-no-such-program-anywhere"}), -1);
    EXPECT_EQ(host::spawnProgram({}), -1);
}

}  // namespace
