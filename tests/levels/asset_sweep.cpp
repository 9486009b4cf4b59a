#include "asset_sweep.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "support/game_harness.h"

namespace fs = std::filesystem;

namespace qbtest {
namespace {

// A PNG's bKGD chunk follows IHDR: this bit turns its length into 0x8006.
constexpr size_t kPngBackgroundLengthByte = 35;
// A new scene is drawn once its entrance has settled.
constexpr uint64_t kSceneSettleTicks = 60;

std::vector<char> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void damage(const fs::path& file, Damage how) {
    std::vector<char> bytes = readAll(file);
    switch (how) {
        case Damage::DELETED:
            fs::remove(file);
            return;
        case Damage::EMPTIED:
            bytes.clear();
            break;
        case Damage::HALVED:
            bytes.resize(bytes.size() / 2);
            break;
        case Damage::BIT_FLIPPED:
        case Damage::BIT_FLIPPED_EARLY:
        case Damage::BIT_FLIPPED_LAST: {
            const bool png = file.extension() == ".png" && bytes.size() > kPngBackgroundLengthByte;
            const size_t first = png ? kPngBackgroundLengthByte : 0;
            size_t at = png ? kPngBackgroundLengthByte : bytes.size() / 2;
            if (how == Damage::BIT_FLIPPED_EARLY)
                at = std::max(first, bytes.size() / 4);
            if (how == Damage::BIT_FLIPPED_LAST && !bytes.empty())
                at = bytes.size() - 1;
            if (at < bytes.size())
                bytes[at] = static_cast<char>(bytes[at] ^ 0x80);
            break;
        }
    }
    writeAll(file, bytes);
}

// The tour's scripts, read from the source tree so the sweep plays what the tour plays.
std::vector<SweepScript> readSweepScripts() {
    std::vector<SweepScript> scripts;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(QB_TOUR_DIR)) {
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string name = file.stem().string();
        if (name == "01-title")
            continue;
        std::ostringstream text;
        text << std::ifstream(file).rdbuf();
        auto parsed = desktop::parseTourStop(text.str());
        if (const auto* error = std::get_if<std::string>(&parsed))
            throw std::runtime_error(file.string() + ": " + *error);
        scripts.push_back({name, std::move(std::get<desktop::TourStop>(parsed)), scripts.empty()});
    }
    return scripts;
}

const std::vector<UndrawnPicture> kUndrawn = {
    {"Play.png", "the title's Play is an invisible hit area over the painted sign"},
    {"Round_indication.png", "the hand's rings are made but no level pulses them"},
};

// Asset names a run asks for from its first touch on (or from launch), from any thread.
class NoteBook {
  public:
    void note(const std::string& name) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (owning_)
            owned_.insert(name);
    }
    void startOwning() {
        const std::lock_guard<std::mutex> hold(lock_);
        owning_ = true;
    }
    std::set<std::string> owned() const {
        const std::lock_guard<std::mutex> hold(lock_);
        return owned_;
    }

  private:
    mutable std::mutex lock_;
    bool owning_ = false;
    std::set<std::string> owned_;
};

// Each step's frame as a screen gets it: every picture on screen has its pixels asked for,
// nothing is drawn. Keeps the step at which each picture first shows in each scene.
class DecodingRenderer : public engine::Renderer {
  public:
    bool wantsPixels() const override { return true; }
    void beginFrame(engine::Color4B) override {}
    void drawTriangles(const engine::Texture* texture, std::span<const engine::Vertex>,
                       std::span<const uint16_t> indices, engine::BlendMode) override {
        if (texture == nullptr || indices.size() < 3 || !texture->getName().ends_with(".png"))
            return;
        if (shownInScene_.insert(texture->getName()).second)
            shownAt_[texture->getName()].push_back(tick_);
    }
    void endFrame() override {}
    engine::Image readPixels() override { return {}; }

    // The step about to be drawn, and whether it begins a scene.
    void nextStep(uint64_t tick, bool newScene) {
        tick_ = tick;
        if (newScene)
            shownInScene_.clear();
    }
    const std::map<std::string, std::vector<uint64_t>>& shownAt() const { return shownAt_; }

  private:
    uint64_t tick_ = 0;
    std::set<std::string> shownInScene_;
    std::map<std::string, std::vector<uint64_t>> shownAt_;
};

