// Particle emitters: gravity and radius modes, simulated in fixed steps, drawn as one batch.

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/director.h"
#include "engine/draw_context.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/texture_cache.h"
#include "fx_decode.h"
#include "fx_plist.h"

namespace engine {

namespace {

constexpr int kGlOne = 1;

uint64_t mixSeed(uint64_t x) {
    // splitmix64 finaliser: nearby seeds give unrelated streams
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Folds in each byte by xor, then multiplies, so the order of characters matters. The cast keeps
// bytes above 127 from being sign-extended where char is signed.
uint64_t hashName(std::string_view name) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

uint8_t toByte(float unit) {
    return static_cast<uint8_t>(std::lround(clamp01(unit) * 255.0f));
}

// The change per second, not a blend: from 1.0 to 0.2 over 2 seconds gives -0.4. No lifetime gives
// no change, which avoids a division by zero.
Color4F colorBetween(const Color4F& from, const Color4F& to, float seconds) {
    if (seconds <= 0.0f)
        return {0, 0, 0, 0};
    return {(to.r - from.r) / seconds, (to.g - from.g) / seconds, (to.b - from.b) / seconds,
            (to.a - from.a) / seconds};
}

// The linear part of a transform, inverted (zero when singular).
Vec2 applyInverseLinear(const AffineTransform& t, Vec2 v) {
    // Solves the 2 x 2 part for v, leaving out tx and ty because v is a difference between points,
    // not a point.
    const float det = t.a * t.d - t.b * t.c;
    if (det == 0.0f || !std::isfinite(det))
        return {};
    return {(t.d * v.x - t.c * v.y) / det, (-t.b * v.x + t.a * v.y) / det};
}

}  // namespace

std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    auto system = std::make_unique<ParticleSystem>();
    system->init(plistFile);  // an unreadable file still gives a (silent) system
    return system;
}

bool ParticleSystem::init(const std::string& plistFile) {
    // Must be set before init(config), which reads it for the texture folder, the texture key and
    // the random seed.
    plistFile_ = plistFile;
    Director* director = Director::getInstance();
    const FileSystem* files = director != nullptr ? director->getFiles() : nullptr;
    const auto bytes = files != nullptr ? files->readAsset(plistFile) : std::nullopt;
    // Said once per file, however many bursts are made of it.
    const auto firstTime = [&] {
        return director == nullptr || director->firstTimeMissing(plistFile);
    };
    if (!bytes) {
        if (firstTime())
            log("particles", "missing particle file %s", plistFile.c_str());
        return init(ParticleConfig{});
    }
    std::string error;
    auto config = fx::readParticlePlist(*bytes, error);
    if (!config) {
        if (firstTime())
            log("particles", "unreadable particle file %s: %s", plistFile.c_str(), error.c_str());
        return init(ParticleConfig{});
    }
    return init(*config);
}

bool ParticleSystem::init(const ParticleConfig& config) {
    config_ = config;
    // A negative count would become a huge size_t in reserve() below.
    config_.maxParticles = std::max(config_.maxParticles, 0);
    particles_.clear();
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    Director* director = Director::getInstance();
    // The step of creation keeps successive bursts of one file apart; a replay with the same
    // seed creates them at the same steps.
    const uint64_t gameSeed = director != nullptr ? director->getServices().seed : 1;
    const uint64_t step = director != nullptr ? director->getStepCount() : 0;
    // The same game seed, file name and step give the same stream. Hashing the name in keeps
    // different files started in one step apart.
    seedRandom(mixSeed(gameSeed) ^ hashName(plistFile_) ^ mixSeed(step + 0x51ed27u));
    if (director != nullptr)
        loadTexture(*director);
    active_ = true;
    elapsed_ = 0.0f;
    emitCounter_ = 0.0f;
    return true;
}

// Tries the named file beside the plist, then the bare name, and the embedded data last. Without a
// texture the particles are still simulated, but draw() returns early.
void ParticleSystem::loadTexture(Director& director) {
    TextureCache& cache = director.getTextureCache();
    const FileSystem* files = director.getFiles();
    bool present = false;
    if (!config_.textureFileName.empty() && files != nullptr) {
        // Texture names are relative to the plist's folder, like every designer writes them.
        for (const std::string& name :
             {folderOf(plistFile_) + config_.textureFileName, config_.textureFileName}) {
            if (files->assetExists(name)) {
                present = true;
                texture_ = cache.get(name);
                if (texture_)
                    return;
            }
        }
    }
    if (config_.textureImageData.empty()) {
        // A file that is there but can't be read was named by the cache already.
        if (!present && !config_.textureFileName.empty() && files != nullptr &&
            director.firstTimeMissing(config_.textureFileName))
            log("particles", "missing particle texture %s for %s", config_.textureFileName.c_str(),
                plistFile_.c_str());
        return;
    }
    // An embedded texture without a file name is keyed by its plist, as in fx/fire.plist#texture,
    // so unnamed textures of different plists don't share an entry.
    const std::string key =
        config_.textureFileName.empty() ? plistFile_ + "#texture" : config_.textureFileName;
    if (auto image = decodeEmbeddedTexture(director))
        texture_ = cache.adopt(key, std::move(*image));
    if (!texture_) {
        log("particles", "bad embedded texture in %s", plistFile_.c_str());
        config_.maxParticles = 0;  // nothing sensible to draw
    }
}

std::optional<Image> ParticleSystem::decodeEmbeddedTexture(Director& director) const {
    ImageCodec* codec = director.getServices().images;
    if (codec == nullptr)
        return std::nullopt;
    const auto png = fx::decodeEmbeddedImage(config_.textureImageData);
    if (!png)
        return std::nullopt;
    auto image = codec->decode(*png);
    if (!image || image->empty())
        return std::nullopt;
    return image;
}

void ParticleSystem::seedRandom(uint64_t seed) {
    // Folds the upper half into the lower, since the generator takes only 32 bits of seed.
    rng_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
}

// Maps 0 to -1, 2147483648 to 0 and the largest 32-bit value, rounded to float, to 1. Each call
// advances the stream.
float ParticleSystem::randomMinus1To1() {
    // Hand-rolled so the stream is the same with every standard library.
    return static_cast<float>(rng_()) / 2147483648.0f - 1.0f;
}

// Ends the emission only; particles already alive run out in advanceParticles().
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0.0f;
}

