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
struct AtlasRegion;
struct RegionAttachment;

std::shared_ptr<AtlasData> parseAtlas(std::string_view text);
std::shared_ptr<SkeletonData> parseSkeletonJson(std::string_view text, float scale);

class SkeletonAnimation : public Node {
  public:
    SkeletonAnimation();
    ~SkeletonAnimation() override;

    // Never null: missing or unreadable files give an empty skeleton (hasData() false).
    static std::unique_ptr<SkeletonAnimation> createWithJsonFile(const std::string& json,
                                                                 const std::string& atlas,
                                                                 float scale = 1.0f);
    bool init() override { return true; }
    // Succeeds with an empty skeleton when the files can't be used (one log line each).
    bool init(const std::string& json, const std::string& atlas, float scale);
    // The same from parsed data (tests, tools); atlas may be null (nothing to draw).
    bool init(std::shared_ptr<SkeletonData> data, std::shared_ptr<AtlasData> atlas);

    void setToSetupPose();
    void clearTracks();
    void clearTrack(int track = 0);
    // Replaces what the track plays. False when the animation doesn't exist.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queued after the last entry of the track: delay > 0 starts it that many seconds after
    // that entry starts, delay <= 0 when it ends (a looping one: at the end of its current
    // loop) plus delay. On an empty track it starts after the delay.
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0.0f);
    std::string getCurrentAnimation(int track = 0) const;
    std::vector<std::string> animationNames() const;
    bool hasData() const { return data_ != nullptr; }

    // Pose read-out for tests: the bone's position, rotation (degrees, counter-clockwise as in
    // the skeleton file) and scale in skeleton space.
    struct BonePose {
        Vec2 position;
        float rotation = 0.0f;
        Vec2 scale{1.0f, 1.0f};
    };
    std::optional<BonePose> bonePose(const std::string& bone) const;
    // The attachment a slot shows now; empty for none or an unknown slot.
    std::string slotAttachment(const std::string& slot) const;

    void update(float dt) override;
    void draw(DrawContext& ctx, const AffineTransform& world) override;
    void onEnter() override;

    struct State;

  private:
    void loadPageTextures(const std::string& atlasFile);
    void refreshPose();
    void appendQuad(size_t slot, const RegionAttachment& attachment, const AtlasRegion& region,
                    const Texture& texture, const AffineTransform& world);
    void flushBatch(DrawContext& ctx);

    std::shared_ptr<SkeletonData> data_;
    std::shared_ptr<AtlasData> atlas_;
    std::unique_ptr<State> state_;
};

}  // namespace engine
