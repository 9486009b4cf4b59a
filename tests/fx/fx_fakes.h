/*
 * Lets tests run the engine without a disk, real picture formats or a graphics device. A test puts
 * file contents in a map, the engine reads them back as bytes, the codec turns those into a plain
 * white picture, and log lines pile up in a list to be checked. FakePlatform hands out pointers to
 * its own members, so it must outlive the director built from its services. The renderer stands
 * apart: a test puts it in a draw context and reads the recorded calls afterwards.
 */
#pragma once
// In-memory stand-ins for the platform: files, a picture codec, a log and a renderer.

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/renderer.h"
#include "engine/services.h"

namespace fxtest {

class MemoryFiles : public engine::FileSystem {
  public:
    std::map<std::string, std::string> files;

    // Names must match the map's key exactly, folder included. An empty file gives an empty
    // vector, which differs from the nullopt of a missing one.
    std::optional<std::vector<uint8_t>> readAsset(const std::string& name) const override {
        const auto it = files.find(name);
        if (it == files.end())
            return std::nullopt;
        return std::vector<uint8_t>(it->second.begin(), it->second.end());
    }
    bool assetExists(const std::string& name) const override { return files.contains(name); }
    std::string assetPath(const std::string&) const override { return {}; }
    std::string writablePath() const override { return "/nonexistent"; }
    bool writeFileAtomically(const std::string&, const std::vector<uint8_t>&) const override {
        return false;
    }
};

// Pictures are the text "IMG <width> <height>".
class TextCodec : public engine::ImageCodec {
  public:
    std::optional<engine::Size> peekSize(std::span<const uint8_t> bytes) override {
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        std::string magic;
        int w = 0, h = 0;
        // "IMG 4 4" gives 4 by 4; a wrong first word, a missing number or a size of zero or less
        // gives nullopt.
        if (!(in >> magic >> w >> h) || magic != "IMG" || w <= 0 || h <= 0)
            return std::nullopt;
        return engine::Size(static_cast<float>(w), static_cast<float>(h));
    }
    std::optional<engine::Image> decode(std::span<const uint8_t> bytes) override {
        const auto size = peekSize(bytes);
        if (!size)
            return std::nullopt;
        engine::Image image;
        image.width = static_cast<int>(size->width);
        image.height = static_cast<int>(size->height);
        // Four bytes of 255 per pixel make it opaque white; a 4 by 4 picture takes 64 bytes.
        image.rgba.assign(static_cast<size_t>(image.width * image.height * 4), 255);
        return image;
    }
    std::optional<std::vector<uint8_t>> encodePng(const engine::Image&) override {
        return std::nullopt;
    }
};

class RecordingLog : public engine::LogSink {
  public:
    std::vector<std::string> lines;
    void write(const std::string& tag, const std::string& line) override {
        // The tag and colon come first, so that a test can pick out one source's lines by their
        // prefix.
        lines.push_back(tag + ": " + line);
    }
};

class RecordingRenderer : public engine::Renderer {
  public:
    struct Call {
        std::string texture;
        std::vector<engine::Vertex> vertices;
        std::vector<uint16_t> indices;
        engine::BlendMode blend;
    };
    std::vector<Call> calls;

    bool wantsPixels() const override { return false; }
    void beginFrame(engine::Color4B) override {}
    void drawTriangles(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                       std::span<const uint16_t> indices, engine::BlendMode blend) override {
        // The spans are copied into vectors, so a call can be examined after the drawn buffers are
        // gone. A draw without a texture is recorded under an empty name.
        calls.push_back({texture != nullptr ? texture->getName() : std::string(),
                         {vertices.begin(), vertices.end()},
                         {indices.begin(), indices.end()},
                         blend});
    }
    void endFrame() override {}
    engine::Image readPixels() override { return {}; }
};

// A director wired to the fakes above.
struct FakePlatform {
    MemoryFiles files;
    TextCodec codec;
    RecordingLog log;
    engine::Services services() {
        engine::Services s;
        s.files = &files;
        s.images = &codec;
        s.log = &log;
        return s;
    }
};

}  // namespace fxtest