// Unlike stopSystem() this drops living particles at once. It does not reseed, so the random
// stream goes on from where it was.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.0f;
    emitCounter_ = 0.0f;
    particles_.clear();
}

bool ParticleSystem::isBlendAdditive() const {
    return config_.blendDestination == kGlOne;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    // Written this way to reject NaN as well as zero and negative steps.
    if (!(dt > 0.0f))
        return;
    emitDue(dt);
    // Checked after emitting, so an emitter with duration 0 still gets one step of emission. A
    // negative duration never runs out.
    if (active_ && config_.duration >= 0.0f) {
        elapsed_ += dt;
        if (elapsed_ > config_.duration)
            stopSystem();
    }
    advanceParticles(dt);
}

void ParticleSystem::emitDue(float dt) {
    if (!active_ || config_.maxParticles <= 0)
        return;
    const auto max = static_cast<size_t>(config_.maxParticles);
    // Emission rate = maxParticles / lifespan; a zero lifespan emits the whole budget at once.
    const float interval = config_.lifespan > 0.0f ? config_.lifespan / config_.maxParticles : 0.0f;
    // Time is banked only while there is room; otherwise a full emitter would save up a burst for
    // the moment its particles die.
    if (particles_.size() < max)
        emitCounter_ += dt;
    // With 100 particles and a lifespan of 2 seconds the interval is 0.02; a step of 0.05 emits
    // two and carries 0.01 over.
    while (particles_.size() < max && emitCounter_ > interval) {
        emit();
        emitCounter_ -= interval;
        if (interval <= 0.0f)
            emitCounter_ = 0.0f;
    }
}

// Each vary() draws one random number, so the order and number of draws are part of the stream:
// moving one changes this particle and the later ones in a replay.
void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p{};
    p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * randomMinus1To1());
    p.pos = {c.sourcePositionVariance.x * randomMinus1To1(),
             c.sourcePositionVariance.y * randomMinus1To1()};
    // The emitter's origin in the parent's space at birth, which draw() uses to hold the particle
    // in place when the node moves. pos stays relative to it, in the emitter's own axes.
    p.start = getNodeToParentTransform().apply(Vec2{});

    const auto vary = [this](float base, float variance) {
        return base + variance * randomMinus1To1();
    };
    const Color4F startColor{clamp01(vary(c.startColor.r, c.startColorVariance.r)),
                             clamp01(vary(c.startColor.g, c.startColorVariance.g)),
                             clamp01(vary(c.startColor.b, c.startColorVariance.b)),
                             clamp01(vary(c.startColor.a, c.startColorVariance.a))};
    const Color4F endColor{clamp01(vary(c.finishColor.r, c.finishColorVariance.r)),
                           clamp01(vary(c.finishColor.g, c.finishColorVariance.g)),
                           clamp01(vary(c.finishColor.b, c.finishColorVariance.b)),
                           clamp01(vary(c.finishColor.a, c.finishColorVariance.a))};
    p.color = startColor;
    p.deltaColor = colorBetween(startColor, endColor, p.timeToLive);

    // Avoids dividing by zero for a particle without lifetime, which advanceParticles() removes in
    // the same update.
    const float life = p.timeToLive > 0.0f ? p.timeToLive : 1.0f;
    p.size = std::max(0.0f, vary(c.startSize, c.startSizeVariance));
    if (c.finishSize >= 0.0f) {
        const float endSize = std::max(0.0f, vary(c.finishSize, c.finishSizeVariance));
        p.deltaSize = (endSize - p.size) / life;
    }
    p.rotation = vary(c.rotationStart, c.rotationStartVariance);
    p.deltaRotation = (vary(c.rotationEnd, c.rotationEndVariance) - p.rotation) / life;

    const float direction = degreesToRadians(vary(c.angle, c.angleVariance));
    // Type 0 is gravity mode, driven by velocity and accelerations; any other value is radius
    // mode, where the particle circles its birth point.
    if (c.emitterType == 0) {
        const float speed = vary(c.speed, c.speedVariance);
        p.dir = Vec2{std::cos(direction), std::sin(direction)} * speed;
        p.radialAccel = vary(c.radialAccel, c.radialAccelVariance);
        p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVariance);
    } else {
        const float startRadius = vary(c.maxRadius, c.maxRadiusVariance);
        p.radius = startRadius;
        // A minimum radius of -1 keeps the radius constant.
        if (c.minRadius != -1.0f) {
            p.deltaRadius = (vary(c.minRadius, c.minRadiusVariance) - startRadius) / life;
        }
        p.angle = direction;
        // Despite the field's name this is radians per second, the unit advanceParticles() adds to
        // angle.
        p.degreesPerSecond = degreesToRadians(vary(c.rotatePerSecond, c.rotatePerSecondVariance));
    }
    particles_.push_back(p);
}

