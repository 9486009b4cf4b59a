// Checks the built assets against what the game loads and against the layout rules the
// pictures must keep (touch sizes, wires meeting their terminals, outlines matching items).
#include <gtest/gtest.h>
#include <png.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Compares the file names in the game's sources with the manifest and the built folder, looks for
// binary files among the sources, and checks the size and pixels of the built pictures. The name
// tests pull string literals out of the code, turn printf formats into concrete names and look
// each one up. The picture tests share a fixture that skips them when nothing is built and loads
// the list of pictures still waiting for a drawing, which several of them then leave out. Size
// checks read just the PNG header, while checks on opacity decode the picture through libpng. A
// new button or pair of swapped pictures is checked once it has an entry in the tables here.
const fs::path kSourceDir = QB_SOURCE_DIR;
const fs::path kAssetDir = QB_ASSET_DIR;
const fs::path kPendingList = QB_PENDING_LIST;

// Opened as binary so the bytes arrive unchanged, which the PNG header offsets and the search for
// zero bytes rely on. A file that can't be opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads the manifest, the pending list and the data tables alike: blank lines and lines starting
// with # are dropped. A file that can't be opened gives no lines.
std::vector<std::string> readLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // The carriage return goes first, so that a blank line with a Windows ending still counts
        // as blank and a name equals the same name read from a file with Unix endings.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

std::set<std::string> manifest() {
    const auto lines = readLines(kSourceDir / "assets/manifest.txt");
    return {lines.begin(), lines.end()};
}

std::set<std::string> pendingPictures() {
    const auto lines = readLines(kPendingList);
    return {lines.begin(), lines.end()};
}

// One background stands for the whole build: once it exists, the tests expect the other assets
// too.
bool assetsBuilt() {
    return fs::exists(kAssetDir / "L1_BG.png");
}

// Picture families the game names with a printf format, and the numbers it fills in.
struct Range {
    // Both ends are included, so {1, 5} stands for five names.
    int first, last;
};
// The key must equal the literal in the game code character for character. Listing a range is
// stricter than the pattern fallback in expand: a number absent from the manifest is reported,
// where the pattern would just match the ones that are there.
const std::map<std::string, Range> kFormatRanges = {
    {"MS_TL_%d.png", {1, 25}},         {"Level_%d.png", {1, 5}},
    {"SP_Star_%d.png", {1, 3}},        {"CL_wire_%d.png", {1, 7}},
    {"L2_bottle_car_%d.png", {1, 11}}, {"L2_Fan_1_%d.png", {1, 11}},
    {"L2_Fan_2_%d.png", {1, 10}},      {"L2_tool_%d_shadow.png", {1, 8}},
    {"L3_dish_item_%d.png", {1, 4}},   {"L3_tool_%d_shadow.png", {1, 4}},
    {"L4_dish_item_%d.png", {1, 7}},   {"L4_tool_%d_shadow.png", {1, 7}},
    {"L4_belt_%d.png", {1, 5}},        {"L5_dish_item_%d.png", {1, 7}},
    {"L5_tool_%d_shadow.png", {1, 7}}, {"Run_And_Jump_BG_%d.png", {1, 2}},
};

// Files the game writes rather than reads.
const std::set<std::string> kWrittenByGame = {"ScreenShot.png"};

struct LoadedName {
    std::string name;
    std::string where;
};

// Every string literal in game/ that names an asset file.
std::vector<LoadedName> namesInGameCode() {
    // Between the quotes come ordinary characters or backslash pairs, and the extension must stand
    // right before the closing quote. Group 1 leaves the quotes out. The source is searched as
    // plain text, so a quoted name inside a comment counts as well.
    static const std::regex literal(
        R"re("((?:[^"\\\n]|\\.)*\.(?:png|mp3|plist|json|atlas|ttf))")re");
    std::vector<LoadedName> found;
    const fs::path game = kSourceDir / "game";
    // The directory iterator would throw on a folder that doesn't exist.
    if (!fs::exists(game)) {
        return found;
    }
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp")) {
            continue;
        }
        const std::string text = readFile(entry.path());
        // The regex iterator points into the text, so the text has to be a named variable that
        // outlives the loop.
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            found.push_back({(*it)[1].str(), fs::relative(entry.path(), kSourceDir).string()});
        }
    }
    return found;
}

