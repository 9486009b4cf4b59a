#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/particles.h"

namespace engine::fx {

// The emitter of a plist document, or nullopt with the reason in `error` (nothing logged).
std::optional<ParticleConfig> readParticlePlist(std::span<const uint8_t> bytes, std::string& error);

}  // namespace engine::fx