void ParticleSystem::advanceParticles(float dt) {
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // Filling the gap with the last particle avoids shifting the rest. The index stays,
            // because the particle moved here has not been advanced yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (config_.emitterType == 0) {
            advanceGravity(p, dt);
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The minus signs put the particle opposite its angle: angle 0 and radius 10 give
            // (-10, 0). This replaces the random offset set in emit().
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::advanceGravity(Particle& p, float dt) const {
    Vec2 radial;
    // At the exact centre there is no direction and normalising would divide by zero, so the
    // radial and tangential pulls are zero there.
    if (p.pos.x != 0.0f || p.pos.y != 0.0f)
        radial = p.pos * (1.0f / p.pos.length());
    // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
    const Vec2 tangential = Vec2{-radial.y, radial.x} * p.tangentialAccel;
    const Vec2 accel = radial * p.radialAccel + tangential + config_.gravity;
    // Velocity comes first, so the position step already uses the new speed; swapping the two
    // lines would change the paths.
    p.dir += accel * dt;
    p.pos += p.dir * dt;
}

Vec2 ParticleSystem::particlePositionInParent(const Particle& p) const {
    const AffineTransform t = getNodeToParentTransform();
    // The shift of t is left out because start already contains it.
    return p.start + Vec2{t.a * p.pos.x + t.c * p.pos.y, t.b * p.pos.x + t.d * p.pos.y};
}

void ParticleSystem::draw(DrawContext& ctx, const AffineTransform& world) {
    if (particles_.empty() || !texture_)
        return;

    const AffineTransform toParent = getNodeToParentTransform();
    // Where the emitter is now. One moved from x = 10 to 30 without rotation or scale gives start
    // - origin = -20, which cancels the move below. A moving parent still carries the particles
    // along.
    const Vec2 origin = toParent.apply(Vec2{});
    const float opacity = getOpacity() / 255.0f;
    const Color3B tint = getColor();
    vertices_.clear();
    indices_.clear();
    for (const Particle& p : particles_) {
        // Emitted particles stay where they were born when the emitter moves on.
        const Vec2 center = p.pos + applyInverseLinear(toParent, p.start - origin);
        const float half = p.size * 0.5f;
        const float r = degreesToRadians(p.rotation);
        const float cr = std::cos(r) * half, sr = std::sin(r) * half;
        // Clockwise rotation in y-up space.
        const Vec2 ax{cr, -sr}, ay{sr, cr};
        const Color4B color{toByte(p.color.r * tint.r / 255.0f),
                            toByte(p.color.g * tint.g / 255.0f),
                            toByte(p.color.b * tint.b / 255.0f), toByte(p.color.a * opacity)};
        const auto first = static_cast<uint16_t>(vertices_.size());
        // Corners go bottom left, bottom right, top left, top right; v is 1 at the bottom because
        // image rows run downwards. The indices join them into triangles 0-1-2 and 1-3-2.
        vertices_.push_back({world.apply(center - ax - ay), {0, 1}, color});
        vertices_.push_back({world.apply(center + ax - ay), {1, 1}, color});
        vertices_.push_back({world.apply(center - ax + ay), {0, 0}, color});
        vertices_.push_back({world.apply(center + ax + ay), {1, 0}, color});
        for (const int k : {0, 1, 2, 1, 3, 2})
            indices_.push_back(static_cast<uint16_t>(first + k));
    }
    ctx.renderer.drawTriangles(texture_.get(), vertices_, indices_,
                               isBlendAdditive() ? BlendMode::ADDITIVE : BlendMode::ALPHA);
}

}  // namespace engine
