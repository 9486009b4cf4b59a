// What a frame sends to the renderer: what can't be seen is left out (and only that), trimmed
// pictures shrink to what they store, opaque ones go unblended, neighbours sharing a picture
// go together; and what it costs: screens of pixels covered, clipped to the frame, and
// submissions.
#include <algorithm>
#include <cmath>

#include "engine_fixture.h"

namespace enginetest {
namespace {

class FrameDrawing : public EngineTest {
  protected:
    FrameDrawing() {
        // "pane": a 100 x 100 picture with pixels only in 40 x 20 of it, left of the middle.
        files.addPicture("square.png", 100, 100);
        files.addPicture("pane.png", 100, 100);
        files.addPicture("wall.png", 1024, 768);
        files.addPicture("half_wall.png", 1024, 384);
        files.addPicture("veil.png", 1024, 768);
        const std::string trims =
            "# name width height left top trimmed_width trimmed_height opaque\n"
            "pane.png 100 100 10 40 40 20 0\n"
            "wall.png 1024 768 0 0 1024 768 1\n"
            "half_wall.png 1024 384 0 0 1024 384 1\n"
            "square.png 100 100 0 0 100 100 1\n";
        files.assets[TextureCache::kTrimTable] = {trims.begin(), trims.end()};
        drawEverything();
        layer = runLayer();
    }

    Sprite* add(const char* picture, Vec2 at) {
        auto sprite = Sprite::create(picture);
        sprite->setPosition(at);
        return layer->addChild(std::move(sprite));
    }

    std::vector<std::string> drawn() {
        step();
        return renderer.textures();
    }
    bool drawn(const std::string& picture) {
        const auto all = drawn();
        return std::find(all.begin(), all.end(), picture) != all.end();
    }

    double fill() {
        step();
        return director->getFrameFigures().fill;
    }

    static constexpr double kSquare = 100.0 * 100.0 / (1024.0 * 768.0);
    Layer* layer = nullptr;
};

TEST_F(FrameDrawing, WhatCantBeSeenIsLeftOutAndOnlyThat) {
    struct Case {
        const char* what;
        Vec2 at;
        float scaleX, scaleY;
        uint8_t opacity;
        bool shown;
    };
    const Case cases[] = {
        {"inside", {512, 384}, 1, 1, 255, true},
        {"faint", {512, 384}, 1, 1, 1, true},
        {"clear", {512, 384}, 1, 1, 0, false},
        {"half off the left edge", {0, 384}, 1, 1, 255, true},
        {"off the left edge", {-50, 384}, 1, 1, 255, false},
        {"off the top", {512, 818}, 1, 1, 255, false},
        {"squeezed flat", {512, 384}, 1, 0, 255, false},
        {"squeezed to a line", {512, 384}, 0.001f, 1, 255, true},
        {"mirrored", {512, 384}, -1, 1, 255, true},
    };
    for (const auto& c : cases) {
        Sprite* s = add("square.png", c.at);
        s->setScale(c.scaleX, c.scaleY);
        s->setOpacity(c.opacity);
        EXPECT_EQ(drawn("square.png"), c.shown) << c.what;
        s->removeFromParent();
    }
}

TEST_F(FrameDrawing, AnOpaqueFullFramePictureHidesOnlyWhatItCovers) {
    add("square.png", {100, 100});
    Sprite* wall = add("wall.png", {512, 384});
    add("pane.png", {100, 100});
    EXPECT_EQ(drawn(), (std::vector<std::string>{"wall.png", "pane.png"}));

    // Half a window, translucent, or a little off: what is under it still shows.
    wall->setTexture("half_wall.png");
    EXPECT_EQ(drawn(), (std::vector<std::string>{"square.png", "half_wall.png", "pane.png"}));
    wall->setTexture("wall.png");
    wall->setOpacity(254);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"square.png", "wall.png", "pane.png"}));
    wall->setOpacity(255);
    wall->setTexture("veil.png");  // no trim entry: not known to be opaque
    EXPECT_EQ(drawn(), (std::vector<std::string>{"square.png", "veil.png", "pane.png"}));
    wall->setTexture("wall.png");
    wall->setPositionX(513);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"square.png", "wall.png", "pane.png"}));
}

