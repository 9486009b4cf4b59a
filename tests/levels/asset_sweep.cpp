#include "asset_sweep.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "journey_points.h"
#include "level1_by_touch.h"
#include "support/game_harness.h"

namespace fs = std::filesystem;

namespace qbtest {
namespace {

using engine::Vec2;

// A PNG's bKGD chunk follows IHDR: this bit turns its length into 0x8006.
constexpr size_t kPngBackgroundLengthByte = 35;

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

std::string lastSceneOf(GameHarness& h) {
    const auto scenes = h.trace().textsOf("scene");
    return scenes.empty() ? std::string() : scenes.back();
}

// Level 1 from launch, as in its journey test, with a picture drawn at each stage.
bool playLevel1(GameHarness& h) {
    h.launch();
    h.advance(1.0);
    h.platform().capture();  // the loading screen
    h.advance(8.1);
    h.platform().capture();  // the title screen
    h.tap(journey::kPlay);
    h.advance(2.6);
    h.platform().capture();  // the level list
    h.advance(1.0);
    h.tap(journey::kCentrePage);
    h.advance(1.0);
    h.platform().capture();                                    // the dark room
    level1::playByTouch(h, [&h] { h.platform().capture(); });  // with the circuit board up
    const bool finished =
        !h.trace().textsOf("overlay").empty() && h.trace().textsOf("overlay").back() == "StarPopup";
    const std::string shot = h.platform().dataDir() + "/sweep.png";
    h.screenshot(shot);  // the popup, encoded too
    return finished;
}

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

std::string stopWithoutPicture(const std::string& asset) {
    // The pictures whose sizes are the hit areas the journey touches.
    static const std::map<std::string, std::string> kStops = {
        {"Play.png", "Main_Screen"},       // Play on the title
        {"Level_1.png", "LevelScreen"},    // the page of Level 1
        {"L1_Switch_off.png", "Level_1"},  // the room switch
        {"CL_Switch_off.png", "Level_1"},  // the terminals and the plug of the wires
    };
    const auto found = kStops.find(asset);
    return found == kStops.end() ? std::string() : found->second;
}

bool SweepResult::asExpected() const {
    if (pictureLines > 1)
        return false;
    return expectedStop.empty() ? finished : !finished && lastScene == expectedStop;
}

std::string SweepResult::describe() const {
    return (finished ? "finished" : "stopped on " + lastScene) +
           (expectedStop.empty() ? ", should finish" : ", should stop on " + expectedStop) + ", " +
           std::to_string(pictureLines) + " picture line(s)";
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

SweepResult AssetCopy::run(const SweepCase& c) {
    const fs::path file = dir_ / c.asset;
    damage(file, c.damage);
    SweepResult result;
    {
        headless::HeadlessConfig config;
        config.assetDir = dir_.string();
        GameHarness h(config);
        result.finished = playLevel1(h);
        result.lastScene = lastSceneOf(h);
        const std::string line = "cannot load picture " + c.asset;
        for (const auto& l : h.log().lines())
            result.pictureLines += l.line == line ? 1 : 0;
    }
    const bool sizeGone = c.damage == Damage::DELETED || c.damage == Damage::EMPTIED;
    result.expectedStop = sizeGone ? stopWithoutPicture(c.asset) : std::string();
    fs::copy_file(originals_ / c.asset, file, fs::copy_options::overwrite_existing);
    return result;
}

}  // namespace qbtest
