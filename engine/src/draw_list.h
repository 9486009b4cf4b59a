#pragma once
// A frame's drawing, collected before any of it reaches the backend. On the way, what can't be
// seen is left out (no alpha, no area, off the frame, under an opaque full-frame picture drawn
// later), quads of trimmed pictures shrink to the part the picture stores, opaque pictures go
// unblended, and consecutive triangles that share a texture and a blend mode go as one
// submission. The frame's figures (screens of pixels covered, submissions) are counted too.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/renderer.h"

namespace engine {

class TextureCache;

class DrawList final : public Renderer {
  public:
    // Starts collecting a frame of `frame` design units for `target`. `plain`: nothing is left
    // out, shrunk, unblended or joined (the reference the quick way is held against). Pictures
    // a target needs pixels of are decoded from `textures` before they are sent, together.
    void begin(Renderer& target, Size frame, bool plain = false, TextureCache* textures = nullptr);
    // Sends what is to be seen to the target (between its beginFrame and endFrame).
    FrameFigures submit();
    // The pictures collected so far that are shared-owned, each once (to keep them alive).
    std::vector<std::shared_ptr<const Texture>> pictures() const;

    // --- what nodes draw into; texture coordinates span the whole picture ---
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
        double fill;
        // One opaque rectangle over the whole frame: nothing drawn before it shows.
        bool coversFrame;
    };
    // A quad or a triangle of a call, with its own corners.
    struct Piece {
        std::array<Vertex, 4> corners;
        std::array<uint16_t, 6> indices;
        size_t cornerCount = 0;
        size_t indexCount = 0;
    };
    void addPiece(const Texture* texture, const std::optional<Rect>& stored, BlendMode blend,
                  const Piece& piece);
    bool shows(const Piece& piece) const;
    bool coversFrame(const Command& command) const;
    void sendBatch(size_t from, size_t to, FrameFigures& figures);

    Renderer* target_ = nullptr;
    TextureCache* textures_ = nullptr;
    Rect frame_;
    bool plain_ = false;
    bool whole_ = false;  // the target draws whole pictures
    bool newCall_ = false;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    std::vector<Command> commands_;
    // One submission's triangles, indices rebased onto the joined vertices.
    std::vector<Vertex> batchVertices_;
    std::vector<uint16_t> batchIndices_;
    std::vector<Texture*> undecoded_;
};

}  // namespace engine