TEST_F(FrameDrawing, ATrimmedPictureKeepsItsBoxAndHitsButFillsOnlyWhatItStores) {
    Sprite* pane = add("pane.png", {200, 300});
    pane->setScale(2.0f);
    EXPECT_EQ(pane->getContentSize(), (Size{100, 100}));
    EXPECT_EQ(pane->getBoundingBox(), (Rect{100, 200, 200, 200}));
    EXPECT_TRUE(pane->getBoundingBox().containsPoint({101, 201}));  // over the trimmed margin

    step();
    ASSERT_EQ(renderer.quads.size(), 1u);
    const auto& v = renderer.quads[0].vertices;
    // The stored 40 x 20 from (10, 40) of the top-left: x 120..200, y 280..320 at scale 2.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& vertex : v) {
        minX = std::min(minX, vertex.position.x);
        maxX = std::max(maxX, vertex.position.x);
        minY = std::min(minY, vertex.position.y);
        maxY = std::max(maxY, vertex.position.y);
        // Texture coordinates over the stored pixels only.
        EXPECT_NEAR(std::min(vertex.uv.x, 1 - vertex.uv.x), 0, 1e-5);
        EXPECT_NEAR(std::min(vertex.uv.y, 1 - vertex.uv.y), 0, 1e-5);
    }
    EXPECT_NEAR(minX, 120, 1e-3);
    EXPECT_NEAR(maxX, 200, 1e-3);
    EXPECT_NEAR(minY, 280, 1e-3);
    EXPECT_NEAR(maxY, 320, 1e-3);
    EXPECT_NEAR(director->getFrameFigures().fill, 80.0 * 40.0 / (1024.0 * 768.0), 1e-6);

    // Mirrored, it shrinks to the mirrored place.
    pane->setFlippedX(true);
    step();
    float mirroredMin = 1e9f;
    for (const auto& vertex : renderer.quads[0].vertices)
        mirroredMin = std::min(mirroredMin, vertex.position.x);
    EXPECT_NEAR(mirroredMin, 200.0f, 1e-3);  // 10..50 of 100 mirrors to 50..90
}

TEST_F(FrameDrawing, TrimLinesThatDontAddUpAreLeftOut) {
    const std::string trims =
        "overhang.png 100 100 90 0 20 20 0\n"  // past the right edge
        "my pane.png 100 100 0 0 50 50 0\n"    // a name with a space
        "short.png 100 100 0 0 50\n"
        "resized.png 50 50 0 0 10 10 0\n";  // the file is 100 x 100 now
    files.assets[TextureCache::kTrimTable] = {trims.begin(), trims.end()};
    drawEverything();
    layer = runLayer();
    for (const char* name : {"overhang.png", "my pane.png", "short.png", "resized.png"}) {
        files.addPicture(name, 100, 100);
        add(name, {512, 384});
    }
    step();
    std::vector<double> widths;
    for (const auto& quad : renderer.quads)
        widths.push_back(std::round(quad.vertices[1].position.x - quad.vertices[0].position.x));
    EXPECT_EQ(widths, (std::vector<double>{100, 50, 100, 100}));
}

TEST_F(FrameDrawing, OpaquePicturesGoUnblendedAndNeighboursGoTogether) {
    add("square.png", {100, 100});
    add("square.png", {300, 100});
    add("pane.png", {500, 100});
    add("square.png", {700, 100})->setOpacity(128);
    step();
    ASSERT_EQ(renderer.quads.size(), 3u);
    EXPECT_EQ(renderer.quads[0].texture, "square.png");
    EXPECT_EQ(renderer.quads[0].vertices.size(), 8u);  // both opaque squares at once
    EXPECT_EQ(renderer.quads[0].blend, BlendMode::OPAQUE);
    EXPECT_EQ(renderer.quads[1].blend, BlendMode::ALPHA);
    EXPECT_EQ(renderer.quads[2].blend, BlendMode::ALPHA);  // see-through now
    EXPECT_EQ(director->getFrameFigures().draws, 3u);
}

TEST_F(FrameDrawing, AFullWindowColourIsOneScreen) {
    layer->addChild(LayerColor::create({10, 20, 30, 255}));
    EXPECT_NEAR(fill(), 1.0, 1e-6);
    EXPECT_EQ(director->getFrameFigures().draws, 1u);
}

TEST_F(FrameDrawing, FillCountsOnlyThePartInsideTheFrame) {
    struct Case {
        Vec2 at;
        float rotation;
        double screens;
    };
    const Case cases[] = {
        {{512, 384}, 0, kSquare},       // inside
        {{0, 384}, 0, kSquare / 2},     // half over the left edge
        {{1024, 768}, 0, kSquare / 4},  // a quarter in the top-right corner
        {{0, 0}, 45, kSquare / 4},      // turned over a corner: a quarter still
        {{512, 384}, 30, kSquare},      // turned inside
    };
    for (const auto& c : cases) {
        Sprite* square = add("square.png", c.at);
        square->setRotation(c.rotation);
        EXPECT_NEAR(fill(), c.screens, 1e-6) << c.at.x << "," << c.at.y << " " << c.rotation;
        square->removeFromParent();
    }
    add("square.png", {300, 300});
    add("square.png", {300, 300})->setScale(2.0f);
    EXPECT_NEAR(fill(), 5 * kSquare, 1e-6);  // overlaps add up
}

}  // namespace
}  // namespace enginetest
