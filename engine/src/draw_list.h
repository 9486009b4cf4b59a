#pragma once
// A frame's drawing, collected before any of it reaches the backend: what can't be seen is left
// out, consecutive triangles that share a texture and a blend mode go as one submission, and
// the frame's figures (screens of pixels covered, submissions) are counted on the way.

#include <cstdint>
#include <vector>

#include "engine/director.h"
#include "engine/renderer.h"

namespace engine {

class DrawList final : public Renderer {
  public:
    // Starts collecting a frame of `frame` design units for `target`.
    void begin(Renderer& target, Size frame);
    // Sends what is to be seen to the target (between its beginFrame and endFrame).
    FrameFigures submit();

    // --- what nodes draw into ---
    bool wantsPixels() const override { return target_ != nullptr && target_->wantsPixels(); }
    void beginFrame(Color4B) override {}
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const uint16_t> indices, BlendMode blend) override;
    void endFrame() override {}
    Image readPixels() override { return {}; }

  private:
    struct Command {
        const Texture* texture;
        BlendMode blend;
        uint32_t firstVertex, vertexCount;
        uint32_t firstIndex, indexCount;
    };
    void sendBatch(size_t from, size_t to, FrameFigures& figures);
    double coveredScreens(const Command& command) const;

    Renderer* target_ = nullptr;
    Rect frame_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    std::vector<Command> commands_;
    // One submission's triangles, indices rebased onto the joined vertices.
    std::vector<Vertex> batchVertices_;
    std::vector<uint16_t> batchIndices_;
};

}  // namespace engine
