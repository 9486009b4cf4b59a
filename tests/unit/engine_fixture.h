/*
 * Lets tests run the engine without disk, image decoder or screen and then look at what it did.
 * FakeFiles stores a picture as a short text giving its size, and FakeCodec turns that text back
 * into a size or pixels. EngineTest puts pointers to its fakes into `services`, builds the
 * director from them and moves time on with step(), which also delivers the touches queued before
 * it. Frames reach `renderer` only after drawEverything(), which has to come before a test runs
 * its scene because it replaces the director.
 */
#pragma once
// A director on fake services: pictures known by size, a renderer that records quads, traces
// and log lines kept in memory.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace enginetest {

using namespace engine;

// Reads come from `assets` and writes go to `written`, so a saved file can't be read back as an
// asset.
class FakeFiles : public FileSystem {
  public:
    // Every build has a trim table; an empty one trims nothing.
    FakeFiles() { assets["picture_trims.txt"] = {}; }
    // Stores text such as "PIC 8 8", the form FakeCodec::peekSize parses; the two must change
    // together.
    void addPicture(const std::string& name, int w, int h) {
        const std::string text = "PIC " + std::to_string(w) + " " + std::to_string(h);
        assets[name] = std::vector<uint8_t>(text.begin(), text.end());
    }
    std::optional<std::vector<uint8_t>> readAsset(const std::string& name) const override {
        ++reads;
        const auto it = assets.find(name);
        if (it == assets.end())
            return std::nullopt;
        return it->second;
    }
    bool assetExists(const std::string& name) const override { return assets.contains(name); }
    std::string assetPath(const std::string&) const override { return {}; }
    std::string writablePath() const override { return "/data"; }
    bool writeFileAtomically(const std::string& path,
                             const std::vector<uint8_t>& bytes) const override {
        if (!writable)
            return false;
        written[path] = bytes;
        return true;
    }

    std::map<std::string, std::vector<uint8_t>> assets;
    mutable std::map<std::string, std::vector<uint8_t>> written;
    mutable int reads = 0;
    bool writable = true;
};

class FakeCodec : public ImageCodec {
  public:
    std::optional<Size> peekSize(std::span<const uint8_t> bytes) override {
        int w = 0, h = 0;
        const std::string text(bytes.begin(), bytes.end());
        // Both numbers must parse. Empty bytes or another prefix give no size, and decode() then
        // fails too.
        if (std::sscanf(text.c_str(), "PIC %d %d", &w, &h) != 2)
            return std::nullopt;
        return Size{static_cast<float>(w), static_cast<float>(h)};
    }
    std::optional<Image> decode(std::span<const uint8_t> bytes) override {
        const auto size = peekSize(bytes);
        if (!size)
            return std::nullopt;
        Image img{static_cast<int>(size->width), static_cast<int>(size->height), {}};
        // Four bytes per pixel, each 255: a 4 x 4 picture gets 64 bytes of opaque white.
        img.rgba.assign(static_cast<size_t>(img.width * img.height * 4), 255);
        return img;
    }
    std::optional<std::vector<uint8_t>> encodePng(const Image& image) override {
        if (image.empty())
            return std::nullopt;
        // Keeps only the low byte of the width: 100 stays 100, 1024 becomes 0.
        return std::vector<uint8_t>{'P', 'N', 'G', static_cast<uint8_t>(image.width)};
    }
};

class RecordingRenderer : public Renderer {
  public:
    // One drawTriangles call, which may carry several rectangles: two squares drawn together give
    // one Quad with 8 vertices.
    struct Quad {
        std::string texture;  // empty for a flat colour
        std::vector<Vertex> vertices;
        size_t indices = 0;
        BlendMode blend = BlendMode::ALPHA;
    };
    bool wantsPixels() const override { return pixels; }
    void beginFrame(Color4B) override {
        ++frames;
        quads.clear();
    }
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const uint16_t> indices, BlendMode blend) override {
        // Copies the vertices, as the spans only borrow the caller's memory and tests look at them
        // after the frame. beginFrame() clears the list, so it describes the latest frame alone.
        quads.push_back({texture != nullptr ? texture->getName() : std::string{},
                         {vertices.begin(), vertices.end()},
                         indices.size(),
                         blend});
        // This list isn't cleared between frames, and a test can read it even when the engine owns
        // the renderer.
        if (drawnInto != nullptr)
            drawnInto->push_back(quads.back().texture);
    }
    void endFrame() override {}
    Image readPixels() override { return {static_cast<int>(kDesignWidth), 1, {}}; }
    std::vector<std::string> textures() const {
        std::vector<std::string> out;
        for (const auto& q : quads)
            out.push_back(q.texture);
        return out;
    }

    bool pixels = false;
    int frames = 0;
    std::vector<std::string>* drawnInto = nullptr;  // outlives the renderer
    std::vector<Quad> quads;
};

class TraceLog : public TraceSink {
  public:
    void event(double t, const std::string& kind, const std::string& text) override {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f ", t);
        lines.push_back(buf + kind + " " + text);
    }
    std::vector<std::string> lines;
};

class LogLines : public LogSink {
  public:
    void write(const std::string& tag, const std::string& line) override {
        lines.push_back(tag + ": " + line);
    }
    std::vector<std::string> lines;
};

// Counts live instances, so tests see when the engine frees a node.
class Probe : public Node {
  public:
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    // Shared by the tests of one process, so a test that counts sets it to 0 first.
    static inline int alive = 0;
};

class EngineTest : public ::testing::Test {
  protected:
    EngineTest() {
        services.files = &files;
        services.images = &codec;
        services.trace = &trace;
        services.log = &logs;
        director = std::make_unique<Director>(services);
    }

    // Rebuilds the director so it draws every step into `renderer`.
    void drawEverything() {
        // Frees the old director before the new one is built; the assignment alone would construct
        // the new one first. Layers from an earlier runLayer() are gone after this.
        director.reset();
        services.renderer = &renderer;
        director = std::make_unique<Director>(services);
    }

    // Runs a fresh scene with one full-window layer; returns the layer.
    Layer* runLayer() {
        auto scene = Scene::create();
        Layer* layer = scene->addChild(Layer::createLayer());
        // The director owns the scene from here on, so the returned pointer holds until the scene
        // is replaced or the director is rebuilt.
        director->runWithScene(std::move(scene));
        return layer;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            director->step();
    }
    int steps() const { return static_cast<int>(director->getStepCount()); }
    // Converts design units to view coordinates, which the dispatcher's queue expects. Nothing is
    // heard until the next step().
    void queueTouch(InputKind kind, Vec2 design, int finger = 0) {
        director->getEventDispatcher().queue({kind, finger, director->convertToUI(design)});
    }
    // Press and lift arrive in separate steps, so a tap moves game time on by two steps.
    void tap(Vec2 design) {
        queueTouch(InputKind::TOUCH_DOWN, design);
        step();
        queueTouch(InputKind::TOUCH_UP, design);
        step();
    }

    int firstStep = 0;
    FakeFiles files;
    FakeCodec codec;
    TraceLog trace;
    LogLines logs;
    RecordingRenderer renderer;
    Services services;
    // Declared last so that it is destroyed first, while the fakes `services` points to still
    // exist.
    std::unique_ptr<Director> director;
};

}  // namespace enginetest