// What a script's play is watched for: the files it asks for (book), the pictures each step
// shows (screen), the steps to capture besides the script's shots (captureAt), and where the
// captures are kept as PATH-STEP.png (savedAs; empty: not kept).
struct Watch {
    NoteBook* book = nullptr;
    DecodingRenderer* screen = nullptr;
    std::vector<uint64_t> captureAt;
    std::string savedAs;
};

struct Played {
    bool reachedGoal = false;
    std::string lastScene;
};

// From launch: the script played in, a capture at each of its shots, once each scene has
// settled and at each of `watch.captureAt`, and the last frame encoded too.
Played play(GameHarness& h, const SweepScript& script, const Watch& watch) {
    const auto& stop = script.stop;
    if (watch.screen != nullptr)
        h.platform().drawStepsWith(watch.screen);
    if (watch.book != nullptr && script.ownsTheLaunch)
        watch.book->startOwning();
    h.launch();
    services::ScriptPlayer player(stop.input, h.platform());
    const uint64_t firstTouch =
        stop.input.events.empty() ? 0 : services::ScriptPlayer::dueTick(stop.input.events[0].time);
    const uint64_t end = services::ScriptPlayer::dueTick(stop.shots.back().time);
    std::set<uint64_t> captures(watch.captureAt.begin(), watch.captureAt.end());
    for (const auto& shot : stop.shots)
        captures.insert(services::ScriptPlayer::dueTick(shot.time));
    std::string sceneSeen = h.director().getRunningSceneName();
    engine::Image spare;
    while (h.platform().ticks() < end) {
        if (h.platform().ticks() == firstTouch && watch.book != nullptr)
            watch.book->startOwning();
        player.injectDue();
        const bool newScene = h.director().getRunningSceneName() != sceneSeen;
        if (newScene) {
            sceneSeen = h.director().getRunningSceneName();
            captures.insert(h.platform().ticks() + kSceneSettleTicks);
        }
        if (watch.screen != nullptr)
            watch.screen->nextStep(h.platform().ticks() + 1, newScene);
        h.platform().step();
        if (!captures.contains(h.platform().ticks()))
            continue;
        if (watch.savedAs.empty()) {
            h.platform().recycle(std::move(spare));
            spare = h.platform().capture();
        } else {
            h.screenshot(watch.savedAs + "-" + std::to_string(h.platform().ticks()) + ".png");
        }
    }
    h.screenshot(h.platform().dataDir() + "/sweep.png");
    h.platform().drawStepsWith(nullptr);
    Played played;
    const auto goals = h.trace().textsOf(stop.goalKind);
    played.reachedGoal = std::find(goals.begin(), goals.end(), stop.goalText) != goals.end();
    const auto scenes = h.trace().textsOf("scene");
    played.lastScene = scenes.empty() ? std::string() : scenes.back();
    return played;
}

std::vector<std::string> linesNaming(GameHarness& h, const std::string& asset) {
    std::vector<std::string> lines;
    for (const auto& l : h.log().lines()) {
        if (l.line.find(asset) != std::string::npos)
            lines.push_back(l.tag + ": " + l.line);
    }
    return lines;
}

headless::HeadlessConfig sweepConfig(const fs::path& assets) {
    headless::HeadlessConfig config;
    config.assetDir = assets.string();
    // Only the captures draw, as in the tour: the pictures still get decoded there.
    config.drawSteps = false;
    return config;
}

