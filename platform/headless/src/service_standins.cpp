// Stand-ins used until the SDL services are in the build: sizes from PNG headers, no pixels.
#include "service_factories.h"

#include <algorithm>
#include <iterator>

namespace headless {
namespace {

// Most significant byte first: 00 00 04 00 gives 4 << 8 = 1024. The upper bytes are widened before
// shifting, since a byte promotes to int, where 0x80 << 24 doesn't fit. The caller makes sure that
// four bytes are there.
uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

class PngHeaderCodec : public engine::ImageCodec {
  public:
    std::optional<engine::Size> peekSize(std::span<const uint8_t> bytes) override {
        static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        // 24 bytes are the 8-byte signature, the first chunk's 4-byte length and 4-byte type, then
        // width at 16 and height at 20. The length is tested first, so the comparison can't run
        // past the end.
        if (bytes.size() < 24 ||
            !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
            return {};
        return engine::Size{static_cast<float>(bigEndian32(&bytes[16])),
                            static_cast<float>(bigEndian32(&bytes[20]))};
    }
    // Empty for every input: a size from peekSize doesn't mean the picture can be decoded.
    std::optional<engine::Image> decode(std::span<const uint8_t>) override { return {}; }
    std::optional<std::vector<uint8_t>> encodePng(const engine::Image&) override { return {}; }
};

class CountingNullRenderer : public engine::Renderer {
  public:
    bool wantsPixels() const override { return false; }
    void beginFrame(engine::Color4B) override {}
    void drawTriangles(const engine::Texture*, std::span<const engine::Vertex>,
                       std::span<const uint16_t>, engine::BlendMode) override {
        // Counts calls, not triangles; beginFrame doesn't reset it, so the total spans all frames.
        ++drawCalls_;
    }
    void endFrame() override {}
    engine::Image readPixels() override { return {}; }
    uint64_t drawCalls() const override { return drawCalls_; }

  private:
    uint64_t drawCalls_ = 0;
};

}  // namespace

std::unique_ptr<engine::ImageCodec> makeImageCodec() {
    return std::make_unique<PngHeaderCodec>();
}

std::unique_ptr<engine::FontRasterizer> makeFontRasterizer(engine::FileSystem*) {
    return nullptr;
}

std::unique_ptr<engine::Renderer> makeNullRenderer() {
    return std::make_unique<CountingNullRenderer>();
}

std::unique_ptr<engine::Renderer> makeSoftwareRenderer(engine::TextureCache*, int, int) {
    return nullptr;
}

}  // namespace headless
