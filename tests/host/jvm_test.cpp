// The JNI channel and the game's bridges against a real JVM running stand-in Java classes.
#include <gtest/gtest.h>
#include <jni.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <thread>

#include "app/GameState.h"
#include "bridge/AdSdkBridge.h"
#include "bridge/BridgeClass.h"
#include "engine/director.h"
#include "host/jni_channel.h"
#include "levels/Levels.h"
#include "log_capture.h"

namespace {

// JNI takes class names with slashes, not dots.
constexpr const char* kCallsClass = "qbtest/HostCalls";

// One JVM per process: made on first use, kept for the whole run.
JavaVM* sharedVm() {
    // The result is kept even if the start fails: later calls then get the same null, which the
    // fixture asserts against.
    static JavaVM* const vm = [] {
        // The options point into this string, so it has to live until the VM has been created.
        std::string classPath = std::string("-Djava.class.path=") + QB_TEST_JAVA_CLASSES;
        // -Xcheck:jni makes misuse of JNI (wrong types, calls with an exception pending) fatal or
        // loud; -Xrs leaves interrupt and quit signals to the test runner.
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        // An option the VM does not know makes the start fail. If it were skipped instead, the
        // tests could run without the JNI checks they count on.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        // The thread that creates the VM is attached to it by this call, which is why
        // envOfThisThread works on the test thread.
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            return static_cast<JavaVM*>(nullptr);
        }
        return created;
    }();
    return vm;
}

// Gives null on a thread the VM does not know; it looks the environment up and attaches nothing.
JNIEnv* envOfThisThread() {
    void* env = nullptr;
    if (sharedVm()->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK)
        return nullptr;
    return static_cast<JNIEnv*>(env);
}

// Returns a local reference that the caller has to delete. A class that is not found leaves an
// exception pending, which the check reports.
jclass callsClass(JNIEnv* env) {
    const jclass found = env->FindClass(kCallsClass);
    EXPECT_FALSE(env->ExceptionCheck());
    return found;
}

// The calls the Java side recorded since the last look, and forgets them.
std::vector<std::string> takeCalls() {
    JNIEnv* env = envOfThisThread();
    const jclass calls = callsClass(env);
    const jmethodID take = env->GetStaticMethodID(calls, "take", "()[Ljava/lang/String;");
    const auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(calls, take));
    EXPECT_FALSE(env->ExceptionCheck());
    std::vector<std::string> taken;
    for (jsize i = 0; i < env->GetArrayLength(array); ++i) {
        const auto text = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        const char* chars = env->GetStringUTFChars(text, nullptr);
        // Copies the characters, as the VM's buffer is gone after the release on the next line.
        taken.emplace_back(chars);
        env->ReleaseStringUTFChars(text, chars);
        // The references are freed inside the loop, because one test takes 120 texts at once and
        // native code that does not return to Java gets no automatic cleanup.
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(array);
    env->DeleteLocalRef(calls);
    return taken;
}

// What the stand-in SDK answers to "Get_Banner_Height"; nullopt answers a null string.
void setBannerText(const std::optional<std::string>& text) {
    JNIEnv* env = envOfThisThread();
    const jclass calls = callsClass(env);
    const jmethodID set = env->GetStaticMethodID(calls, "setBannerHeight", "(Ljava/lang/String;)V");
    // A null reference stands for nullopt and is passed on as a Java null, so there is nothing to
    // delete for it afterwards.
    const jstring value = text ? env->NewStringUTF(text->c_str()) : nullptr;
    env->CallStaticVoidMethod(calls, set, value);
    EXPECT_FALSE(env->ExceptionCheck());
    if (value != nullptr)
        env->DeleteLocalRef(value);
    env->DeleteLocalRef(calls);
}

// -Xcheck:jni reports misuse (unchecked exceptions, local references piling up) on standard
// output without failing anything; this collects what it writes meanwhile.
class VmWarnings {
  public:
    // Text already buffered is flushed first, so that it goes to the real output. The switch is
    // made on the descriptor itself, which also catches writers that do not use this program's
    // stdout buffer.
    VmWarnings() : file_(std::tmpfile()) {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(fileno(file_), STDOUT_FILENO);
    }
    ~VmWarnings() { std::fclose(file_); }
    VmWarnings(const VmWarnings&) = delete;
    VmWarnings& operator=(const VmWarnings&) = delete;

    // Call it once, before the object goes away: this puts the real output back, while the
    // destructor just closes the file. The flush comes before the switch, so that buffered text
    // still lands in the file.
    std::string stop() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        std::string text;
        // Writing left the position at the end of the file.
        std::rewind(file_);
        // An int keeps EOF apart from a byte with the value 0xFF.
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_))
            text.push_back(static_cast<char>(c));
        return text;
    }

  private:
    std::FILE* file_;
    int saved_ = -1;
};

class JvmTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_NE(sharedVm(), nullptr) << "the JVM did not start"; }

    // The Java classes keep their state from test to test, as there is one VM for the whole run.
    // Each test therefore starts with a banner height of 0 and an empty list of calls.
    void SetUp() override {
        ASSERT_NE(sharedVm(), nullptr);
        resetGameState();
        setBannerText("0");
        takeCalls();
    }
    void TearDown() override {
        // A pending exception would disturb the JNI calls of the next test, so it is reported in
        // the test that caused it.
        EXPECT_FALSE(envOfThisThread()->ExceptionCheck()) << "a Java exception was left pending";
        resetGameState();
    }

    LogCapture log;
    host::JniChannel channel{sharedVm()};
    // Takes the addresses of log and channel, which therefore have to be declared above it.
    engine::Director director{[this] {
        engine::Services services;
        services.host = &channel;
        services.log = &log;
        return services;
    }()};
};

TEST_F(JvmTest, EveryBridgeMemberReachesItsJavaMethod) {
    struct Case {
        const char* member;
        std::function<void()> call;
        std::vector<std::string> expected;
    };
    // The Java name often differs from the member's: exitGame ends in popup1 and Hide_Banner in
    // hide_Banner. An empty list, as for rewardAd, means that nothing reaches Java. scaleMyView
    // has to ask for the banner height once.
    const std::vector<Case> cases = {
        {"RateGame", BridgeClass::RateGame, {"launchMarket"}},
        {"exitGame", BridgeClass::exitGame, {"popup1"}},
        {"ShareMyImage", BridgeClass::ShareMyImage, {"ShareImageAndroidJNI ScreenShot.png"}},
        {"admobFullAd", BridgeClass::admobFullAd, {"Show_Interstitial_AD"}},
        {"rewardAd", BridgeClass::rewardAd, {}},
        {"Show_Banner_Bottom", AdSdkBridge::Show_Banner_Bottom, {"Show_Banner_Bottom"}},
        {"Show_Banner", AdSdkBridge::Show_Banner, {"Show_Banner"}},
        {"Hide_Banner", AdSdkBridge::Hide_Banner, {"hide_Banner"}},
        {"Show_BoxAD_Landscape_Right",
         AdSdkBridge::Show_BoxAD_Landscape_Right,
         {"Show_Box_Landscape_Right"}},
        {"Hide_BoxAD", AdSdkBridge::Hide_BoxAD, {"Hide_Box"}},
        {"Show_InterstitialAD", AdSdkBridge::Show_InterstitialAD, {"Show_Interstitial_AD"}},
        {"Show_interstitial_Cross_Promotion",
         AdSdkBridge::Show_interstitial_Cross_Promotion,
         {"Show_Cross_Full_AD"}},
        {"Show_MoreGames", AdSdkBridge::Show_MoreGames, {"Show_More_Games"}},
        {"Get_Banner_Height", [] { AdSdkBridge::Get_Banner_Height(); }, {"Get_Banner_Height"}},
        {"scaleMyView", [] { BridgeClass::scaleMyView(); }, {"Get_Banner_Height"}},
    };
    for (const auto& c : cases) {
        c.call();
        // Taking the calls also empties the list, so the next member is compared with its own
        // calls alone.
        EXPECT_EQ(takeCalls(), c.expected) << c.member;
    }
    EXPECT_EQ(log.countContaining("Share Image Android JNI"), 1);
    // The longer text contains the shorter one, so two matches mean the JNI line and one other.
    EXPECT_EQ(log.countContaining("Share Image Android"), 2);
    EXPECT_EQ(log.countContaining("host:"), 0) << "no lookup failed";
}

TEST_F(JvmTest, CallsReleaseTheirLocalReferencesAndLeaveNoException) {
    VmWarnings warnings;
    // More calls than the VM's local reference capacity, each making a class reference and
    // some a string.
    for (int i = 0; i < 40; ++i) {
        BridgeClass::ShareMyImage();
        AdSdkBridge::Hide_Banner();
        AdSdkBridge::Get_Banner_Height();
        // Here the method lookup fails, and on the next line the Java method itself throws. Both
        // leave an exception pending that the channel must clear before its next JNI call.
        channel.callStaticVoid(QB_APP_ACTIVITY_CLASS, "launchMarkets", "()V", std::nullopt);
        channel.callStaticVoid("qbtest/HostCalls", "fail", "()V", std::nullopt);
    }
    // Stopped before the checks, so that their messages appear on the real output.
    const std::string reported = warnings.stop();
    EXPECT_EQ(reported.find("WARNING"), std::string::npos) << reported;
    // Three of the five calls in a round are recorded, and 3 * 40 = 120. The missing method and
    // the one that throws add nothing.
    EXPECT_EQ(takeCalls().size(), 120u);
}