// One loaded name or format as the concrete file names it stands for. A format missing from
// the range table matches every manifest name of its shape, and must match at least one.
std::vector<std::string> expand(const std::string& name, const std::set<std::string>& known,
                                std::string& problem) {
    // A plain name is returned even when the manifest doesn't know it; the caller does that lookup
    // and reports it.
    if (name.find('%') == std::string::npos) {
        return {name};
    }
    if (const auto range = kFormatRanges.find(name); range != kFormatRanges.end()) {
        std::vector<std::string> names;
        // Each key of the table contains %d, so the position is found. For Level_%d.png the parts
        // are "Level_" and, two characters further on, ".png", which gives Level_1.png to
        // Level_5.png.
        const auto at = name.find("%d");
        for (int i = range->second.first; i <= range->second.last; ++i) {
            names.push_back(name.substr(0, at) + std::to_string(i) + name.substr(at + 2));
        }
        return names;
    }
    // Turns the format into a regular expression: a conversion such as %d or %02d becomes [0-9]+
    // and characters special to regular expressions are escaped. A_%02d.png becomes A_[0-9]+\.png.
    std::string pattern;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%') {
            // Steps over a width such as 02 to reach the conversion letter. With a letter other
            // than d or i the percent sign falls through and is kept as an ordinary character.
            size_t j = i + 1;
            while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) {
                ++j;
            }
            if (j < name.size() && (name[j] == 'd' || name[j] == 'i')) {
                pattern += "[0-9]+";
                // Leaves i on the conversion letter, which the loop's own increment then passes.
                i = j;
                continue;
            }
        }
        if (std::string("\\^$.|?*+()[]{}").find(name[i]) != std::string::npos) {
            pattern += '\\';
        }
        pattern += name[i];
    }
    const std::regex re(pattern);
    std::vector<std::string> names;
    std::copy_if(known.begin(), known.end(), std::back_inserter(names),
                 [&](const std::string& n) { return std::regex_match(n, re); });
    // The caller takes an empty problem as success, so it is set in this case alone.
    if (names.empty()) {
        problem = "format matches no asset (add its range to the test's table)";
    }
    return names;
}

TEST(AssetNames, EveryNameTheGameLoadsIsInTheManifestAndBuilt) {
    const auto known = manifest();
    // Without built assets the names are still checked against the manifest; just the look on disk
    // is left out.
    const bool built = assetsBuilt();
    std::vector<std::string> failures;
    for (const auto& [name, where] : namesInGameCode()) {
        if (kWrittenByGame.count(name) != 0) {
            continue;
        }
        std::string problem;
        for (const auto& file : expand(name, known, problem)) {
            // The manifest comes first, so a name unknown to it gives one message and not a second
            // one about the missing build.
            if (known.count(file) == 0) {
                failures.push_back(file + " (" + where + "): not in assets/manifest.txt");
            } else if (built && !fs::exists(kAssetDir / file)) {
                failures.push_back(file + " (" + where + "): not built");
            }
        }
        if (!problem.empty()) {
            failures.push_back(name + " (" + where + "): " + problem);
        }
    }
    // Failures are collected and reported without stopping, so a single run lists every bad name.
    for (const auto& f : failures) {
        ADD_FAILURE() << f;
    }
}

TEST(AssetNames, EveryManifestNameIsBuilt) {
    if (!assetsBuilt()) {
        GTEST_SKIP() << "assets not built (QB_ASSETS off)";
    }
    for (const auto& name : manifest()) {
        EXPECT_TRUE(fs::exists(kAssetDir / name)) << name;
    }
}

// A manifest picture without a drawing of its own is built as a plain stand-in so the game
// can run; none may be left.
TEST(AssetNames, EveryPictureIsDrawn) {
    // Each entry on the list is a failure by itself, so this passes once the list has no entries.
    // Tests that ask drawn() pass over the same names and leave the report to this one.
    for (const auto& name : pendingPictures()) {
        ADD_FAILURE() << name << ": no drawing yet (add assets/svg/"
                      << name.substr(0, name.size() - 4) << ".svg or a family rule)";
    }
}

