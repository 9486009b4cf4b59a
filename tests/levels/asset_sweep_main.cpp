// The whole damaged-asset sweep (scripts/asset-sweep.sh runs shards of it side by side):
//   qb_asset_sweep SHARD SHARDS
//   qb_asset_sweep count          how many cases all shards have together (for progress)
// One line per case; exits 1 when a case ended otherwise than it should.
#include <cstdio>
#include <iterator>
#include <string>

#include "asset_sweep.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "count") {
        std::printf("%zu\n", qbtest::AssetCopy().names().size() * std::size(qbtest::kEveryDamage));
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SHARD SHARDS\n", argv[0]);
        return 2;
    }
    const size_t shard = std::stoul(argv[1]);
    const size_t shards = std::stoul(argv[2]);
    qbtest::AssetCopy assets;
    int wrong = 0;
    size_t index = 0;
    for (const auto& name : assets.names()) {
        for (const auto damage : qbtest::kEveryDamage) {
            if (index++ % shards != shard)
                continue;
            const auto result = assets.run({name, damage});
            wrong += result.asExpected() ? 0 : 1;
            std::printf("%s %s %s: %s\n", result.asExpected() ? "ok" : "WRONG", name.c_str(),
                        qbtest::damageName(damage), result.describe().c_str());
            std::fflush(stdout);
        }
    }
    return wrong == 0 ? 0 : 1;
}