TEST_F(JvmTest, BannerHeightTextReadsLikeStreamInput) {
    // Reading skips leading blanks and ends at the first character that cannot belong to a whole
    // number: 96.0 gives 96 and " 50px" gives 50. A null answer counts as 0, like text without a
    // number.
    const std::vector<std::pair<std::optional<std::string>, int>> cases = {
        {"0", 0},   {"96", 96}, {"96.0", 96}, {" 50px", 50},
        {"-5", -5}, {"abc", 0}, {"", 0},      {std::nullopt, 0},
    };
    for (const auto& [text, height] : cases) {
        setBannerText(text);
        EXPECT_EQ(AdSdkBridge::Get_Banner_Height(), height) << text.value_or("(null)");
    }
}

TEST_F(JvmTest, ScaleMyViewFollowsTheReportedBanner) {
    heightY = 768.0f;
    setBannerText("96");
    // 1 - 96/768 = 0.875, this time with the height passing through Java.
    EXPECT_EQ(BridgeClass::scaleMyView(), 0.875f);
    setBannerText("0");
    EXPECT_EQ(BridgeClass::scaleMyView(), 1.0f);
}

TEST_F(JvmTest, MissingClassOrMethodIsASilentNoOp) {
    struct Case {
        const char* classPath;
        const char* method;
        const char* signature;
        std::optional<std::string> argument;
    };
    // The last case differs from the real hide_Banner just in the case of one letter, which is
    // enough for the lookup to fail.
    const std::vector<Case> voidCases = {
        {"org/nowhere/Missing", "launchMarket", "()V", std::nullopt},
        {QB_APP_ACTIVITY_CLASS, "launchMarkets", "()V", std::nullopt},
        // Right name, wrong signature: JNI looks methods up by both.
        {QB_APP_ACTIVITY_CLASS, "launchMarket", "(Ljava/lang/String;)V", "x"},
        {QB_AD_SDK_CLASS, "hide_banner", "()V", std::nullopt},
    };
    for (const auto& c : voidCases) {
        // Needed for the count below, since launchMarkets from one case contains the launchMarket
        // of the next.
        log.lines.clear();
        // Two identical calls, but one line in the log: a failed lookup is reported the first
        // time.
        for (int i = 0; i < 2; ++i)
            channel.callStaticVoid(c.classPath, c.method, c.signature, c.argument);
        EXPECT_FALSE(envOfThisThread()->ExceptionCheck()) << c.method;
        EXPECT_EQ(log.countContaining(std::string(c.classPath) + "." + c.method), 1) << c.method;
    }
    EXPECT_EQ(channel.callStaticString("org/nowhere/Missing", "Get_Banner_Height",
                                       "()Ljava/lang/String;"),
              std::nullopt);
    EXPECT_EQ(channel.callStaticString(QB_AD_SDK_CLASS, "Get_Banner_Width", "()Ljava/lang/String;"),
              std::nullopt);
    EXPECT_FALSE(envOfThisThread()->ExceptionCheck());
    // None of the calls above may have reached a Java method.
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(JvmTest, ExceptionsThrownByTheHostAreCleared) {
    channel.callStaticVoid(kCallsClass, "fail", "()V", std::nullopt);
    EXPECT_FALSE(envOfThisThread()->ExceptionCheck());
    // An exception in a method that returns text gives nullopt, the same result as a failed
    // lookup.
    EXPECT_EQ(channel.callStaticString(kCallsClass, "failWithText", "()Ljava/lang/String;"),
              std::nullopt);
    EXPECT_FALSE(envOfThisThread()->ExceptionCheck());
    // One line for each of the two calls that threw.
    EXPECT_EQ(log.countContaining("threw"), 2);
}

TEST_F(JvmTest, AThreadNotYetKnownToTheVmIsAttached) {
    // A new native thread has no JNI environment until it is attached, so the channel cannot rely
    // on the one of the thread that built it.
    std::thread caller(
        [this] { channel.callStaticVoid(QB_APP_ACTIVITY_CLASS, "popup1", "()V", std::nullopt); });
    // Joined before the list is read, so the call has certainly been recorded.
    caller.join();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"popup1"});
}

}  // namespace
