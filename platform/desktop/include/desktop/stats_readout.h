#pragma once
// The F3 readout: the running scene's figures in the top-left corner, over the game's picture.
// It keeps its size in frame pixels whatever the window's size, so it stays small in a big
// window and readable in a small one.

#include "engine/node.h"
#include "engine/renderer.h"
#include "services/frame_stats.h"

namespace engine {
class Label;
class LayerColor;
class TextureCache;
}  // namespace engine

namespace desktop {

class StatsReadout {
  public:
    StatsReadout();
    // Draws it with `renderer`, whose frame is `frame` pixels, the game drawn at `drawn`.
    void show(const services::SceneSummary& summary, engine::Renderer& renderer,
              engine::TextureCache& textures, engine::Size frame, engine::Size drawn);

  private:
    static constexpr float kPadding = 6.0f;
    engine::Node root_;
    engine::LayerColor* backing_ = nullptr;
    engine::Label* label_ = nullptr;
    int framesUntilText_ = 0;
};

}  // namespace desktop