TEST(AssetNames, NoBinaryFileIsCommittedAsSource) {
    static const std::set<std::string> kBinary = {".png", ".mp3", ".wav",  ".ogg", ".ttf",
                                                  ".otf", ".jpg", ".jpeg", ".gif"};
    for (const char* dir : {"assets", "tools", "tests/assets"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / dir)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            const auto path = fs::relative(entry.path(), kSourceDir).string();
            EXPECT_EQ(kBinary.count(entry.path().extension().string()), 0u) << path;
            // Finds binary content under an extension the set doesn't name, since a zero byte
            // doesn't occur in ordinary UTF-8 text. The search sees past the first zero because
            // std::string keeps its length.
            EXPECT_EQ(readFile(entry.path()).find('\0'), std::string::npos) << path;
        }
    }
}

// A decoded picture: rows from top to bottom, four bytes a pixel in the order red, green, blue,
// alpha, with no padding between rows.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint8_t alpha(int x, int y) const {
        // Points outside count as fully transparent, so callers may probe past the edge. The
        // outline and wire tests both do so without clipping.
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0;
        }
        // In a picture 100 wide, pixel (2, 1) has its alpha at (1 * 100 + 2) * 4 + 3 = 411. The
        // cast makes the product size_t before it can overflow an int.
        return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3];
    }
};

// Width and height from the PNG header, without decoding.
std::optional<std::array<int, 2>> pngSize(const std::string& name) {
    const std::string bytes = readFile(kAssetDir / name);
    // The signature takes 8 bytes and the first chunk's length and type 8 more, so width starts at
    // byte 16, height at byte 20, and 24 bytes are enough.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
        return std::nullopt;
    }
    // PNG stores numbers with the high byte first: 00 00 04 00 is 1024. Going through uint8_t
    // keeps a byte of 0x80 or more from turning negative where char is signed.
    auto be32 = [&](size_t at) {
        return (static_cast<uint8_t>(bytes[at]) << 24) |
               (static_cast<uint8_t>(bytes[at + 1]) << 16) |
               (static_cast<uint8_t>(bytes[at + 2]) << 8) | static_cast<uint8_t>(bytes[at + 3]);
    };
    return std::array<int, 2>{static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

// Uses libpng's simplified reading in its fixed order: begin reads the header, the caller picks a
// format and sizes the buffer, finish fills it. An unreadable file gives nullopt.
std::optional<Picture> decode(const std::string& name) {
    png_image image{};
    // libpng wants a zeroed structure with the version filled in before the first call.
    image.version = PNG_IMAGE_VERSION;
    const std::string path = (kAssetDir / name).string();
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return std::nullopt;
    }
    // Has to come before the resize, because PNG_IMAGE_SIZE works from the format. It also makes
    // libpng convert palette, grey or 16-bit pictures to 8-bit RGBA, the layout alpha() indexes.
    image.format = PNG_FORMAT_RGBA;
    Picture p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, which alpha() assumes.
    if (png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    return p;
}

// Skipping in SetUp keeps the test body from running, so the tests may assume a build. The pending
// list is read afresh for each test.
class PictureRules : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!assetsBuilt()) {
            GTEST_SKIP() << "assets not built (QB_ASSETS off)";
        }
        pending_ = pendingPictures();
    }
    // Answers from the pending list alone and doesn't look whether the file exists.
    bool drawn(const std::string& name) const { return pending_.count(name) == 0; }
    std::set<std::string> pending_;
};

