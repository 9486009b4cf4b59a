// The texture cache across threads: decoding may be asked for by a frame drawn in the background
// while the game's thread decodes too; the rest stays on the thread that made the cache.
#include <thread>

#include "engine/texture_cache.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

TEST(TextureCache, DecodingAskedForFromTwoThreadsAtOnceFillsEveryPicture) {
    FakeFiles files;
    FakeCodec codec;
    TextureCache cache(&files, &codec);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::shared_ptr<Texture>> kept;
        std::vector<Texture*> mine, theirs;
        for (int i = 0; i < 40; ++i) {
            const std::string name = "p" + std::to_string(round) + "_" + std::to_string(i);
            files.addPicture(name, 4 + i, 2);
            kept.push_back(cache.get(name));
            (i % 2 == 0 ? mine : theirs).push_back(kept.back().get());
        }
        std::thread other([&] { cache.ensurePixels(theirs); });
        cache.ensurePixels(mine);
        other.join();
        for (int i = 0; i < 40; ++i) {
            ASSERT_NE(kept[i]->pixels, nullptr) << round << " " << i;
            EXPECT_EQ(kept[i]->pixels->width, 4 + i);
        }
    }
}

TEST(TextureCacheDeathTest, LookUpsOffTheOwningThreadStopADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserted in debug builds only";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FakeFiles files;
    FakeCodec codec;
    files.addPicture("a.png", 2, 2);
    TextureCache cache(&files, &codec);
    EXPECT_DEATH(
        {
            std::thread other([&] { cache.get("a.png"); });
            other.join();
        },
        "off its thread");
}

}  // namespace
}  // namespace enginetest
