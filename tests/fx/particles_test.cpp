/*
 * Checks particle effects from the property list to the triangles drawn. Text is parsed into a
 * ParticleConfig, init hands that to a ParticleSystem, and repeated update calls emit, move and
 * retire the particles that the tests then inspect. Most tests set the config in code and step the
 * system by hand with a fixed time step, so expected counts and positions can be worked out on
 * paper. The fixture near the end adds a director over in-memory files, to cover texture lookup,
 * draw calls, logging and updates driven by a running scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/draw_context.h"
#include "engine/particles.h"
#include "engine/texture_cache.h"
#include "fx_decode.h"
#include "fx_fakes.h"

namespace {

using engine::ParticleConfig;
using engine::ParticleSystem;

// Sixty steps make one second; the step counts and expected values below are worked out from this.
constexpr float kStep = 1.0f / 60.0f;

// The span points into the string without copying it, so the string must outlive the use. A
// temporary is fine inside the call that parses it, but not for a span kept in a variable.
std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A property list from "<key>name</key><real>1</real>"-style pairs.
std::string plist(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Values go in as raw XML, so callers choose the element themselves and can pass odd ones such
    // as <true/> or an array. Nothing is escaped.
    std::string body;
    for (const auto& [key, value] : entries)
        body += "<key>" + key + "</key>" + value + "\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist>\n"
           "<plist version=\"1.0\"><dict>\n" +
           body + "</dict></plist>\n";
}

std::string real(float v) {
    return "<real>" + std::to_string(v) + "</real>";
}
std::string str(const std::string& v) {
    return "<string>" + v + "</string>";
}

// Each call carries on from the state the system is in, so run(system, 29) after one update makes
// 30 steps in all.
void run(ParticleSystem& system, int steps) {
    for (int i = 0; i < steps; ++i)
        system.update(kStep);
}

// Emitter with no randomness: every particle of a step is alike.
ParticleConfig steadyConfig() {
    // The rate is maxParticles divided by lifespan, here 1000 / 2. One step of 1/60 s is worth
    // 8.33 particles, of which the 8 whole ones are born. Tests that change either field change
    // this count too.
    ParticleConfig c;
    c.maxParticles = 1000;
    c.lifespan = 2.0f;  // 500 per second: 8 in the first step
    c.startSize = 20.0f;
    c.startColor = {1, 1, 1, 1};
    c.finishColor = {1, 1, 1, 1};
    return c;
}

// A value and its variance, and the two halves of a vector, are given different numbers so that a
// swap between them shows.
TEST(ParticlePlist, ReadsTheDesignerKeys) {
    const std::string text = plist({
        {"maxParticles", "<integer>120</integer>"},
        {"duration", real(2.5f)},
        {"particleLifespan", real(1.25f)},
        {"particleLifespanVariance", real(0.25f)},
        {"angle", real(90)},
        {"angleVariance", real(15)},
        {"speed", real(200)},
        {"speedVariance", real(30)},
        {"gravityx", real(-5)},
        {"gravityy", real(-300)},
        {"radialAcceleration", real(12)},
        {"radialAccelVariance", real(2)},
        {"tangentialAcceleration", real(-7)},
        {"tangentialAccelVariance", real(3)},
        {"emitterType", real(1)},
        {"maxRadius", real(150)},
        {"maxRadiusVariance", real(10)},
        {"minRadius", real(5)},
        {"minRadiusVariance", real(1)},
        {"rotatePerSecond", real(45)},
        {"rotatePerSecondVariance", real(9)},
        {"sourcePositionVariancex", real(40)},
        {"sourcePositionVariancey", real(8)},
        {"startParticleSize", real(32)},
        {"startParticleSizeVariance", real(4)},
        {"finishParticleSize", real(6)},
        {"finishParticleSizeVariance", real(2)},
        {"rotationStart", real(10)},
        {"rotationStartVariance", real(1)},
        {"rotationEnd", real(270)},
        {"rotationEndVariance", real(3)},
        {"startColorRed", real(0.5f)},
        {"startColorGreen", real(0.25f)},
        {"startColorBlue", real(0.125f)},
        {"startColorAlpha", real(1)},
        {"startColorVarianceRed", real(0.1f)},
        {"startColorAlphaVariance", real(0.2f)},  // the other spelling
        {"finishColorRed", real(0.75f)},
        {"finishColorAlpha", real(0)},
        {"finishColorVarianceBlue", real(0.3f)},
        {"blendFuncSource", "<integer>770</integer>"},
        {"blendFuncDestination", "<integer>1</integer>"},
        {"textureFileName", str(" spark.png ")},
        {"textureImageData", str("SU1H")},
        {"somethingElse", "<array><real>1</real></array>"},
    });
    const auto parsed = engine::parseParticlePlist(bytesOf(text));
    // The optional is dereferenced next, so a failed parse has to end the test here.
    ASSERT_TRUE(parsed);
    const ParticleConfig& c = *parsed;
    EXPECT_EQ(c.maxParticles, 120);
    EXPECT_FLOAT_EQ(c.duration, 2.5f);
    EXPECT_FLOAT_EQ(c.lifespan, 1.25f);
    EXPECT_FLOAT_EQ(c.lifespanVariance, 0.25f);
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.angleVariance, 15);
    EXPECT_FLOAT_EQ(c.speed, 200);
    EXPECT_FLOAT_EQ(c.speedVariance, 30);
    EXPECT_EQ(c.gravity, engine::Vec2(-5, -300));
    EXPECT_FLOAT_EQ(c.radialAccel, 12);
    EXPECT_FLOAT_EQ(c.radialAccelVariance, 2);
    EXPECT_FLOAT_EQ(c.tangentialAccel, -7);
    EXPECT_FLOAT_EQ(c.tangentialAccelVariance, 3);
    EXPECT_EQ(c.emitterType, 1);
    EXPECT_FLOAT_EQ(c.maxRadius, 150);
    EXPECT_FLOAT_EQ(c.maxRadiusVariance, 10);
    EXPECT_FLOAT_EQ(c.minRadius, 5);
    EXPECT_FLOAT_EQ(c.minRadiusVariance, 1);
    EXPECT_FLOAT_EQ(c.rotatePerSecond, 45);
    EXPECT_FLOAT_EQ(c.rotatePerSecondVariance, 9);
    EXPECT_EQ(c.sourcePositionVariance, engine::Vec2(40, 8));
    EXPECT_FLOAT_EQ(c.startSize, 32);
    EXPECT_FLOAT_EQ(c.startSizeVariance, 4);
    EXPECT_FLOAT_EQ(c.finishSize, 6);
    EXPECT_FLOAT_EQ(c.finishSizeVariance, 2);
    EXPECT_FLOAT_EQ(c.rotationStart, 10);
    EXPECT_FLOAT_EQ(c.rotationStartVariance, 1);
    EXPECT_FLOAT_EQ(c.rotationEnd, 270);
    EXPECT_FLOAT_EQ(c.rotationEndVariance, 3);
    EXPECT_FLOAT_EQ(c.startColor.r, 0.5f);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.25f);
    EXPECT_FLOAT_EQ(c.startColor.b, 0.125f);
    EXPECT_FLOAT_EQ(c.startColor.a, 1);
    EXPECT_FLOAT_EQ(c.startColorVariance.r, 0.1f);
    EXPECT_FLOAT_EQ(c.startColorVariance.a, 0.2f);
    EXPECT_FLOAT_EQ(c.finishColor.r, 0.75f);
    EXPECT_FLOAT_EQ(c.finishColor.g, 1);  // not in the file
    EXPECT_FLOAT_EQ(c.finishColor.a, 0);
    EXPECT_FLOAT_EQ(c.finishColorVariance.b, 0.3f);
    EXPECT_EQ(c.blendSource, 770);
    EXPECT_EQ(c.blendDestination, 1);
    // The file's value has a space on each side; the reader trims them, or the texture lookup
    // would miss.
    EXPECT_EQ(c.textureFileName, "spark.png");
    EXPECT_EQ(c.textureImageData, "SU1H");
}

TEST(ParticlePlist, UnreadableDocumentsGiveNothing) {
    const std::string valid = plist({{"maxParticles", real(10)}, {"duration", real(-1)}});
    // The third case passes its length of 10 because it starts with a zero byte, at which a plain
    // C string would end. Cutting 9 characters removes just the closing plist tag and its newline,
    // so a complete dict in an unclosed document is refused as well. The last three have the wrong
    // root, missing end tags and crossed end tags.
    const std::vector<std::string> cases = {
        "",
        "not xml at all",
        std::string("\x00\xff\xfe<plist>", 10),
        valid.substr(0, valid.size() / 2),
        valid.substr(0, valid.size() - 9),
        "<plist><array><real>1</real></array></plist>",
        "<plist><dict><key>maxParticles</key><real>5</real>",
        "<plist><dict><key>a</key></plist></dict>",
    };
    for (const std::string& text : cases) {
        EXPECT_FALSE(engine::parseParticlePlist(bytesOf(text))) << text;
    }
}

TEST(ParticlePlist, OddValuesStayWithinSaneBounds) {
    struct Case {
        std::string key, value;
        int maxParticles;
        float duration;
        int emitterType;
    };
    // Every row sets one key, so the other two columns show the defaults: 0 particles, duration
    // -1, emitter type 0. Counts are held to 0 through 10000, a negative duration becomes -1 and
    // type 5 becomes 1. Text has to be a number as a whole: "12abc" gives 0, not 12, while spaces
    // around the 7 do no harm.
    const std::vector<Case> cases = {
        {"maxParticles", real(1e12f), 10000, -1, 0},
        {"maxParticles", real(-4), 0, -1, 0},
        {"maxParticles", str("nan"), 0, -1, 0},
        {"maxParticles", str("12abc"), 0, -1, 0},
        {"maxParticles", str(" 7 "), 7, -1, 0},
        {"duration", real(-3), 0, -1, 0},
        {"duration", "<true/>", 0, 1, 0},
        {"emitterType", "<integer>5</integer>", 0, -1, 1},
        {"emitterType", "<string>inf</string>", 0, -1, 0},
    };
    for (const Case& c : cases) {
        const auto parsed = engine::parseParticlePlist(bytesOf(plist({{c.key, c.value}})));
        ASSERT_TRUE(parsed) << c.key << c.value;
        EXPECT_EQ(parsed->maxParticles, c.maxParticles) << c.key << c.value;
        EXPECT_FLOAT_EQ(parsed->duration, c.duration) << c.key << c.value;
        EXPECT_EQ(parsed->emitterType, c.emitterType) << c.key << c.value;
    }
}

TEST(EmbeddedImage, DecodesBase64OfGzipAndRejectsTheRest) {
    struct Case {
        const char* base64;
        std::optional<std::string> bytes;
    };
    // The data is base64 around a gzip or zlib stream, and line breaks and spaces within the
    // base64 are skipped. The bad-length case differs from the first in its last character alone:
    // gzip ends with the unpacked length, so a full unpack still fails on that check. Valid base64
    // that isn't compressed is refused too.
    const std::vector<Case> cases = {
        {"H4sIAAAAAAACA/P0dVcwUTABAFpAiiIHAAAA", "IMG 4 4"},          // gzip
        {"H4sIAAAAAAACA/P0\n  dVcwUTAB\r\nAFpAiiIHAAAA", "IMG 4 4"},  // wrapped lines
        {"eJzz9HVXMFEwAQAGxwGG", "IMG 4 4"},                          // zlib
        {"H4sIAAAAAAACA/P0dVcwUTABAFpA", std::nullopt},               // truncated
        {"H4sIAAAAAAACA/P0dVcwUTABAFpAiiIHAAAB", std::nullopt},       // bad length
        {"SU1HIDQgNA==", std::nullopt},                               // not packed
        {"%%%%", std::nullopt},
        {"SU1H=SU1H", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto decoded = engine::fx::decodeEmbeddedImage(c.base64);
        // Stops on a mismatch, so that whenever decoded holds a value below, c.bytes holds one to
        // compare with.
        ASSERT_EQ(decoded.has_value(), c.bytes.has_value()) << c.base64;
        if (decoded) {
            EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *c.bytes);
        }
    }
}

// Advances the system as a side effect, so a second call on the same one gives later positions.
// The list keeps the system's own particle order, which the comparisons therefore check as well.
std::vector<engine::Vec2> positionsAfter(ParticleSystem& system, int steps) {
    run(system, steps);
    std::vector<engine::Vec2> out;
    for (const auto& p : system.particles())
        out.push_back(p.pos);
    return out;
}

// Emits 50 a second, with spread in life, speed, direction and birthplace, so that two different
// random streams soon show up as different positions.
ParticleConfig randomConfig() {
    ParticleConfig c = steadyConfig();
    c.maxParticles = 50;
    c.lifespan = 1.0f;
    c.lifespanVariance = 0.5f;
    c.speed = 100.0f;
    c.speedVariance = 50.0f;
    c.angleVariance = 180.0f;
    c.sourcePositionVariance = {10, 10};
    return c;
}

TEST(ParticleSystem, OutputRepeatsForTheSameSeed) {
    ParticleSystem a, b, other;
    for (ParticleSystem* s : {&a, &b, &other})
        s->init(randomConfig());
    // Seeding comes after init, so that it replaces the stream the system would otherwise take
    // from the game.
    a.seedRandom(7);
    b.seedRandom(7);
    other.seedRandom(8);
    const auto first = positionsAfter(a, 45);
    // Two empty lists would compare equal, so the check for equality means something only if
    // particles were born.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, positionsAfter(b, 45));
    EXPECT_NE(first, positionsAfter(other, 45));
}

TEST(ParticleSystem, StreamIsSeededFromTheGameSeed) {
    // The system is never handed the director, yet its stream depends on that director's seed, so
    // the director has to exist before the system is set up. Both are local and are gone when the
    // lambda returns, before the next call makes its own.
    const auto runWithSeed = [](uint64_t seed) {
        engine::Services services;
        services.seed = seed;
        engine::Director director(services);
        ParticleSystem system;
        system.init(randomConfig());
        return positionsAfter(system, 30);
    };
    EXPECT_EQ(runWithSeed(3), runWithSeed(3));
    EXPECT_NE(runWithSeed(3), runWithSeed(4));

    // Bursts of one effect made at different steps don't repeat each other.
    engine::Director director(engine::Services{});
    // Both systems run after the step and have the same config; the step between their two init
    // calls is what sets their streams apart.
    ParticleSystem first, second;
    first.init(randomConfig());
    director.step();
    second.init(randomConfig());
    EXPECT_NE(positionsAfter(first, 30), positionsAfter(second, 30));
}

TEST(ParticleSystem, EmitsMaxParticlesPerLifespan) {
    ParticleConfig c = steadyConfig();
    c.maxParticles = 30;
    c.lifespan = 1.5f;  // 20 per second
    ParticleSystem system;
    system.init(c);
    run(system, 60);
    // After one second nothing has reached the 1.5 s lifespan, so the count is simply the 20 born.
    // The margin of 1 allows for rounding in the summed time steps.
    EXPECT_NEAR(static_cast<double>(system.getParticleCount()), 20.0, 1.0);
    // Four more seconds take it past the point where births and deaths balance, at 20 per second
    // times 1.5 s = 30. The limit is checked on every step, since a brief overshoot would not show
    // at the end.
    for (int i = 0; i < 240; ++i) {
        system.update(kStep);
        ASSERT_LE(system.getParticleCount(), 30u);
    }
    EXPECT_GE(system.getParticleCount(), 29u);
}

TEST(ParticleSystem, StopEndsEmissionAndLiveParticlesFinish) {
    ParticleConfig c = steadyConfig();
    c.maxParticles = 20;
    c.lifespan = 1.0f;
    ParticleSystem system;
    system.init(c);
    // Half a second at 20 per second leaves about 10 alive, the oldest roughly 0.5 s into a life
    // of 1 s.
    run(system, 30);
    const size_t live = system.getParticleCount();
    ASSERT_GT(live, 5u);

    system.stopSystem();
    EXPECT_FALSE(system.isActive());
    system.update(kStep);
    EXPECT_EQ(system.getParticleCount(), live);  // none died yet, none was born
    size_t previous = live;
    // With the single step above this makes 60, a whole lifespan since the stop, so even the
    // youngest particle has run out. The count may only fall on the way.
    for (int i = 0; i < 59; ++i) {
        system.update(kStep);
        ASSERT_LE(system.getParticleCount(), previous);
        previous = system.getParticleCount();
    }
    EXPECT_EQ(system.getParticleCount(), 0u);

    // A reset also restarts a system that was stopped, with no other call needed.
    system.resetSystem();
    EXPECT_TRUE(system.isActive());
    run(system, 30);
    EXPECT_GT(system.getParticleCount(), 5u);
    system.resetSystem();
    EXPECT_EQ(system.getParticleCount(), 0u);  // restart clears
}

TEST(ParticleSystem, DurationEndsEmission) {
    ParticleConfig c = steadyConfig();
    c.maxParticles = 20;
    c.lifespan = 1.0f;
    c.duration = 0.5f;
    ParticleSystem system;
    system.init(c);
    // The duration of 0.5 s is 30 steps. The state is checked after 29 and after 31, because at
    // exactly 30 the summed float steps may fall on either side.
    run(system, 29);
    EXPECT_TRUE(system.isActive());
    run(system, 2);
    EXPECT_FALSE(system.isActive());
    const size_t born = system.getParticleCount();
    // Half a second at 20 per second gives 10 births, and none has died yet.
    EXPECT_NEAR(static_cast<double>(born), 10.0, 1.0);
    run(system, 60);
    EXPECT_EQ(system.getParticleCount(), 0u);

    // A duration of -1 means emission without end. Ten seconds later the system is still active
    // and holds more than 15 of the 20 particles that a 1 s life allows at this rate.
    system.setDuration(-1.0f);
    system.resetSystem();
    run(system, 600);
    EXPECT_TRUE(system.isActive());
    EXPECT_GT(system.getParticleCount(), 15u);
}

TEST(ParticleSystem, GravityModeMovesByStepWithAcceleration) {
    ParticleConfig c = steadyConfig();
    c.speed = 100.0f;
    c.gravity = {0, -100};
    ParticleSystem system;
    system.init(c);
    system.update(kStep);
    // Stopping after one step leaves a single batch of 8 with the same age, so one formula fits
    // them all. At 30 steps they are well within their 2 s life, and the count stays at 8.
    system.stopSystem();
    run(system, 29);
    ASSERT_EQ(system.getParticleCount(), 8u);
    // 30 steps: x grows by 100 dt each; y by the sum of velocities -100 dt * n, n = 1..30.
    const double dt = kStep;
    // A particle moves in the step it is born, hence 30 moves and x = 100 * 30 / 60 = 50. Velocity
    // changes before position, so the sum runs from 1 to 30, which is 465, and y = -100 * 465 /
    // 3600, about -12.92. Moving first would sum 0 to 29 and give about -12.08, far outside the
    // tolerance.
    for (const auto& p : system.particles()) {
        EXPECT_NEAR(p.pos.x, 100 * 30 * dt, 1e-3);
        EXPECT_NEAR(p.pos.y, -100 * dt * dt * 30 * 31 / 2, 1e-3);
    }
}

TEST(ParticleSystem, RadiusModeCirclesAndShrinks) {
    struct Case {
        float minRadius;
        engine::Vec2 after1s;
    };
    // Angle 0 turning 90 deg/s from radius 50: a quarter turn puts it below the centre.
    for (const Case& k : {Case{50, {0, -50}}, Case{0, {0, -25}}, Case{-1, {0, -50}}}) {
        ParticleConfig c = steadyConfig();
        c.emitterType = 1;
        c.maxRadius = 50;
        // The radius goes from maxRadius to minRadius over the 2 s life, and one second is half of
        // it. With 50 it stays at 50, with 0 it has come down to 25, and -1 stands for no change,
        // so it is 50 again.
        c.minRadius = k.minRadius;
        c.rotatePerSecond = 90;
        ParticleSystem system;
        system.init(c);
        system.update(kStep);
        system.stopSystem();
        run(system, 59);
        ASSERT_FALSE(system.particles().empty());
        // All particles come from the one step before the stop, so the first speaks for the rest.
        const auto& p = system.particles().front();
        EXPECT_NEAR(p.pos.x, k.after1s.x, 1e-2) << k.minRadius;
        EXPECT_NEAR(p.pos.y, k.after1s.y, 1e-2) << k.minRadius;
    }
}

TEST(ParticleSystem, SizeColourAndRotationChangeOverTheLife) {
    ParticleConfig c = steadyConfig();
    c.startSize = 20;
    c.finishSize = 10;
    c.finishColor = {0, 1, 0.5f, 0};
    c.rotationStart = 0;
    c.rotationEnd = 90;
    ParticleSystem system;
    system.init(c);
    system.update(kStep);
    system.stopSystem();
    run(system, 59);  // one second of a two-second life
    ASSERT_FALSE(system.particles().empty());
    const auto& p = system.particles().front();
    // Halfway through life each value lies midway between its ends: size (20 + 10) / 2 = 15, blue
    // (1 + 0.5) / 2 = 0.75, rotation 90 / 2 = 45.
    EXPECT_NEAR(p.size, 15, 1e-3);
    EXPECT_NEAR(p.color.r, 0.5, 1e-3);
    EXPECT_NEAR(p.color.b, 0.75, 1e-3);
    EXPECT_NEAR(p.color.a, 0.5, 1e-3);
    EXPECT_NEAR(p.rotation, 45, 1e-3);
}

TEST(ParticleSystem, EmittedParticlesStayWhenTheEmitterMoves) {
    ParticleConfig c = steadyConfig();
    c.maxParticles = 100;
    c.lifespan = 10.0f;  // one every 0.1 s, motionless
    ParticleSystem system;
    system.init(c);
    system.setPosition(100, 100);
    // Ten steps are 0.17 s, enough for the first birth at 0.1 s but not for the second at 0.2 s.
    // The five steps after the move reach 0.25 s, so the second particle is born at the new place.
    run(system, 10);
    system.setPosition(300, 50);
    system.setScale(2.0f);
    run(system, 5);
    std::vector<engine::Vec2> seen;
    for (const auto& p : system.particles()) {
        // Compared in the parent's space, where the first particle must still be at its birthplace
        // although the emitter has since been moved and scaled.
        seen.push_back(system.particlePositionInParent(p));
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), engine::Vec2(100, 100)), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), engine::Vec2(300, 50)), 1);
}

// --- through the director, files and the renderer ---

class ParticleFiles : public ::testing::Test {
  protected:
    // Declared before the director so that it is destroyed after it; the director's services point
    // into this object.
    fxtest::FakePlatform platform;
    std::unique_ptr<engine::Director> director;

    void SetUp() override { director = std::make_unique<engine::Director>(platform.services()); }
    // Every call draws into a new renderer, so the result holds that one draw alone. The system's
    // own transform is passed in, as these systems are drawn without a parent.
    std::vector<fxtest::RecordingRenderer::Call> drawn(ParticleSystem& system) {
        fxtest::RecordingRenderer renderer;
        engine::DrawContext ctx{renderer, director->getTextureCache()};
        system.draw(ctx, system.getNodeToWorldTransform());
        return renderer.calls;
    }
    size_t logLinesFrom(const std::string& tag) const {
        return static_cast<size_t>(
            std::count_if(platform.log.lines.begin(), platform.log.lines.end(),
                          [&](const std::string& line) { return line.rfind(tag + ":", 0) == 0; }));
    }
};

TEST_F(ParticleFiles, DrawsOneBatchOfQuadsWithTheFileTexture) {
    platform.files.files["fx/spark.png"] = "IMG 8 8";
    // The finish size of -1 keeps the start size: shrinking towards -1 would already make the
    // square 9.8 wide after one step. Finish colours repeat the start colours, so the vertex
    // colour doesn't depend on age.
    platform.files.files["fx/burst.plist"] =
        plist({{"maxParticles", real(500)},
               {"particleLifespan", real(1)},  // 8 particles in the first step
               {"startParticleSize", real(10)},
               {"finishParticleSize", real(-1)},
               {"rotationStart", real(90)},
               {"rotationEnd", real(90)},
               {"startColorRed", real(1)},
               {"startColorGreen", real(0.5f)},
               {"startColorBlue", real(0)},
               {"startColorAlpha", real(1)},
               {"finishColorRed", real(1)},
               {"finishColorGreen", real(0.5f)},
               {"finishColorBlue", real(0)},
               {"finishColorAlpha", real(1)},
               {"blendFuncDestination", "<integer>1</integer>"},
               {"textureFileName", str("spark.png")}});
    auto system = ParticleSystem::create("fx/burst.plist");
    system->setPosition(200, 100);
    system->update(kStep);
    ASSERT_EQ(system->getParticleCount(), 8u);
    EXPECT_TRUE(system->isBlendAdditive());

    const auto calls = drawn(*system);
    ASSERT_EQ(calls.size(), 1u);
    const auto& call = calls.front();
    // The list names just "spark.png"; it is looked up in the folder the list itself came from.
    EXPECT_EQ(call.texture, "fx/spark.png");
    EXPECT_EQ(call.blend, engine::BlendMode::ADDITIVE);
    // Four corners and two triangles for each of the 8 particles: 32 vertices and 48 indices, all
    // in one call.
    EXPECT_EQ(call.vertices.size(), 32u);
    EXPECT_EQ(call.indices.size(), 48u);
    // A 10-unit square at the emitter, turned a quarter clockwise: the picture's
    // bottom-left corner ends up top-left.
    EXPECT_NEAR(call.vertices[0].position.x, 195, 1e-3);
    // Vertex 0 lies at offset (-5, -5) before the turn and (-5, 5) after it, so from (200, 100) it
    // lands on (195, 105). Its uv still names the picture's bottom-left, as v runs downwards.
    EXPECT_NEAR(call.vertices[0].position.y, 105, 1e-3);
    EXPECT_EQ(call.vertices[0].uv, engine::Vec2(0, 1));
    EXPECT_NEAR(call.vertices[3].position.x, 205, 1e-3);
    EXPECT_NEAR(call.vertices[3].position.y, 95, 1e-3);
    // Green 0.5 is 127.5 on the byte scale and is rounded up to 128.
    EXPECT_EQ(call.vertices[0].color, (engine::Color4B{255, 128, 0, 255}));
}

TEST_F(ParticleFiles, EmbeddedTextureIsDecodedIntoTheCache) {
    platform.files.files["stars.plist"] =
        plist({{"maxParticles", real(10)},
               {"startParticleSize", real(4)},
               {"textureFileName", str("star_embedded.png")},
               {"textureImageData", str("H4sIAAAAAAACA/P0dVcwUTABAFpAiiIHAAAA")}});
    // No file called star_embedded.png is in the map, so the texture can come only from the
    // embedded data. The name serves as its key in the cache.
    auto system = ParticleSystem::create("stars.plist");
    run(*system, 30);
    const auto calls = drawn(*system);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().texture, "star_embedded.png");
    // The list has no blend keys, and the default is ordinary alpha blending.
    EXPECT_EQ(calls.front().blend, engine::BlendMode::ALPHA);
    const auto texture = director->getTextureCache().get("star_embedded.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getContentSize(), engine::Size(4, 4));
}

TEST_F(ParticleFiles, UnusableFilesGiveAnEmptySystemAndOneLogLine) {
    const std::string good = plist({{"maxParticles", real(10)}, {"textureFileName", str("p.png")}});
    platform.files.files["p.png"] = "IMG 2 2";
    // The first three lists can't be read at all; the last two can, but their embedded picture
    // can't be unpacked. Both kinds must end the same way.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"missing.plist", ""},
        {"truncated.plist", good.substr(0, good.size() - 20)},
        {"garbage.plist", "\x89PNG not a plist"},
        {"badimage.plist",
         plist({{"maxParticles", real(10)}, {"textureImageData", str("H4sIAAAAAAACA/P0dVcw")}})},
        {"notbase64.plist", plist({{"maxParticles", real(10)}, {"textureImageData", str("***")}})},
    };
    for (const auto& [name, content] : cases) {
        // Empty content marks a file that is left out of the map, which makes missing.plist truly
        // missing.
        if (!content.empty())
            platform.files.files[name] = content;
        platform.log.lines.clear();
        auto system = ParticleSystem::create(name);
        // Even a failed load returns an object, so callers can place and update an effect without
        // a null check.
        ASSERT_TRUE(system) << name;
        run(*system, 60);
        EXPECT_EQ(system->getParticleCount(), 0u) << name;
        EXPECT_TRUE(drawn(*system).empty()) << name;
        // Counted after 60 updates and a draw, so a message repeated on each step or draw would
        // fail here. The log was cleared for this case, which keeps earlier lines out.
        EXPECT_EQ(logLinesFrom("particles"), 1u) << name;
    }
}

TEST_F(ParticleFiles, RunsOnItsOwnOnceItsSceneRuns) {
    platform.files.files["p.png"] = "IMG 2 2";
    platform.files.files["p.plist"] = plist({{"maxParticles", real(10)},
                                             {"particleLifespan", real(1)},
                                             {"textureFileName", str("p.png")}});
    auto scene = engine::Scene::create();
    // The scene owns the system and then passes to the director, so this pointer stays good while
    // the scene runs.
    auto* system = scene->addChild(ParticleSystem::create("p.plist"), 0);
    director->runWithScene(std::move(scene));
    for (int i = 0; i < 31; ++i)
        director->step();
    // Nothing here calls update; the director's steps have to reach the system through the scene.
    // At 10 per second, 31 steps are just over half a second, which gives 5.
    EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 5.0, 1.0);
}

}  // namespace
