#pragma once
// The damaged-asset sweep: one asset at a time deleted, emptied, cut in half or with a bit
// flipped, then each tour script that asks for it played from launch by a finger, with
// screenshots drawn on the way so that pictures are decoded. The run must reach the script's
// goal, or stay where a missing hit area or outline stops it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "desktop/tour.h"

namespace qbtest {

// Bits are flipped in the middle (a PNG: the length of its first chunk after the header), a
// quarter in and in the last byte, each past a PNG's header, which holds its size.
enum class Damage { DELETED, EMPTIED, HALVED, BIT_FLIPPED, BIT_FLIPPED_EARLY, BIT_FLIPPED_LAST };

const char* damageName(Damage damage);
inline constexpr Damage kEveryDamage[] = {
    Damage::DELETED,     Damage::EMPTIED,           Damage::HALVED,
    Damage::BIT_FLIPPED, Damage::BIT_FLIPPED_EARLY, Damage::BIT_FLIPPED_LAST};

// A tour script as the sweep plays it. A script's own files are those it asks for from its
// first touch on; the first script also owns what the launch and the title ask for.
struct SweepScript {
    std::string name;  // the tour file's stem, "03-level1"
    desktop::TourStop stop;
    bool ownsTheLaunch = false;
};

// The tour's scripts the sweep plays: every one but the title's alone, which the level list's
// plays too. Throws when a script can't be read.
const std::vector<SweepScript>& sweepScripts();
const SweepScript& sweepScript(const std::string& name);

// A picture whose size is a hit area or an outline: without it, its script stays in `scene`.
struct StopWithoutPicture {
    const char* script;
    const char* picture;
    const char* scene;
};
const std::vector<StopWithoutPicture>& stopsWithoutPicture();
// Where `script` stays when `asset` has no picture size any more; empty when it goes on.
std::string stopWithoutPicture(const std::string& script, const std::string& asset);

// Pictures a script asks for that no script can draw, each with why; every other picture a
// script asks for is drawn by one of them.
struct UndrawnPicture {
    const char* picture;
    const char* why;
};
const std::vector<UndrawnPicture>& picturesNoScriptDraws();

struct SweepCase {
    const SweepScript* script = nullptr;
    std::string asset;
    Damage damage = Damage::DELETED;
};

struct SweepResult {
    std::string script, asset, damage;  // the case
    bool reachedGoal = false;
    std::string lastScene;     // where the run ended
    std::string expectedStop;  // empty: it should reach its goal
    int namingLines = 0;       // log lines naming the asset, beyond those of an undamaged run
    std::vector<std::string> naming;  // those lines
    bool mustBeNamed = false;         // the file is gone: a line must say so
    bool asExpected() const;
    std::string describe() const;
};

// A copy of the built assets to damage, one asset at a time (restored after each case).
class AssetCopy {
  public:
    AssetCopy();
    ~AssetCopy();
    AssetCopy(const AssetCopy&) = delete;
    AssetCopy& operator=(const AssetCopy&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::vector<std::string> names() const;
    // The asset files `script` asks for as its own, played undamaged, and the pictures on
    // screen at some step from launch (each sorted).
    struct ScriptFiles {
        std::vector<std::string> owned;
        std::vector<std::string> drawn;
    };
    ScriptFiles filesOf(const SweepScript& script);
    // The case played; its captures are kept in `capturesInto` when one is given.
    SweepResult run(const SweepCase& c, const std::string& capturesInto = {});

  private:
    // What a script's undamaged play showed: per file the log lines naming it, per picture the
    // steps at which it first shows in a scene.
    struct Undamaged {
        std::map<std::string, int> lines;
        std::map<std::string, std::vector<uint64_t>> shownAt;
    };
    std::filesystem::path dir_;
    std::filesystem::path originals_;
    std::map<std::string, Undamaged> undamaged_;
};

}  // namespace qbtest
