#pragma once
// Level 5: a bare stand-in until its experiment is built.

#include <memory>

#include "engine/engine.h"

class Level_5 : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene();
};
