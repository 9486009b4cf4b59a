#pragma once
// Skeletal animation: a subset of the common JSON skeleton format plus a text atlas.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

struct SkeletonData;  // parsed bones, slots, skin, animations
struct AtlasData;     // parsed pages and regions

std::shared_ptr<AtlasData> parseAtlas(std::string_view text);
std::shared_ptr<SkeletonData> parseSkeletonJson(std::string_view text, float scale);

class SkeletonAnimation : public Node {
public:
    static std::unique_ptr<SkeletonAnimation> createWithJsonFile(const std::string& json,
                                                                 const std::string& atlas,
                                                                 float scale = 1.0f);
    bool init() override { return true; }
    bool init(const std::string& json, const std::string& atlas, float scale);

    void setToSetupPose();
    void clearTracks();
    void clearTrack(int track = 0);
    // Replaces what the track plays. False when the animation doesn't exist.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queued after the current one; delay 0 = right after it.
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0.0f);
    std::string getCurrentAnimation(int track = 0) const;
    std::vector<std::string> animationNames() const;
    bool hasData() const { return data_ != nullptr; }

    // World-space-free pose read-out for tests: bone's position/rotation in skeleton space.
    struct BonePose {
        Vec2 position;
        float rotation = 0.0f;
        Vec2 scale{1.0f, 1.0f};
    };
    std::optional<BonePose> bonePose(const std::string& bone) const;

    void update(float dt) override;
    void draw(DrawContext& ctx, const AffineTransform& world) override;
    void onEnter() override;

    struct State;

private:
    std::shared_ptr<SkeletonData> data_;
    std::shared_ptr<AtlasData> atlas_;
    std::unique_ptr<State> state_;
};

}  // namespace engine
