#pragma once
// The damaged-asset sweep: one asset at a time deleted, emptied, cut in half or with a bit
// flipped, then Level 1 played from launch by a finger, with screenshots drawn on the way so that
// pictures are decoded. The run must end where a missing hit area stops it, or finish.

#include <filesystem>
#include <string>
#include <vector>

namespace qbtest {

// Bits are flipped in the middle (a PNG: the length of its first chunk after the header), a
// quarter in and in the last byte, each past a PNG's header, which holds its size.
enum class Damage { DELETED, EMPTIED, HALVED, BIT_FLIPPED, BIT_FLIPPED_EARLY, BIT_FLIPPED_LAST };

const char* damageName(Damage damage);
inline constexpr Damage kEveryDamage[] = {
    Damage::DELETED,     Damage::EMPTIED,           Damage::HALVED,
    Damage::BIT_FLIPPED, Damage::BIT_FLIPPED_EARLY, Damage::BIT_FLIPPED_LAST};

struct SweepCase {
    std::string asset;
    Damage damage;
};

struct SweepResult {
    bool finished = false;     // the level-complete popup came
    std::string lastScene;     // where the run ended
    std::string expectedStop;  // empty: it should finish
    int pictureLines = 0;      // "cannot load picture ASSET" lines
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
    SweepResult run(const SweepCase& c);

  private:
    std::filesystem::path dir_;
    std::filesystem::path originals_;
};

// Where the Level 1 journey stops when `asset` has no picture size any more; empty when it
// doesn't fix a hit area the journey needs.
std::string stopWithoutPicture(const std::string& asset);

}  // namespace qbtest
