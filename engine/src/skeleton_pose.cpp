// Setup pose, animation sampling and world transforms of a skeleton.

#include <algorithm>
#include <cmath>

#include "fx_skeleton_data.h"

namespace engine {

namespace {

// One axis of the curve. Curve::apply() uses it with the x controls to search for t, then with the
// y controls to read the result. The ends are fixed: t = 0 gives 0 and t = 1 gives 1 whatever p1
// and p2 are.
float bezierAxis(float t, float p1, float p2) {
    // Cubic Bezier from 0 to 1 with inner control values p1 and p2.
    const float u = 1.0f - t;
    return 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t;
}

// Index of the last key at or before `time`, or -1 when time is before the first key.
template <class Key>
int keyBefore(const std::vector<Key>& keys, float time) {
    // Needs keys sorted by time. Where several share a time the last one wins: for keys at 0, 1,
    // 1, 2 and time 1, `after` is index 3 and the result is 2.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Key& key) { return t < key.time; });
    return static_cast<int>(after - keys.begin()) - 1;
}

struct Sample {
    float a, b;
};

// Gives nothing before the first key, holds the last key's values after the end, and blends in
// between by the curve stored on the earlier key.
std::optional<Sample> sample(const std::vector<BoneKey>& keys, float time) {
    const int i = keyBefore(keys, time);
    if (i < 0)
        return std::nullopt;
    const BoneKey& from = keys[static_cast<size_t>(i)];
    if (static_cast<size_t>(i) + 1 >= keys.size())
        return Sample{from.a, from.b};
    const BoneKey& to = keys[static_cast<size_t>(i) + 1];
    const float span = to.time - from.time;
    // With sorted keys time lies from from.time up to, but not at, to.time, so span is above zero;
    // the test keeps other input from dividing by zero.
    const float linear = span > 0.0f ? (time - from.time) / span : 1.0f;
    const float f = from.curve.apply(std::clamp(linear, 0.0f, 1.0f));
    // From 10 to 30 with f = 0.25 gives 15. A Bezier curve whose y controls lie outside 0 to 1 can
    // push f past either key.
    return Sample{from.a + (to.a - from.a) * f, from.b + (to.b - from.b) * f};
}

AffineTransform localTransform(const SkeletonPose::Bone& bone) {
    // The file's angles turn counter-clockwise in y-up space.
    const float r = degreesToRadians(bone.rotation);
    const float cr = std::cos(r), sr = std::sin(r);
    // Scales first, then turns, then moves. At 90 degrees with scaleX 2 the point (1, 0) lands on
    // (0, 2) before x and y are added.
    return {cr * bone.scaleX, sr * bone.scaleX, -sr * bone.scaleY,
            cr * bone.scaleY, bone.x,           bone.y};
}

}  // namespace

float Curve::apply(float fraction) const {
    switch (kind) {
        case Kind::LINEAR:
            return fraction;
        case Kind::STEPPED:
            return fraction >= 1.0f ? 1.0f : 0.0f;
        case Kind::BEZIER:
            break;
    }
    // x(t) rises monotonically (control x values are kept in [0, 1]): bisect for t.
    float lo = 0.0f, hi = 1.0f;
    // Each pass halves the interval. A fixed 40 passes go beyond what a float can resolve near 1,
    // so no tolerance test is needed.
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        (bezierAxis(mid, cx1, cx2) < fraction ? lo : hi) = mid;
    }
    // With cx1 = cx2 = 0.5 a fraction of 0.5 finds t = 0.5; cy1 = cy2 = 1 then turn it into 0.875.
    return bezierAxis(0.5f * (lo + hi), cy1, cy2);
}

// The first match wins. The index also fits SkeletonPose::bones, which setToSetupPose() fills in
// the same order.
int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into `animations`, so it lasts only as long as that list is left unchanged.
const SkeletonAnimationData* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& animation : animations) {
        if (animation.name == name)
            return &animation;
    }
    return nullptr;
}

namespace fx {

// Applies n first and m second, so a parent's transform goes on the left.
AffineTransform compose(const AffineTransform& m, const AffineTransform& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
}

void setToSetupPose(const SkeletonData& data, SkeletonPose& pose) {
    pose.bones.resize(data.bones.size());
    for (size_t i = 0; i < data.bones.size(); ++i) {
        const BoneData& setup = data.bones[i];
        pose.bones[i] = {setup.x, setup.y, setup.rotation, setup.scaleX, setup.scaleY, {}};
    }
    pose.attachments.resize(data.slots.size());
    for (size_t i = 0; i < data.slots.size(); ++i)
        pose.attachments[i] = data.slots[i].attachment;
    updateWorldTransforms(data, pose);
}

// Values are worked out from the setup pose, not the current one, so repeated calls don't add up.
// What has no key yet keeps what the pose held. The pose must already be sized by
// setToSetupPose(), and world transforms stay old until updateWorldTransforms() runs.
void applyAnimation(const SkeletonAnimationData& animation, float time, SkeletonPose& pose,
                    const SkeletonData& data) {
    for (const BoneTimeline& timeline : animation.bones) {
        const auto value = sample(timeline.keys, time);
        if (!value)
            continue;  // before its first key the setup value stays
        const BoneData& setup = data.bones[static_cast<size_t>(timeline.bone)];
        SkeletonPose::Bone& bone = pose.bones[static_cast<size_t>(timeline.bone)];
        switch (timeline.type) {
            case BoneTimeline::Type::ROTATE:
                bone.rotation = setup.rotation + value->a;
                break;
            case BoneTimeline::Type::TRANSLATE:
                bone.x = setup.x + value->a;
                bone.y = setup.y + value->b;
                break;
            case BoneTimeline::Type::SCALE:
                // Scale keys multiply where the others add: a key of 1 leaves the setup scale as
                // it is.
                bone.scaleX = setup.scaleX * value->a;
                bone.scaleY = setup.scaleY * value->b;
                break;
        }
    }
    for (const AttachmentTimeline& timeline : animation.attachments) {
        // Attachment names can't be blended, so the latest key holds until the next one.
        const int i = keyBefore(timeline.keys, time);
        if (i < 0)
            continue;
        pose.attachments[static_cast<size_t>(timeline.slot)] =
            timeline.keys[static_cast<size_t>(i)].name;
    }
}

// Parents must stand before their children in data.bones: a child reads its parent's world
// transform, which has to be this pass's value already.
void updateWorldTransforms(const SkeletonData& data, SkeletonPose& pose) {
    for (size_t i = 0; i < pose.bones.size(); ++i) {
        SkeletonPose::Bone& bone = pose.bones[i];
        const AffineTransform local = localTransform(bone);
        const int parent = data.bones[i].parent;
        bone.world =
            parent < 0 ? local : compose(pose.bones[static_cast<size_t>(parent)].world, local);
    }
}

}  // namespace fx

}  // namespace engine
