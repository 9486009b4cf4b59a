// What a frame costs: screens of pixels covered (clipped to the frame) and draw submissions.
#include <cmath>

#include "engine_fixture.h"

namespace enginetest {
namespace {

class FrameFigures : public EngineTest {
  protected:
    FrameFigures() {
        drawEverything();
        files.addPicture("square.png", 100, 100);
        layer = runLayer();
    }

    Sprite* addSquare(Vec2 at, float rotation = 0.0f, float scale = 1.0f) {
        auto sprite = Sprite::create("square.png");
        sprite->setPosition(at);
        sprite->setRotation(rotation);
        sprite->setScale(scale);
        return layer->addChild(std::move(sprite));
    }

    double fill() {
        step();
        return director->getFrameFigures().fill;
    }

    static constexpr double kSquare = 100.0 * 100.0 / (1024.0 * 768.0);
    Layer* layer = nullptr;
};

TEST_F(FrameFigures, AFullWindowColourIsOneScreen) {
    layer->addChild(LayerColor::create({10, 20, 30, 255}));
    EXPECT_NEAR(fill(), 1.0, 1e-6);
    EXPECT_EQ(director->getFrameFigures().draws, 1u);
}

TEST_F(FrameFigures, OnlyThePartInsideTheFrameCounts) {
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
        {{-200, 384}, 0, 0.0},          // outside
        {{512, 384}, 30, kSquare},      // turned inside
    };
    for (const auto& c : cases) {
        Sprite* square = addSquare(c.at, c.rotation);
        EXPECT_NEAR(fill(), c.screens, 1e-6) << c.at.x << "," << c.at.y << " " << c.rotation;
        square->removeFromParent();
    }
}

TEST_F(FrameFigures, OverlapsAddUp) {
    addSquare({300, 300});
    addSquare({300, 300}, 0, 2.0f);
    EXPECT_NEAR(fill(), 5 * kSquare, 1e-6);
}

}  // namespace
}  // namespace enginetest
