#pragma once
// Level 4: a bare stand-in until its experiment is built.

#include <memory>

#include "engine/engine.h"

class Level_4 : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
};
