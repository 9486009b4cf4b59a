/*
 * Checks the desktop services against the real file system: settings are stored and read back,
 * assets are looked up, folders are chosen, files are replaced whole, and trace lines are
 * formatted. Tests that create files do so in a temporary folder of their own, then look at the
 * result through a fresh store, the raw file content or stat. The settings log tests route the
 * store's messages through a director into a recording, which lets them count lines. One test
 * starts the whole binary to show that an unusable settings file doesn't keep the game from its
 * title screen.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "engine/director.h"
#include "headless/recorders.h"
#include "run_binary.h"
#include "services/file_system.h"
#include "services/paths.h"
#include "services/settings_store.h"
#include "services/sinks.h"
#include "temp_dir.h"

namespace {

using services::FileSettingsStore;

// The inode number tells whether a path still names the same file, whatever its content. It is 0
// when the path can't be examined.
ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(SettingsStore, KeepsValuesAcrossAFlushAndAReload) {
    const TempDir dir;
    const std::string path = dir.file("settings.txt");
    {
        // The inner scope ends this store before the file is read again, so the values below can
        // only come from disk.
        FileSettingsStore store(path);
        EXPECT_FALSE(store.get("FirstInstall"));
        store.setBoolForKey("FirstInstall", true);
        // The key holds the separator and a backslash; the value holds a real line break, a
        // carriage return and a backslash followed by n. Unescaped, these would split the line or
        // read back as something else.
        store.set("odd key=\\", "line one\nline two = \\n\r");
        store.setIntegerForKey("count", -12);
        EXPECT_TRUE(store.flush());
    }
    const FileSettingsStore reread(path);
    EXPECT_FALSE(reread.wasDamaged());
    EXPECT_TRUE(reread.getBoolForKey("FirstInstall"));
    // A missing key becomes an empty string here and fails the comparison, instead of
    // dereferencing an empty optional.
    EXPECT_EQ(reread.get("odd key=\\").value_or(""), "line one\nline two = \\n\r");
    EXPECT_EQ(reread.getIntegerForKey("count"), -12);
}

TEST(SettingsStore, UnflushedChangesAreWrittenOnTheWayOut) {
    const TempDir dir;
    { FileSettingsStore(dir.file("settings.txt")).set("FirstInstall", "true"); }
    // The store above was a temporary, gone at the end of its statement without a call to flush,
    // so its destructor did the writing.
    EXPECT_EQ(FileSettingsStore(dir.file("settings.txt")).get("FirstInstall").value_or(""), "true");
}

TEST(SettingsStore, MissingEmptyOrDamagedFilesReadAsDefaults) {
    // The flag tells whether the store must report damage. An empty file counts as new, while a
    // last line without its line break counts as cut short. The content is a C string, so the last
    // row is written only up to its first zero byte.
    const std::pair<const char*, bool> files[] = {
        {"", false},                                              // empty
        {"FirstInstall=true\n", true},                            // no header
        {"# quenbrook settings 1\nFirstInstall\n", true},         // no separator
        {"# quenbrook settings 1\nFirstInstall=tr\\ue\n", true},  // unknown escape
        {"# quenbrook settings 1\nFirstInstall=tru", true},       // cut short
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", true},                  // not text at all
    };
    for (const auto& [content, damaged] : files) {
        const TempDir dir;
        dir.write("settings.txt", std::string(content));
        FileSettingsStore store(dir.file("settings.txt"));
        // Several rows do mention the key, so this also shows that nothing is salvaged from a
        // damaged file.
        EXPECT_FALSE(store.get("FirstInstall")) << content;
        EXPECT_EQ(store.wasDamaged(), damaged) << content;
        EXPECT_FALSE(store.getBoolForKey("FirstInstall", false));
        // A damaged file is replaced by a good one on the next flush.
        store.setBoolForKey("FirstInstall", true);
        ASSERT_TRUE(store.flush());
        EXPECT_TRUE(FileSettingsStore(dir.file("settings.txt")).getBoolForKey("FirstInstall"));
    }
    const TempDir dir;
    // A file that isn't there is the normal first start, not damage.
    EXPECT_FALSE(FileSettingsStore(dir.file("absent.txt")).wasDamaged());
}

TEST(SettingsStore, FlushReplacesTheFileByRenameAndLeavesNoTemporary) {
    const TempDir dir;
    const std::string path = dir.file("settings.txt");
    FileSettingsStore store(path);
    store.set("a", "1");
    ASSERT_TRUE(store.flush());
    // The old file keeps its inode while the new one is being written, so the two numbers must
    // differ after a rename. Writing in place would leave the number unchanged.
    const ino_t before = inodeOf(path);
    store.set("a", "2");
    ASSERT_TRUE(store.flush());
    // A new file took the old one's name: a reader never sees a half-written file.
    EXPECT_NE(inodeOf(path), before);
    // A temporary left behind by either flush would make this count more than one.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(dir.read("settings.txt"), "# quenbrook settings 1\na=2\n");
}

TEST(SettingsStore, FlushIntoAnImpossiblePlaceFails) {
    const TempDir dir;
    dir.write("plain-file", "x");
    // A regular file stands where the folder should be, so the folder can't be created. This fails
    // for root too, which a test based on permissions would not.
    FileSettingsStore store(dir.file("plain-file") + "/settings.txt");
    store.set("a", "1");
    EXPECT_FALSE(store.flush());
}

// The store's log lines, through a director as in the game.
class SettingsLog : public ::testing::Test {
  protected:
    // Counts only lines that have the settings tag and name the given path, so other messages
    // don't disturb the count.
    size_t linesAbout(const std::string& path) const {
        return static_cast<size_t>(std::count_if(
            log.lines().begin(), log.lines().end(), [&path](const headless::LogLine& l) {
                return l.tag == "settings" && l.line.find(path) != std::string::npos;
            }));
    }

    // Declared before the director, which is given its address: members are built in this order
    // and destroyed in reverse, so the log outlives the director.
    headless::RecordingLog log;
    // The stores in these tests are not handed a log. Their lines arrive here because the director
    // holds the services.
    engine::Director director{[this] {
        engine::Services services;
        services.log = &log;
        return services;
    }()};
    TempDir dir;
};

TEST_F(SettingsLog, OddOrLargeFilesReadAsDefaultsWithOneLine) {
    // This text alone would be read as true, so a default value below proves that the file was
    // refused as a whole.
    const std::string header = "# quenbrook settings 1\nFirstInstall=true\n";
    const std::string path = dir.file("settings.txt");
    // The third file exceeds 64 KiB by just the length of the header; the fourth claims 1 GiB but
    // takes up almost no disk space.
    const std::function<void()> makeFile[] = {
        [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },  // nobody writes: open must not wait
        [&] { std::filesystem::create_directory(path); },
        [&] { dir.write("settings.txt", header + std::string(64 * 1024, '\n')); },
        [&] {
            dir.write("settings.txt", header);
            std::filesystem::resize_file(path, 1ull << 30);  // sparse
        },
    };
    for (const auto& make : makeFile) {
        // Clears away the previous pipe, folder or file, since the next one is made at the same
        // path.
        std::filesystem::remove_all(path);
        log.clear();
        make();
        const FileSettingsStore store(path);
        EXPECT_FALSE(store.get("FirstInstall")) << int(std::filesystem::status(path).type());
        EXPECT_EQ(linesAbout(path), 1u) << int(std::filesystem::status(path).type());
    }
}

TEST_F(SettingsLog, AFileOfExactly64KiBIsRead) {
    std::string text = "# quenbrook settings 1\nFirstInstall=true\n";
    // The padding fills the file to exactly the limit, which is still allowed. It also shows that
    // blank lines are not damage.
    text += std::string(FileSettingsStore::kMaxBytes - text.size(), '\n');
    dir.write("settings.txt", text);
    EXPECT_TRUE(FileSettingsStore(dir.file("settings.txt")).getBoolForKey("FirstInstall"));
    EXPECT_EQ(linesAbout(dir.file("settings.txt")), 0u);
}

// A folder where the file goes, or a folder that can't hold files: the values stay in memory.
TEST_F(SettingsLog, AFileThatCantBeWrittenIsSaidOnceAndTheStoreGoesOn) {
    std::filesystem::create_directory(dir.file("settings.txt"));
    dir.write("plain-file", "x");
    for (const std::string& path :
         {dir.file("settings.txt"), dir.file("plain-file/settings.txt")}) {
        FileSettingsStore store(path);
        // Opening a store on a folder already logs a line, so the log is cleared here to count
        // only what the flushes say.
        log.clear();
        store.setBoolForKey("FirstInstall", true);
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush());
        EXPECT_TRUE(store.getBoolForKey("FirstInstall"));
        // Counted while the store still exists, so nothing that its destructor does is included.
        EXPECT_EQ(linesAbout(path), 1u) << path;
    }
}

TEST(Binary, StartsPastAPipeOrAFolderInPlaceOfTheSettingsFile) {
    for (const bool pipe : {true, false}) {
        const TempDir dir;
        std::filesystem::create_directory(dir.file("data"));
        const std::string settings = dir.file("data/settings.txt");
        if (pipe)
            ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(settings);
        // Eight seconds reach past the title at seven. Opening a pipe that nobody writes to could
        // wait forever, and the run would then never get there.
        const BinaryRun run =
            runBinary("--headless --run-for 8 --trace --verbose --data " + dir.file("data"));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("scene Main_Screen"), std::string::npos) << run.out;
        EXPECT_NE(run.err.find("settings: "), std::string::npos) << run.err;
    }
}

TEST(FileSystem, ReadsAssetsByNameAndStaysInsideTheFolder) {
    const TempDir dir;
    std::filesystem::create_directories(dir.path() / "assets" / "sub");
    dir.write("assets/a.png", "AB");
    dir.write("assets/sub/b.mp3", "C");
    dir.write("secret.txt", "no");
    // The asset folder is given with a trailing slash; the path expected below has a single one.
    const services::DesktopFileSystem files(dir.file("assets") + "/", dir.file("data"));
    EXPECT_EQ(files.readAsset("a.png"), (std::vector<uint8_t>{'A', 'B'}));
    EXPECT_TRUE(files.assetExists("sub/b.mp3"));
    EXPECT_EQ(files.assetPath("sub/b.mp3"), dir.file("assets") + "/sub/b.mp3");
    // A missing file, an empty name, a folder, two ways out through "..", and an absolute path.
    // secret.txt does exist, so its refusal comes from the folder limit and not from a failed
    // lookup.
    for (const char* name :
         {"missing.png", "", "sub", "../secret.txt", "sub/../../secret.txt", "/etc/hostname"}) {
        EXPECT_FALSE(files.readAsset(name)) << name;
        EXPECT_FALSE(files.assetExists(name)) << name;
        EXPECT_EQ(files.assetPath(name), "") << name;
    }
}

TEST(FileSystem, WritableFolderIsCreatedAndWrittenAtomically) {
    const TempDir dir;
    // Neither level of the data folder exists yet, so both have to be created. The trailing slash
    // is dropped from the reported path.
    const services::DesktopFileSystem files(dir.file("assets"), dir.file("data/deeper/"));
    EXPECT_EQ(files.writablePath(), dir.file("data/deeper"));
    EXPECT_TRUE(std::filesystem::is_directory(files.writablePath()));
    EXPECT_TRUE(files.writeFileAtomically("ScreenShot.png", {'P'}));
    // A bare name is placed in the writable folder, while a full path is used as given.
    EXPECT_TRUE(files.writeFileAtomically(files.writablePath() + "/full.png", {'Q'}));
    EXPECT_EQ(dir.read("data/deeper/ScreenShot.png"), "P");
    EXPECT_EQ(dir.read("data/deeper/full.png"), "Q");
}

// Screenshots and settings are written from two threads: each write has a temporary of its own.
TEST(FileSystem, WritesFromTwoThreadsAtOnceEachLandWholeAndLeaveNoTemporary) {
    const TempDir dir;
    const std::string path = dir.file("shot.png");
    // Each buffer repeats a single letter, so a file mixed from both writes would match neither.
    const std::vector<uint8_t> a(64 * 1024, 'a');
    const std::vector<uint8_t> b(64 * 1024, 'b');
    // Both threads count their failures here, so a plain int would be a data race.
    std::atomic<int> failed{0};
    const auto writeMany = [&](const std::vector<uint8_t>& bytes) {
        for (int i = 0; i < 300; ++i) {
            if (!services::writeFileAtomically(path, bytes))
                ++failed;
        }
    };
    // std::thread copies its arguments unless they are wrapped, and b stays alive until the join
    // below.
    std::thread other(writeMany, std::cref(b));
    writeMany(a);
    other.join();
    EXPECT_EQ(failed, 0);
    const std::string content = dir.read("shot.png");
    // Either thread may have written last, so both contents are right as long as they are whole.
    EXPECT_TRUE(content == std::string(a.begin(), a.end()) ||
                content == std::string(b.begin(), b.end()));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u);
    // As fopen would have made it: the umask decides.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // With a umask of 022 this gives 0644. A temporary made by mkstemp starts as 0600, which would
    // otherwise be left on the finished file.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(Paths, AssetFolderPrefersTheOptionThenTheBinarysFolderThenTheInstalledOneThenTheBuildTree) {
    const TempDir dir;
    const std::string bin = dir.file("bin");
    // Nothing exists near the binary yet, so the last choice wins. Each step below creates a
    // folder that ranks higher and must take over from the one before.
    EXPECT_EQ(services::resolveAssetDir({}, bin), QB_BUILD_ASSET_DIR);
    std::filesystem::create_directories(dir.path() / "share" / "quenbrook");
    EXPECT_EQ(services::resolveAssetDir({}, bin), dir.file("share/quenbrook"));
    std::filesystem::create_directories(dir.path() / "bin" / "assets");
    EXPECT_EQ(services::resolveAssetDir({}, bin), dir.file("bin/assets"));
    // The option wins even though the binary's own assets folder exists by now.
    EXPECT_EQ(services::resolveAssetDir("/given", bin), "/given");
}

TEST(Paths, DataFolderFollowsTheUsersDataHomeAndNeverAFolderEveryoneShares) {
    // The arguments are the user's data home, HOME and the home from the password database, tried
    // in that order.
    EXPECT_EQ(services::defaultDataDir("/x/data", "/home/u", "/home/p"), "/x/data/quenbrook");
    // A relative data home is ignored, since it would depend on the folder the game is started
    // from.
    EXPECT_EQ(services::defaultDataDir("relative", "/home/u", "/home/p"),
              "/home/u/.local/share/quenbrook");
    EXPECT_EQ(services::defaultDataDir("", "/home/u", ""), "/home/u/.local/share/quenbrook");
    // HOME unset: the password database's home; without one, no folder at all.
    EXPECT_EQ(services::defaultDataDir(nullptr, nullptr, "/home/p"),
              "/home/p/.local/share/quenbrook");
    EXPECT_EQ(services::defaultDataDir(nullptr, "", "/home/p"), "/home/p/.local/share/quenbrook");
    // With no home at all the result is empty rather than a shared place such as /tmp.
    EXPECT_EQ(services::defaultDataDir(nullptr, nullptr, ""), "");
    EXPECT_EQ(services::resolveDataDir("/given"), "/given");
}

// A link made here and owned by somebody else: as root it is given away; as anyone else the
// check is asked for another user, to whom our own links are foreign.
struct ForeignLink {
    // The user id to run the check as, so that the link counts as somebody else's.
    uid_t self;
    explicit ForeignLink(const std::string& link) : self(::geteuid()) {
        // Only root may give files away. lchown changes the link itself, where chown would follow
        // it and change the folder behind it.
        if (self == 0) {
            EXPECT_EQ(::lchown(link.c_str(), 4242, 4242), 0);
        } else {
            // The link keeps its owner and the check asks for the next id: for user 1000 it asks
            // as 1001.
            ++self;
        }
    }
};

TEST(Paths, ALinkOfAnotherUserOnTheWayToTheDataFolderIsNotFollowed) {
    const TempDir dir;
    std::filesystem::create_directories(dir.file("real/share"));
    std::filesystem::create_directory_symlink(dir.file("real"), dir.file("mine"));
    // This target is relative, so it has to be resolved from the folder that holds the link.
    std::filesystem::create_directory_symlink("real/share", dir.file("theirs"));
    // Through our own link and on past the end of what exists: fine.
    EXPECT_EQ(services::foreignLinkOnTheWay(dir.file("mine/share/quenbrook/x"), ::geteuid()), "");
    const ForeignLink foreign(dir.file("theirs"));
    // The answer is the path of the offending link, not the folder it leads to.
    EXPECT_EQ(services::foreignLinkOnTheWay(dir.file("theirs/quenbrook"), foreign.self),
              dir.file("theirs"));
    // Reached through a link of ours, or with ".." after it, it is still found.
    std::filesystem::create_directory_symlink(dir.file("theirs"), dir.file("mine/again"));
    // True only when the link was really given away. Otherwise the check runs under another id, to
    // which the "mine" links are foreign as well, and it would name one of those first.
    if (foreign.self == ::geteuid()) {
        EXPECT_EQ(services::foreignLinkOnTheWay(dir.file("mine/again/quenbrook"), foreign.self),
                  dir.file("theirs"));
        EXPECT_EQ(services::foreignLinkOnTheWay(dir.file("mine/../theirs/x"), foreign.self),
                  dir.file("theirs"));
        // This call takes no user id, so it can only be tested with a link that truly has another
        // owner.
        EXPECT_EQ(services::resolveDataDir(dir.file("theirs/quenbrook")), std::nullopt);
    }
    // There is no link below the temporary folder on this path, so who owns the folders makes no
    // difference.
    EXPECT_EQ(services::foreignLinkOnTheWay(dir.file("real/share/quenbrook"), foreign.self), "");
}

// A file is written over a regular file or at a new name, never in place of anything else.
TEST(FileSystem, AWriteReplacesOnlyARegularFileOrMakesANewOne) {
    const TempDir dir;
    dir.write("target", "kept");
    // The link leads to a regular file and is still refused: what counts is the name itself, not
    // what it points to.
    std::filesystem::create_symlink(dir.file("target"), dir.file("link"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const char* name : {"link", "fifo"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(services::isRegularOrNew(dir.file(name)));
        EXPECT_FALSE(services::writeFileAtomically(dir.file(name), {'x'}));
    }
    // A rename over the name would have replaced the link or the pipe without touching the target,
    // so both are checked to be what they were.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
    EXPECT_EQ(std::filesystem::status(dir.file("fifo")).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(dir.read("target"), "kept");
    EXPECT_FALSE(services::isRegularOrNew("/dev/null"));
    EXPECT_FALSE(services::isRegularOrNew(dir.path().string()));
    EXPECT_TRUE(services::writeFileAtomically(dir.file("target"), {'n'}));
    EXPECT_TRUE(services::writeFileAtomically(dir.file("new"), {'n'}));
    EXPECT_EQ(dir.read("target") + dir.read("new"), "nn");
}

// No data folder: nothing is read or written anywhere, and the values live for the run.
TEST(FileSystem, WithoutAWritableFolderNothingIsWritten) {
    const TempDir dir;
    const services::DesktopFileSystem files(dir.path().string(), "");
    EXPECT_EQ(files.writablePath(), "");
    EXPECT_FALSE(files.writeFileAtomically("ScreenShot.png", {'x'}));
    // The store gets whatever path comes from an empty folder name, and has to work without a
    // file.
    FileSettingsStore settings(services::settingsFileIn(files.writablePath()));
    settings.setStringForKey("k", "v");
    EXPECT_FALSE(settings.flush());
    EXPECT_EQ(settings.getStringForKey("k", ""), "v");
    // These are the two places where simply joining an empty folder and the file name could end
    // up: the current folder and the root.
    EXPECT_FALSE(std::filesystem::exists("settings.txt"));
    EXPECT_FALSE(std::filesystem::exists("/settings.txt"));
}

TEST(Trace, LinesHaveTimeKindAndText) {
    struct Case {
        double seconds;
        const char* kind;
        const char* text;
        const char* line;
    };
    // 595 / 60 is 9.91666..., which rounds to 9.917. Negative zero must print without its sign,
    // and an empty text leaves no space at the end of the line.
    const Case cases[] = {
        {0.0, "scene", "loading_add", "0.000 scene loading_add"},
        {420 / 60.0, "scene", "Main_Screen", "7.000 scene Main_Screen"},
        {595 / 60.0, "overlay", "setting_panel", "9.917 overlay setting_panel"},
        {595 / 60.0, "host", "Show_Interstitial_AD", "9.917 host Show_Interstitial_AD"},
        {612 / 60.0, "sound", "tap button.mp3", "10.200 sound tap button.mp3"},
        {-0.0, "music", "BG_sound.mp3", "0.000 music BG_sound.mp3"},
        {3600.0, "host", "", "3600.000 host"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(services::formatTraceLine(c.seconds, c.kind, c.text), c.line);
}

}  // namespace
