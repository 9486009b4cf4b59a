#pragma once
// Where a screen goes next, named by an id: screens, levels and the run never include each
// other to move on. The composition root (root/) makes the scenes.

#include <cstdint>
#include <memory>

#include "engine/engine.h"

enum class SceneId : uint8_t { Loading, Title, LevelList, Level, RunAndJump };

// A fresh scene; for SceneId::Level, of level `level` (null for a number no level has).
std::unique_ptr<engine::Scene> makeScene(SceneId id, int level = 0);