// Touch targets at the scale they are shown with; the circuit's terminals and plug are the
// switch picture at 0.7.
struct Target {
    // The picture's pixel size times its scale must reach min in both directions.
    const char* name;
    double scaleX, scaleY;
    int min;
};
// A picture may be listed once for each scale it is shown at, and has to pass them all.
// CL_Switch_off.png needs 64 pixels at full size, but at 0.7 it needs 69 to reach 48, so the
// smaller use decides. With unequal scales the sides differ: L2_bottle_car_4.png must be at least
// 72 wide (64 / 0.9) and 58 high (64 / 1.12).
const Target kTouchTargets[] = {
    {"Play.png", 0.75, 0.75, 64},
    {"Main_Sound_ON.png", 1, 1, 64},
    {"Main_Sound_OFF.png", 1, 1, 64},
    {"Rating.png", 1, 1, 64},
    {"More_App.png", 1, 1, 64},
    {"MS_TL_11.png", 1, 1, 64},
    {"LS_Next.png", 1, 1, 64},
    {"Home.png", 1, 1, 64},
    {"Level_1.png", 0.9, 0.9, 64},
    {"Level_2.png", 0.9, 0.9, 64},
    {"Level_3.png", 0.9, 0.9, 64},
    {"Level_4.png", 0.9, 0.9, 64},
    {"Level_5.png", 0.9, 0.9, 64},
    {"Setting.png", 1, 1, 64},
    {"Menu.png", 1, 1, 64},
    {"Sound_on.png", 1, 1, 64},
    {"Sound_off.png", 1, 1, 64},
    {"UP_ExitYes.png", 1, 1, 64},
    {"UP_ExitNo.png", 1, 1, 64},
    {"UP_MoreGamesButon.png", 1, 1, 64},
    {"SP_Level.png", 1.1, 1.1, 64},
    {"SP_Sharing.png", 1.1, 1.1, 64},
    {"SP_Replay.png", 1, 1, 64},
    {"L1_Switch_off.png", 1, 1, 64},
    {"CL_Switch_off.png", 1, 1, 64},
    {"CL_Switch_off.png", 0.7, 0.7, 48},
    {"L3_Switch_off.png", 1, 1, 64},
    {"L2_item_popup.png", 1, 1, 64},
    {"L3_item_popup.png", 1, 1, 64},
    {"L4_item_popup.png", 1, 1, 64},
    {"L5_item_popup.png", 1, 1, 64},
    {"L2_BC_cutter.png", 1, 1, 64},
    // tray tools at their tray scales
    {"L2_bottle_car_6.png", 0.6, 0.6, 64},
    {"L2_bottle_car_7.png", 1, 1, 64},
    {"L2_bottle_car_1.png", 1, 1, 64},
    {"L2_bottle_car_8.png", 1, 1, 64},
    {"L2_bottle_car_3.png", 1, 1, 64},
    {"L2_bottle_car_2.png", 1.2, 1.2, 64},
    {"L2_bottle_car_4.png", 0.9, 1.12, 64},
    {"L2_bottle_car_5.png", 1.4, 1.2, 64},
    {"L3_dish_item_1.png", 0.75, 0.75, 64},
    {"L3_dish_item_2.png", 0.35, 0.35, 64},
    {"L3_dish_item_3.png", 0.7, 0.7, 64},
    {"L3_dish_item_4.png", 0.6, 0.6, 64},
    {"L4_tool_1.png", 0.75, 0.75, 64},
    {"L4_dish_item_2.png", 0.5, 0.5, 64},
    {"L4_dish_item_3.png", 0.8, 0.8, 64},
    {"L4_dish_item_4.png", 0.43, 0.43, 64},
    {"L4_dish_item_5.png", 0.75, 0.75, 64},
    {"L4_dish_item_6.png", 1, 1, 64},
    {"L4_tool_2.png", 1, 1, 64},
    {"L5_dish_item_1.png", 0.6, 0.6, 64},
    {"L5_panel_tool_1.png", 1, 1, 64},
    {"L5_dish_item_3.png", 0.7, 0.7, 64},
    {"L5_panel_tool_2.png", 1, 1, 64},
    {"L5_panel_tool_3.png", 1, 1, 64},
    {"L5_panel_tool_4.png", 1, 1, 64},
};

TEST_F(PictureRules, TouchTargetsAreBigEnoughForAFinger) {
    for (const auto& t : kTouchTargets) {
        if (!drawn(t.name)) {
            continue;
        }
        const auto size = pngSize(t.name);
        // An assertion, not an expectation, because the next lines dereference the size. It ends
        // the whole test at the first unreadable picture.
        ASSERT_TRUE(size) << t.name;
        EXPECT_GE((*size)[0] * t.scaleX, t.min) << t.name << " width at scale " << t.scaleX;
        EXPECT_GE((*size)[1] * t.scaleY, t.min) << t.name << " height at scale " << t.scaleY;
    }
}

