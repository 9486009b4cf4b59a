#pragma once
// The one map from a level number to a fresh scene of that level.

#include <memory>

#include "engine/engine.h"

// A new scene of the level numbered `level` in kLevels; null for any other number.
std::unique_ptr<engine::Scene> levelScene(int level);