// The pictures whose sizes are hit areas or outlines a script needs, found by deleting each file
// a script owns in turn, each group with the scene its script stays in.
struct StopGroup {
    const char* script;
    const char* scene;
    std::vector<const char*> pictures;
};
const StopGroup kStopGroups[] = {
    // Play on the title.
    {"02-level-list", "Main_Screen", {"Play.png"}},
    // A level's page on the list; without the list's arrow the centre page stays Level 1's.
    {"03-level1", "LevelScreen", {"Level_1.png"}},
    {"04-level2", "LevelScreen", {"Level_2.png"}},
    {"05-level3", "LevelScreen", {"Level_3.png"}},
    {"06-level4", "LevelScreen", {"Level_4.png"}},
    {"07-level5", "LevelScreen", {"Level_5.png"}},
    {"04-level2", "Level_1", {"LS_Next.png"}},
    {"05-level3", "Level_1", {"LS_Next.png"}},
    {"06-level4", "Level_1", {"LS_Next.png"}},
    {"07-level5", "Level_1", {"LS_Next.png"}},
    // The room switch; the board's terminals and the wires' plug.
    {"03-level1", "Level_1", {"CL_Switch_off.png", "L1_Switch_off.png"}},
    // The item popup, the tray's parts (their pictures are their hit areas) and their outlines, the
    // cut popup's line and cutter, the board.
    {"04-level2",
     "Level_2",
     {"CL_Switch_off.png",    "L2_BC_cut_line.png",   "L2_BC_cutter.png",
      "L2_bottle_car_1.png",  "L2_bottle_car_2.png",  "L2_bottle_car_3.png",
      "L2_bottle_car_4.png",  "L2_bottle_car_5.png",  "L2_bottle_car_6.png",
      "L2_bottle_car_7.png",  "L2_bottle_car_8.png",  "L2_item_popup.png",
      "L2_tool_1_shadow.png", "L2_tool_2_shadow.png", "L2_tool_3_shadow.png",
      "L2_tool_4_shadow.png", "L2_tool_5_shadow.png", "L2_tool_6_shadow.png",
      "L2_tool_7_shadow.png", "L2_tool_8_shadow.png"}},
    // The run's ground and the coins it counts.
    {"04-level2", "Run_And_Jump", {"L2_coin.png", "Run_And_Jump_BG_1.png"}},
    // The item popup, the tray's tools and their outlines, the light switch, no on the exit popup.
    {"05-level3",
     "Level_3",
     {"L3_Switch_off.png", "UP_ExitNo.png", "L3_dish_item_1.png", "L3_dish_item_2.png",
      "L3_dish_item_3.png", "L3_dish_item_4.png", "L3_item_popup.png", "L3_tool_1_shadow.png",
      "L3_tool_2_shadow.png", "L3_tool_3_shadow.png", "L3_tool_4_shadow.png"}},
    // The item popup, the tray's parts and their outlines.
    {"06-level4",
     "Level_4",
     {"L4_dish_item_2.png", "L4_dish_item_3.png", "L4_dish_item_4.png", "L4_dish_item_5.png",
      "L4_dish_item_6.png", "L4_item_popup.png", "L4_tool_1.png", "L4_tool_1_shadow.png",
      "L4_tool_2.png", "L4_tool_2_shadow.png", "L4_tool_3_shadow.png", "L4_tool_4_shadow.png",
      "L4_tool_5_shadow.png", "L4_tool_6_shadow.png", "L4_tool_7_shadow.png"}},
    // The item popup, the tray's tools and their outlines.
    {"07-level5",
     "Level_5",
     {"L5_dish_item_1.png", "L5_dish_item_3.png", "L5_item_popup.png", "L5_panel_tool_1.png",
      "L5_panel_tool_2.png", "L5_panel_tool_3.png", "L5_panel_tool_4.png", "L5_tool_1_shadow.png",
      "L5_tool_2_shadow.png", "L5_tool_3_shadow.png", "L5_tool_4_shadow.png",
      "L5_tool_5_shadow.png", "L5_tool_6_shadow.png", "L5_tool_7_shadow.png"}},
};

std::vector<StopWithoutPicture> everyStop() {
    std::vector<StopWithoutPicture> stops;
    for (const auto& group : kStopGroups) {
        for (const char* picture : group.pictures)
            stops.push_back({group.script, picture, group.scene});
    }
    return stops;
}

const std::vector<StopWithoutPicture> kStops = everyStop();

}  // namespace

const char* damageName(Damage damage) {
    switch (damage) {
        case Damage::DELETED:
            return "deleted";
        case Damage::EMPTIED:
            return "emptied";
        case Damage::HALVED:
            return "halved";
        case Damage::BIT_FLIPPED:
            return "bit-flipped";
        case Damage::BIT_FLIPPED_EARLY:
            return "bit-flipped-early";
        case Damage::BIT_FLIPPED_LAST:
            return "bit-flipped-last";
    }
    return "?";
}

const std::vector<SweepScript>& sweepScripts() {
    static const std::vector<SweepScript> scripts = readSweepScripts();
    return scripts;
}