TEST_F(PictureRules, BackgroundsFillTheWindow) {
    for (const char* name : {"L1_BG.png", "L1_night_bg.png", "L1_Table.png", "Table.png",
                             "LS_bg.png", "Run_And_Jump_BG_1.png", "Run_And_Jump_BG_2.png"}) {
        if (!drawn(name)) {
            continue;
        }
        const auto size = pngSize(name);
        ASSERT_TRUE(size) << name;
        EXPECT_EQ((*size)[0], 1024) << name;
        EXPECT_EQ((*size)[1], 768) << name;
    }
}

// An outline drawn apart from its item grows by the distance on both sides, so it stays
// centred on its own point, and its silhouette covers the item where the item stands; an
// outline of several pieces does so for each of them.
TEST_F(PictureRules, OutlinesHaveTheSizeOfTheirItemsAndCoverThem) {
    const auto split = [](const std::string& text, char by) {
        std::vector<std::string> parts;
        std::istringstream in(text);
        for (std::string part; std::getline(in, part, by);)
            parts.push_back(part);
        return parts;
    };
    struct Piece {
        std::string name;
        double dx = 0, dy = 0;
    };
    // A line reads outline|item+item|dx,dy+dx,dy. The outline carries its extension, the items
    // don't. The third field may be left out, and then each item gets an empty offset.
    for (const auto& line : readLines(kSourceDir / "assets/data/shadows.txt")) {
        const auto fields = split(line, '|');
        ASSERT_GE(fields.size(), 2u) << line;
        const std::string& outline = fields[0];
        const auto items = split(fields[1], '+');
        const auto offsets =
            fields.size() > 2 ? split(fields[2], '+') : std::vector<std::string>(items.size());
        // The loop below indexes both lists with one counter, so they must be equally long.
        ASSERT_EQ(offsets.size(), items.size()) << line;
        std::vector<Piece> pieces;
        for (size_t i = 0; i < items.size(); ++i) {
            Piece piece{items[i] + ".png"};
            char comma = 0;
            // An empty offset reads nothing and leaves both distances at 0, which centres the
            // piece on the outline.
            std::istringstream(offsets[i]) >> piece.dx >> comma >> piece.dy;
            pieces.push_back(piece);
        }
        if (!drawn(outline) || !std::all_of(pieces.begin(), pieces.end(),
                                            [&](const Piece& p) { return drawn(p.name); }))
            continue;

        std::array<int, 2> grown{0, 0};
        for (const Piece& piece : pieces) {
            const auto size = pngSize(piece.name);
            ASSERT_TRUE(size) << piece.name;
            // The offset counts twice because the outline stays centred: an item of 100 x 80 at
            // 3,-4 needs 106 x 88. Width and height are maximised separately, so they may come
            // from different pieces.
            grown[0] = std::max(grown[0],
                                (*size)[0] + static_cast<int>(std::lround(2 * std::abs(piece.dx))));
            grown[1] = std::max(grown[1],
                                (*size)[1] + static_cast<int>(std::lround(2 * std::abs(piece.dy))));
        }
        EXPECT_EQ(pngSize(outline), grown) << line;

        const auto shadow = decode(outline);
        ASSERT_TRUE(shadow) << outline;
        for (const Piece& piece : pieces) {
            const auto pic = decode(piece.name);
            ASSERT_TRUE(pic) << piece.name;
            // The piece's top-left pixel on the outline (y down in pictures, up in the design).
            const int left =
                static_cast<int>(std::lround((shadow->width - pic->width) / 2.0 + piece.dx));
            const int top =
                static_cast<int>(std::lround((shadow->height - pic->height) / 2.0 - piece.dy));
            int solid = 0, covered = 0;
            for (int y = 0; y < pic->height; ++y) {
                for (int x = 0; x < pic->width; ++x) {
                    // Soft edge pixels are left out; just the clearly opaque part of the item has
                    // to be covered.
                    if (pic->alpha(x, y) < 200)
                        continue;
                    ++solid;
                    // The faintest outline pixel counts as cover, while a place beyond the
                    // outline's edge reads as 0 and counts as a miss.
                    covered += shadow->alpha(left + x, top + y) > 0 ? 1 : 0;
                }
            }
            // Allows about one pixel in a hundred to be missed. The division rounds down: 250
            // solid pixels need 247 covered.
            EXPECT_GE(covered, solid * 99 / 100) << outline << " misses " << piece.name;
        }
    }
}

