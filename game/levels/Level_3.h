#pragma once
// Level 3: a bare stand-in until its experiment is built.

#include <memory>

#include "engine/engine.h"

class Level_3 : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
};
