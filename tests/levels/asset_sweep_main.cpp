// The whole damaged-asset sweep (scripts/asset-sweep.sh runs shards of it side by side):
//   qb_asset_sweep SHARD SHARDS [SCRIPT]   (only that script's cases)
//   qb_asset_sweep count          how many cases all shards have together (for progress)
//   qb_asset_sweep files          each script and the files it owns
//   qb_asset_sweep SCRIPT ASSET [DIR]  that asset damaged each way, through that script (its
//                                      captures kept in DIR as DAMAGE-STEP.png)
// One line per case, each damaged file played through every script that asks for it; shard 0
// also checks that each listed stop names a picture its script asks for and that every picture
// asked for is drawn by some script. Exits 1 when anything ended otherwise than it should.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>

#include "asset_sweep.h"

namespace {

struct Owned {
    const qbtest::SweepScript* script;
    std::vector<std::string> files;
    std::vector<std::string> drawn;
};

std::vector<Owned> filesOfEachScript(qbtest::AssetCopy& assets) {
    std::vector<Owned> owned;
    for (const auto& script : qbtest::sweepScripts()) {
        auto files = assets.filesOf(script);
        owned.push_back({&script, std::move(files.owned), std::move(files.drawn)});
    }
    return owned;
}

// A listed picture its script no longer asks for would never be checked.
int unaskedStops(const std::vector<Owned>& owned) {
    int wrong = 0;
    for (const auto& stop : qbtest::stopsWithoutPicture()) {
        const auto script = std::find_if(owned.begin(), owned.end(), [&](const Owned& o) {
            return o.script->name == stop.script;
        });
        const bool asked = script != owned.end() &&
                           std::find(script->files.begin(), script->files.end(), stop.picture) !=
                               script->files.end();
        if (!asked) {
            std::printf("WRONG %s %s listed: the script does not ask for it\n", stop.script,
                        stop.picture);
            ++wrong;
        }
    }
    return wrong;
}

// A picture some script asks for is drawn by one of them, unless it is listed as one none can
// draw; a listed one that gets drawn is noticed too.
int undrawnPictures(const std::vector<Owned>& owned) {
    std::set<std::string> asked;
    std::set<std::string> drawn;
    for (const auto& o : owned) {
        asked.insert(o.files.begin(), o.files.end());
        drawn.insert(o.drawn.begin(), o.drawn.end());
    }
    std::set<std::string> listed;
    for (const auto& p : qbtest::picturesNoScriptDraws())
        listed.insert(p.picture);
    int wrong = 0;
    for (const auto& name : asked) {
        const bool picture = name.ends_with(".png");
        if (picture && !drawn.contains(name) && !listed.contains(name)) {
            std::printf("WRONG %s: no script draws it\n", name.c_str());
            ++wrong;
        }
    }
    for (const auto& name : listed) {
        if (drawn.contains(name) || !asked.contains(name)) {
            std::printf("WRONG %s listed as drawn by no script: %s\n", name.c_str(),
                        drawn.contains(name) ? "one draws it" : "none asks for it");
            ++wrong;
        }
    }
    return wrong;
}

// One line for the case; 1 when it ended otherwise than it should.
int report(const qbtest::SweepResult& result) {
    std::printf("%s %s %s %s: %s\n", result.asExpected() ? "ok" : "WRONG", result.script.c_str(),
                result.asset.c_str(), result.damage.c_str(), result.describe().c_str());
    std::fflush(stdout);
    return result.asExpected() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool counting = argc == 2 && std::string(argv[1]) == "count";
    const bool listing = argc == 2 && std::string(argv[1]) == "files";
    if (!counting && !listing && argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: %s SHARD SHARDS [SCRIPT] | count | files | SCRIPT ASSET [DIR]\n",
                     argv[0]);
        return 2;
    }
    qbtest::AssetCopy assets;
    const auto owned = filesOfEachScript(assets);
    if (listing) {
        for (const auto& o : owned) {
            for (const auto& name : o.files) {
                const bool drawn = std::find(o.drawn.begin(), o.drawn.end(), name) != o.drawn.end();
                std::printf("%s %s%s\n", o.script->name.c_str(), name.c_str(),
                            drawn ? " (drawn)" : "");
            }
        }
        return 0;
    }
    if (counting) {
        size_t files = 0;
        for (const auto& o : owned)
            files += o.files.size();
        std::printf("%zu\n", files * std::size(qbtest::kEveryDamage));
        return 0;
    }
    const std::string first = argv[1];
    if (!std::all_of(first.begin(), first.end(), [](char c) { return std::isdigit(c) != 0; })) {
        int wrong = 0;
        for (const auto damage : qbtest::kEveryDamage)
            wrong += report(assets.run({&qbtest::sweepScript(argv[1]), argv[2], damage},
                                       argc > 3 ? argv[3] : ""));
        return wrong == 0 ? 0 : 1;
    }
    const size_t shard = std::stoul(argv[1]);
    const size_t shards = std::stoul(argv[2]);
    const std::string only = argc > 3 ? argv[3] : "";
    int wrong = shard == 0 && only.empty() ? unaskedStops(owned) + undrawnPictures(owned) : 0;
    size_t index = 0;
    for (const auto& o : owned) {
        if (!only.empty() && o.script->name != only)
            continue;
        for (const auto& name : o.files) {
            for (const auto damage : qbtest::kEveryDamage) {
                if (index++ % shards != shard)
                    continue;
                wrong += report(assets.run({o.script, name, damage}));
            }
        }
    }
    return wrong == 0 ? 0 : 1;
}