// A wire centred at its position must reach both terminals: some opaque pixel lies within
// 4 px of each terminal point.
TEST_F(PictureRules, WiresMeetTheirTerminals) {
    // Each line holds the wire's number, the position of its centre and then its two terminals,
    // all in design coordinates with y pointing up.
    for (const auto& line : readLines(kSourceDir / "assets/data/wires.txt")) {
        std::istringstream in(line);
        int k = 0;
        double wx, wy, sx, sy, ex, ey;
        in >> k >> wx >> wy >> sx >> sy >> ex >> ey;
        const std::string name = "CL_wire_" + std::to_string(k) + ".png";
        const auto pic = decode(name);
        ASSERT_TRUE(pic) << name;
        for (const auto& [tx, ty] : {std::pair{sx, sy}, std::pair{ex, ey}}) {
            // Moves the terminal from the design into the picture, whose centre lies at (wx, wy).
            // With a picture 220 wide, wx 500 and tx 400, px is 110 - 100 = 10. The y difference
            // is subtracted because picture rows run downwards.
            const double px = pic->width / 2.0 + (tx - wx);
            const double py = pic->height / 2.0 - (ty - wy);
            bool reached = false;
            for (int dy = -4; dy <= 4 && !reached; ++dy) {
                for (int dx = -4; dx <= 4 && !reached; ++dx) {
                    // Keeps the search to a disc of radius 4, not the whole square: (3, 2) gives
                    // 13 and counts, (3, 3) gives 18 and doesn't.
                    reached = dx * dx + dy * dy <= 16 &&
                              pic->alpha(static_cast<int>(std::lround(px)) + dx,
                                         static_cast<int>(std::lround(py)) + dy) > 128;
                }
            }
            EXPECT_TRUE(reached) << name << " misses terminal (" << tx << ", " << ty << ")";
        }
    }
}

// Pictures that replace each other on one sprite keep its size: the sound button shows its
// other picture as a frame of its current size, frame animations play over the part, and
// switches and lamps must not jump.
TEST_F(PictureRules, SwappedPicturesShareASize) {
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"Sound_on.png", "Sound_off.png"},
        {"Main_Sound_ON.png", "Main_Sound_OFF.png"},
        {"L1_Switch_off.png", "L1_Switch_on.png"},
        {"L1_lamp_off.png", "L1_lamp_on.png"},
        {"CL_Switch_off.png", "CL_Switch_on.png"},
        {"CL_lamp_off.png", "CL_lamp_on.png"},
        {"L3_Switch_off.png", "L3_Switch_on.png"},
        {"L3_dish_item_1.png", "L3_CD.png"},
        {"L2_bottle_car_9.png", "L2_bottle_car_9_on.png"},
        {"LS_wave_1.png", "LS_wave_2.png"},
    };
    // Each frame is paired with the part it plays over, not with the next frame, so a failure
    // names the frame that is off.
    for (int k = 1; k <= 11; ++k) {
        pairs.emplace_back("L2_bottle_car_4.png", "L2_Fan_1_" + std::to_string(k) + ".png");
    }
    for (int k = 1; k <= 10; ++k) {
        pairs.emplace_back("L2_bottle_car_5.png", "L2_Fan_2_" + std::to_string(k) + ".png");
    }
    for (int k = 1; k <= 5; ++k) {
        pairs.emplace_back("L4_dish_item_7.png", "L4_belt_" + std::to_string(k) + ".png");
    }
    for (const auto& [a, b] : pairs) {
        if (drawn(a) && drawn(b)) {
            EXPECT_EQ(pngSize(a), pngSize(b)) << a << " vs " << b;
        }
    }
}