const SweepScript& sweepScript(const std::string& name) {
    for (const auto& script : sweepScripts()) {
        if (script.name == name)
            return script;
    }
    throw std::runtime_error("no tour script " + name);
}

const std::vector<StopWithoutPicture>& stopsWithoutPicture() {
    return kStops;
}

const std::vector<UndrawnPicture>& picturesNoScriptDraws() {
    return kUndrawn;
}

std::string stopWithoutPicture(const std::string& script, const std::string& asset) {
    for (const auto& stop : kStops) {
        if (stop.script == script && stop.picture == asset)
            return stop.scene;
    }
    return {};
}

bool SweepResult::asExpected() const {
    if (namingLines > 1 || (mustBeNamed && namingLines == 0))
        return false;
    return expectedStop.empty() ? reachedGoal : !reachedGoal && lastScene == expectedStop;
}

std::string SweepResult::describe() const {
    std::string text =
        (reachedGoal ? "reached its goal" : "stopped on " + lastScene) +
        (expectedStop.empty() ? ", should reach its goal" : ", should stop on " + expectedStop) +
        ", " + std::to_string(namingLines) + " line(s) naming it";
    if (!asExpected()) {
        for (const auto& line : naming)
            text += " | " + line;
    }
    return text;
}

AssetCopy::AssetCopy() {
    std::string pattern = (fs::temp_directory_path() / "qb-sweep-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return;
    dir_ = fs::path(pattern) / "assets";
    originals_ = headless::defaultAssetDir();
    fs::copy(originals_, dir_, fs::copy_options::recursive);
}

AssetCopy::~AssetCopy() {
    std::error_code ec;
    if (!dir_.empty())
        fs::remove_all(dir_.parent_path(), ec);
}

std::vector<std::string> AssetCopy::names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(originals_)) {
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

AssetCopy::ScriptFiles AssetCopy::filesOf(const SweepScript& script) {
    NoteBook book;
    DecodingRenderer screen;
    Undamaged& undamaged = undamaged_[script.name];
    {
        GameHarness h(sweepConfig(dir_));
        h.platform().files().noteAssetNames([&book](const std::string& name) { book.note(name); });
        play(h, script, {.book = &book, .screen = &screen, .captureAt = {}, .savedAs = {}});
        h.platform().files().noteAssetNames({});
        for (const auto& name : names())
            undamaged.lines[name] = static_cast<int>(linesNaming(h, name).size());
    }
    undamaged.shownAt = screen.shownAt();
    const auto owned = book.owned();
    ScriptFiles files;
    for (const auto& name : names()) {
        if (owned.contains(name))
            files.owned.push_back(name);
        if (undamaged.shownAt.contains(name))
            files.drawn.push_back(name);
    }
    return files;
}

SweepResult AssetCopy::run(const SweepCase& c, const std::string& capturesInto) {
    if (!undamaged_.contains(c.script->name))
        filesOf(*c.script);
    const Undamaged& undamaged = undamaged_.at(c.script->name);
    const fs::path file = dir_ / c.asset;
    damage(file, c.damage);
    SweepResult result;
    result.script = c.script->name;
    result.asset = c.asset;
    result.damage = damageName(c.damage);
    {
        GameHarness h(sweepConfig(dir_));
        // Captured wherever the picture first shows in a scene, so its pixels get drawn.
        const auto shown = undamaged.shownAt.find(c.asset);
        Watch watch;
        if (shown != undamaged.shownAt.end())
            watch.captureAt = shown->second;
        if (!capturesInto.empty())
            watch.savedAs = capturesInto + "/" + damageName(c.damage);
        const Played played = play(h, *c.script, watch);
        result.reachedGoal = played.reachedGoal;
        result.lastScene = played.lastScene;
        result.naming = linesNaming(h, c.asset);
        const auto before = undamaged.lines.find(c.asset);
        result.namingLines = static_cast<int>(result.naming.size()) -
                             (before == undamaged.lines.end() ? 0 : before->second);
    }
    const bool sizeGone = c.damage == Damage::DELETED || c.damage == Damage::EMPTIED;
    result.mustBeNamed = c.damage == Damage::DELETED;
    result.expectedStop = sizeGone ? stopWithoutPicture(c.script->name, c.asset) : std::string();
    fs::copy_file(originals_ / c.asset, file, fs::copy_options::overwrite_existing);
    return result;
}

}  // namespace qbtest
