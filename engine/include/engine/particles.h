#pragma once
// Particle effects from property-list files (gravity and radius emitters).

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

class Director;

// The emitter description read from a .plist; unknown keys are ignored.
struct ParticleConfig {
    int maxParticles = 0;
    float duration = -1.0f;  // -1 = endless
    float lifespan = 1.0f, lifespanVariance = 0.0f;
    float angle = 0.0f, angleVariance = 0.0f;
    float speed = 0.0f, speedVariance = 0.0f;
    Vec2 gravity;
    float radialAccel = 0.0f, radialAccelVariance = 0.0f;
    float tangentialAccel = 0.0f, tangentialAccelVariance = 0.0f;
    int emitterType = 0;  // 0 gravity, 1 radius
    float maxRadius = 0.0f, maxRadiusVariance = 0.0f, minRadius = 0.0f, minRadiusVariance = 0.0f;
    float rotatePerSecond = 0.0f, rotatePerSecondVariance = 0.0f;
    Vec2 sourcePositionVariance;
    float startSize = 0.0f, startSizeVariance = 0.0f;
    float finishSize = -1.0f, finishSizeVariance = 0.0f;  // -1 = same as start
    float rotationStart = 0.0f, rotationStartVariance = 0.0f;
    float rotationEnd = 0.0f, rotationEndVariance = 0.0f;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F finishColor, finishColorVariance{0, 0, 0, 0};
    int blendSource = 770, blendDestination = 771;  // GL blend constants as in the files
    std::string textureFileName;
    std::string textureImageData;  // base64 of gzip'd PNG
};

// Parses a plist document; nullopt (and one log line) when unreadable.
std::optional<ParticleConfig> parseParticlePlist(std::span<const uint8_t> bytes);

class ParticleSystem : public Node {
  public:
    // Never null: a missing or unreadable file gives an empty system (and one log line).
    static std::unique_ptr<ParticleSystem> create(const std::string& plistFile);
    bool init() override { return true; }
    // Both succeed with an empty system when the description can't be used.
    bool init(const std::string& plistFile);
    bool init(const ParticleConfig& config);
    // Restarts the random stream (init seeds it from the game seed, the file name and the step).
    void seedRandom(uint64_t seed);

    void stopSystem();   // ends emission; live particles finish
    void resetSystem();  // clears and starts again
    bool isActive() const { return active_; }
    void setDuration(float d) { config_.duration = d; }
    float getDuration() const { return config_.duration; }
    size_t getParticleCount() const { return particles_.size(); }
    const ParticleConfig& getConfig() const { return config_; }
    bool isBlendAdditive() const;

    void update(float dt) override;
    void draw(DrawContext& ctx, const AffineTransform& world) override;
    void onEnter() override;

    struct Particle {
        Vec2 pos, start, dir;
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;
        Color4F color, deltaColor;
        float size, deltaSize, rotation, deltaRotation;
        float timeToLive;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // Where a particle is, in the parent's space (particles stay put when the emitter moves).
    Vec2 particlePositionInParent(const Particle& particle) const;

  private:
    void loadTexture(Director& director);
    std::optional<Image> decodeEmbeddedTexture(Director& director) const;
    float randomMinus1To1();
    void emitDue(float dt);
    void emit();
    void advanceParticles(float dt);
    void advanceGravity(Particle& particle, float dt) const;

    std::string plistFile_;
    ParticleConfig config_;
    std::shared_ptr<Texture> texture_;
    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool active_ = false;
    float elapsed_ = 0.0f;
    float emitCounter_ = 0.0f;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
};

}  // namespace engine