// A fan's frames are turned copies of the part they play over: the fan keeps its size once it
// turns (the turn only moves the edges' smoothing).
TEST_F(PictureRules, TurnedFramesDrawAsMuchAsTheirPart) {
    // Counts the pixels that are more than half opaque. The result is a double so that the ratio
    // below isn't cut to a whole number.
    const auto solid = [](const Picture& pic) {
        size_t n = 0;
        for (int y = 0; y < pic.height; ++y) {
            for (int x = 0; x < pic.width; ++x)
                n += pic.alpha(x, y) > 128 ? 1 : 0;
        }
        return static_cast<double>(n);
    };
    // The counts match the ranges of the same two formats in kFormatRanges and the loops in
    // SwappedPicturesShareASize; a change in the number of frames touches all three.
    for (const auto& [part, frames, count] :
         {std::tuple{"L2_bottle_car_4.png", "L2_Fan_1_%d.png", 11},
          std::tuple{"L2_bottle_car_5.png", "L2_Fan_2_%d.png", 10}}) {
        const auto source = decode(part);
        ASSERT_TRUE(source) << part;
        for (int k = 1; k <= count; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, frames, k);
            const auto frame = decode(name);
            ASSERT_TRUE(frame) << name;
            // Lets a frame differ by 3 percent: for a part with 10000 solid pixels, 9700 to 10300
            // will do.
            EXPECT_NEAR(solid(*frame) / solid(*source), 1.0, 0.03) << name << " vs " << part;
        }
    }
}

// Each particle file names a texture of its own, and that texture is built.
TEST_F(PictureRules, ParticleTexturesExist) {
    // The \s* lets the key and its string stand on separate lines.
    static const std::regex texture(R"re(<key>textureFileName</key>\s*<string>([^<]*)</string>)re");
    // Every entry in the folder is taken for a particle file, so one without the key fails the
    // assertion and ends the test.
    for (const auto& entry : fs::directory_iterator(kSourceDir / "assets/particles")) {
        const std::string text = readFile(entry.path());
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, texture)) << entry.path().filename();
        EXPECT_TRUE(fs::exists(kAssetDir / m[1].str())) << m[1].str();
        EXPECT_TRUE(manifest().count(m[1].str()) != 0) << m[1].str() << " not in the manifest";
    }
}

// The animations the game plays exist, and every region the skeletons draw is in their atlas
// with the attachment's size.
TEST_F(PictureRules, SkeletonsHaveTheirAnimationsAndRegions) {
    const std::map<std::string, std::vector<std::string>> kAnimations = {
        {"MS_boy", {"Animation"}},
        {"Level_char", {"Animation_1", "Animation_2", "Animation_3", "Animation_4"}},
    };
    for (const auto& [name, animations] : kAnimations) {
        const auto json = nlohmann::json::parse(readFile(kAssetDir / (name + ".json")));
        for (const auto& a : animations) {
            EXPECT_TRUE(json["animations"].contains(a)) << name << ": no animation " << a;
        }
        std::map<std::string, std::pair<int, int>> regions;
        std::istringstream atlas(readFile(kAssetDir / (name + ".atlas")));
        std::string line, region;
        while (std::getline(atlas, line)) {
            // An unindented line without a colon starts a region. A page's picture name looks the
            // same, but an unindented size line takes neither branch, so no size is stored for the
            // page, and the next name replaces it.
            if (!line.empty() && line[0] != ' ' && line.find(':') == std::string::npos) {
                region = line;
            } else if (line.rfind("  size:", 0) == 0) {
                int w = 0, h = 0;
                std::sscanf(line.c_str(), "  size: %d, %d", &w, &h);
                regions[region] = {w, h};
            }
        }
        for (const auto& [slot, attachments] : json["skins"]["default"].items()) {
            for (const auto& [att, value] : attachments.items()) {
                // An attachment may draw a region of another name through its path; without one,
                // its own key is the region's name.
                const std::string path = value.value("path", att);
                // Checked before the lookup below, because operator[] on the map would quietly add
                // an empty region.
                ASSERT_TRUE(regions.count(path) != 0) << name << ": no region " << path;
                // A width or height absent from the skeleton reads as 0 and so fails against a
                // region of real size.
                EXPECT_EQ(regions[path],
                          std::make_pair(value.value("width", 0), value.value("height", 0)))
                    << name << "/" << slot << "/" << att;
            }
        }
    }
}

}  // namespace
