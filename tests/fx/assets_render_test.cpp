// The game's own particle and skeleton files, read and drawn the way the screens use them.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support/harness.h"

namespace {

const engine::Color4B kBackground{40, 60, 90, 255};

// A line under one of these three tags counts as a failure in both tests, even when every other
// check passes.
bool fxLogged(const headless::RecordingLog& log) {
    for (const auto& line : log.lines()) {
        if (line.tag == "skeleton" || line.tag == "particles" || line.tag == "engine")
            return true;
    }
    return false;
}

TEST(FxAssets, GameSkeletonsLoadWithTheirAnimationsAndDraw) {
    struct Case {
        const char* name;
        std::vector<std::string> animations;
    };
    for (const Case& c :
         {Case{"MS_boy", {"Animation"}},
          Case{"Level_char", {"Animation_1", "Animation_2", "Animation_3", "Animation_4"}}}) {
        // Each skeleton gets a harness of its own, so the log and the captured frame hold nothing
        // left over from the case before.
        qbtest::Harness h;
        auto layer = engine::LayerColor::create(kBackground);
        auto* s =
            layer->addChild(engine::SkeletonAnimation::createWithJsonFile(
                                std::string(c.name) + ".json", std::string(c.name) + ".atlas"),
                            0);
        ASSERT_TRUE(s->hasData()) << c.name;
        for (const auto& animation : c.animations) {
            // The names are set one after another on the same track, so the last in the list is
            // the one playing when the frame is captured; the earlier ones are checked just for
            // being accepted.
            EXPECT_TRUE(s->setAnimation(0, animation, true)) << c.name << " " << animation;
        }
        s->setPosition(512, 100);
        h.director().runWithScene(qbtest::sceneWith(std::move(layer)));
        h.advance(0.5);
        EXPECT_FALSE(fxLogged(h.platform().log())) << c.name;

        // Something other than the background above the skeleton's origin.
        const engine::Image frame = h.platform().capture();
        ASSERT_FALSE(frame.empty());
        int painted = 0;
        // One pixel in 64 is sampled, so more than 200 hits mean roughly 12,800 painted pixels.
        for (int y = 0; y < frame.height; y += 8) {
            for (int x = 0; x < frame.width; x += 8)
                painted += frame.pixel(x, y) != kBackground;
        }
        EXPECT_GT(painted, 200) << c.name;
    }
}

TEST(FxAssets, GameEffectsLoadTheirTexturesAndEmitWhenRestarted) {
    qbtest::Harness h;
    auto layer = engine::Layer::createLayer();
    // The layer owns the systems and is moved into the running scene below, so these plain
    // pointers hold as long as that scene lives.
    std::vector<engine::ParticleSystem*> systems;
    for (const char* name : {"toolComplete.plist", "fallingstar.plist", "sparkles.plist",
                             "Blue_Wire.plist", "bubble.plist", "beaker_particle.plist"}) {
        auto* system = layer->addChild(engine::ParticleSystem::create(name), 0);
        EXPECT_GT(system->getConfig().maxParticles, 0) << name;
        system->setPosition(512, 384);
        // Stopped before the first step, so that particles seen later can come just from
        // resetSystem.
        system->stopSystem();
        systems.push_back(system);
    }
    h.director().runWithScene(qbtest::sceneWith(std::move(layer)));
    h.advance(0.5);
    for (auto* system : systems)
        EXPECT_EQ(system->getParticleCount(), 0u);
    for (auto* system : systems)
        system->resetSystem();
    h.advance(0.2);
    for (auto* system : systems)
        EXPECT_GT(system->getParticleCount(), 0u);
    // Checked last, to cover the loading, the stopped time and the restart together.
    EXPECT_FALSE(fxLogged(h.platform().log()));
}

}  // namespace
