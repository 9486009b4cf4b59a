/*
 * Reads arbitrary text as a skeleton and, if it is accepted, poses it with its animations, so that
 * a bad index shows up as a crash.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fx_skeleton_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto skeleton = engine::parseSkeletonJson(text, 0.5f);
    if (!skeleton)
        return 0;
    // Sampling walks every index the reader produced.
    engine::SkeletonPose pose;
    for (const auto& animation : skeleton->animations) {
        // Start, middle and past the end: a duration of 2 is sampled at 0, 1 and 3.
        for (const float time : {0.0f, animation.duration * 0.5f, animation.duration + 1.0f}) {
            engine::fx::setToSetupPose(*skeleton, pose);
            engine::fx::applyAnimation(animation, time, pose, *skeleton);
            engine::fx::updateWorldTransforms(*skeleton, pose);
        }
    }
    return 0;
}
