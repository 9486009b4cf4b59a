#pragma once
// Parsed skeleton and atlas data, and the pose maths shared by the node and the tests.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/skeleton.h"

namespace engine {

struct AtlasPage {
    std::string name;
    float width = 0.0f, height = 0.0f;  // 0 = take the texture's size
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    float x = 0.0f, y = 0.0f;           // in the page, pixels from the top-left
    float width = 0.0f, height = 0.0f;  // packed size, before any rotation in the page
    float origWidth = 0.0f, origHeight = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;  // of the packed pixels in the original, from bottom-left
    int degrees = 0;                       // clockwise turn of the packed pixels in the page
    int index = -1;
};

struct AtlasData {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;
    std::unordered_map<std::string, size_t> byName;

    const AtlasRegion* find(const std::string& name) const {
        const auto it = byName.find(name);
        return it == byName.end() ? nullptr : &regions[it->second];
    }
};

struct BoneData {
    std::string name;
    int parent = -1;
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f, length = 0.0f;
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color4F color;
    std::string attachment;  // empty = none
};

struct RegionAttachment {
    std::string path;  // region name in the atlas
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    float width = 0.0f, height = 0.0f;
    Color4F color;
};

struct Curve {
    enum class Kind { LINEAR, STEPPED, BEZIER } kind = Kind::LINEAR;
    float cx1 = 0.0f, cy1 = 0.0f, cx2 = 1.0f, cy2 = 1.0f;
    // Eased fraction for a linear fraction in [0, 1].
    float apply(float fraction) const;
};

struct BoneKey {
    float time = 0.0f;
    float a = 0.0f, b = 0.0f;  // angle, or x and y
    Curve curve;               // towards the next key
};

struct BoneTimeline {
    enum class Type { ROTATE, TRANSLATE, SCALE } type = Type::ROTATE;
    int bone = 0;
    std::vector<BoneKey> keys;  // sorted by time
};

struct AttachmentKey {
    float time = 0.0f;
    std::string name;  // empty = none
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;  // sorted by time
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0.0f;
    std::vector<BoneTimeline> bones;
    std::vector<AttachmentTimeline> attachments;
};

struct SkeletonData {
    std::vector<BoneData> bones;  // parents before children
    std::vector<SlotData> slots;  // draw order
    // Default skin: per slot, attachment name -> region.
    std::vector<std::unordered_map<std::string, RegionAttachment>> skin;
    std::vector<SkeletonAnimationData> animations;

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const SkeletonAnimationData* findAnimation(const std::string& name) const;
};

// The mutable state of one skeleton: local values, world transforms, shown attachments.
struct SkeletonPose {
    struct Bone {
        float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
        AffineTransform world;  // bone space -> skeleton space
    };
    std::vector<Bone> bones;
    std::vector<std::string> attachments;  // per slot, empty = none
};

namespace fx {

void setToSetupPose(const SkeletonData& data, SkeletonPose& pose);
// Applies the animation's values at `time` (seconds into it) over the current local values.
void applyAnimation(const SkeletonAnimationData& animation, float time, SkeletonPose& pose,
                    const SkeletonData& data);
void updateWorldTransforms(const SkeletonData& data, SkeletonPose& pose);
// a then b: result(p) = a(b(p)).
AffineTransform compose(const AffineTransform& a, const AffineTransform& b);

}  // namespace fx

}  // namespace engine
