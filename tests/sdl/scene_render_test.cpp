// Small scenes drawn by the director through the software renderer, checked at chosen points.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/widgets.h"
#include "sdl/factories.h"

namespace {

using engine::Color4B;
// Opaque black is what a pixel shows where no node has drawn, so the tests use it to mean nothing
// here.
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kGreen{0, 255, 0, 255};

engine::Image solid(int width, int height, Color4B colour) {
    engine::Image image{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        image.rgba.insert(image.rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    }
    return image;
}

// Left half red, right half blue.
engine::Image halves(int width, int height) {
    engine::Image image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The split is at width / 2 rounded down: in a picture 64 wide, columns 0 to 31 are
            // red and 32 to 63 blue.
            const Color4B c = x < width / 2 ? kRed : kBlue;
            image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return image;
}

// Runs a real director on a software renderer, with a picture codec as the one other service.
// Tests add nodes under `root`, call draw() once the scene is ready and look at single pixels with
// at().
class SceneRender : public ::testing::Test {
  protected:
    SceneRender() {
        engine::Services services;
        services.images = codec.get();
        services.renderer = renderer.get();
        director = std::make_unique<engine::Director>(services);
        auto scene = engine::Scene::create();
        // The plain pointer is taken before the scene is moved into the director, because `scene`
        // is null afterwards.
        root = scene.get();
        director->runWithScene(std::move(scene));
    }

    std::unique_ptr<engine::Sprite> sprite(const std::string& name, engine::Image image) {
        return engine::Sprite::createWithTexture(
            director->getTextureCache().adopt(name, std::move(image)));
    }

    // One step draws the scene; the frame is 1024 x 768, the design size.
    engine::Image draw() {
        director->step();
        return renderer->readPixels();
    }

    // A frame pixel by design coordinates (y up).
    static Color4B at(const engine::Image& frame, float x, float y) {
        // Frame rows count down from the top, so design y 100 is row 668. A y of 0 would give row
        // 768, one past the last, so points must lie above the bottom edge.
        return frame.pixel(static_cast<int>(x), static_cast<int>(768 - y));
    }

    // The director gets plain pointers to the codec and the renderer. It is declared after them so
    // that it is destroyed first, while both still exist.
    std::unique_ptr<engine::ImageCodec> codec = sdl::makeImageCodec();
    std::unique_ptr<engine::Renderer> renderer = sdl::makeSoftwareRenderer(nullptr, 1024, 768);
    std::unique_ptr<engine::Director> director;
    engine::Scene* root = nullptr;
};

TEST_F(SceneRender, NestedTransformsCompose) {
    auto* parent = root->addChild(engine::Node::createNode());
    parent->setPosition(300, 200);
    parent->setRotation(90);  // clockwise
    parent->setScale(2);
    auto* child = parent->addChild(sprite("red", solid(20, 10, kRed)));
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(50, 0);  // ends up 100 below the parent, 20 wide and 40 tall

    const auto frame = draw();
    // The child's offset of 50 is doubled by the parent's scale and turned from right to down, so
    // its centre moves from (300, 200) to (300, 100).
    EXPECT_EQ(at(frame, 300, 100), kRed);
    // The 20 x 10 picture becomes 40 x 20 by scale and then stands upright. It reaches 20 up from
    // its centre but 10 to the side, so 15 up is inside and 15 across is outside.
    EXPECT_EQ(at(frame, 300, 100 + 15), kRed);
    EXPECT_EQ(at(frame, 300 + 15, 100), kBlack);
    EXPECT_EQ(at(frame, 350, 200), kBlack);  // where it would be without the rotation
}

TEST_F(SceneRender, NegativeScaleAndFlipMirror) {
    // A negative scale and a flip each swap the halves, and both together cancel out, so the last
    // case looks like the first.
    const struct {
        float x;
        float scaleX;
        bool flipped;
        Color4B left;
        Color4B right;
    } cases[] = {
        {200, 1, false, kRed, kBlue},
        {400, -1, false, kBlue, kRed},
        {600, 1, true, kBlue, kRed},
        {800, -1, true, kRed, kBlue},
    };
    for (const auto& c : cases) {
        auto* s = root->addChild(sprite("halves", halves(64, 32)));
        // With the anchor in the centre the picture mirrors in place; with it at an edge, a
        // negative scale would swing the sprite over to the other side of its position.
        s->setAnchorPoint({0.5f, 0.5f});
        s->setPosition(c.x, 400);
        s->setScaleX(c.scaleX);
        s->setFlippedX(c.flipped);
    }
    const auto frame = draw();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // Each half is 32 wide, so 16 from the centre is the middle of a half, far from the seam
        // where the colours may mix.
        EXPECT_EQ(at(frame, c.x - 16, 400), c.left);
        EXPECT_EQ(at(frame, c.x + 16, 400), c.right);
    }
}

TEST_F(SceneRender, OpacityAndColourTint) {
    auto* faded = root->addChild(sprite("white", solid(40, 40, {255, 255, 255, 255})));
    faded->setPosition(100, 100);
    faded->setOpacity(128);
    auto* tinted = root->addChild(sprite("white", solid(40, 40, {255, 255, 255, 255})));
    tinted->setPosition(300, 100);
    tinted->setColor({255, 128, 0});

    const auto frame = draw();
    const Color4B grey = at(frame, 100, 100);
    // White at opacity 128 over black gives 255 * 128 / 255 = 128; the tolerance of 2 covers
    // rounding in the blend.
    EXPECT_NEAR(grey.r, 128, 2);
    EXPECT_NEAR(grey.g, 128, 2);
    const Color4B orange = at(frame, 300, 100);
    // The tint multiplies each channel of the white picture: full red stays 255, green drops to
    // about 128 and blue to 0.
    EXPECT_EQ(orange.r, 255);
    EXPECT_NEAR(orange.g, 128, 2);
    EXPECT_EQ(orange.b, 0);
}

TEST_F(SceneRender, ProgressBarAtHalfShowsHalfFromItsMidpoint) {
    const struct {
        float midpointX;
        bool leftShown;
        bool middleShown;
        bool rightShown;
    } cases[] = {
        {0.0f, true, true, false},
        {1.0f, false, true, true},
        {0.5f, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.midpointX);
        // The bars all stand in the same place, so one left from an earlier case would show
        // through where the next should be hidden.
        root->removeAllChildren();
        auto* bar =
            root->addChild(engine::ProgressTimer::create(sprite("bar", solid(200, 20, kGreen))));
        bar->setType(engine::ProgressTimer::Type::BAR);
        bar->setMidpoint({c.midpointX, 1});
        // The bar shrinks along x and keeps its full height. At 50 percent it is 100 wide: the
        // midpoint 0 shows x 412 to 512, the midpoint 1 shows 512 to 612, and 0.5 shows 462 to
        // 562.
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(50);
        bar->setPosition(512, 224);

        const auto frame = draw();
        EXPECT_EQ(at(frame, 512 - 90, 224) == kGreen, c.leftShown);
        // With the midpoint at either end the cut falls exactly on x 512, so one side of it is
        // green and the other black; a pixel on either side will do.
        EXPECT_EQ(at(frame, 512 + 1, 224) == kGreen || at(frame, 512 - 1, 224) == kGreen,
                  c.middleShown);
        EXPECT_EQ(at(frame, 512 + 90, 224) == kGreen, c.rightShown);
        EXPECT_EQ(at(frame, 512 - 90, 224 + 15), kBlack);  // the bar is 20 tall
    }
}

TEST_F(SceneRender, AdditiveSpritesAddOntoWhatIsBelow) {
    root->addChild(engine::LayerColor::create({0, 0, 100, 255}));
    auto* glow = root->addChild(sprite("glow", solid(40, 40, {200, 0, 0, 255})));
    glow->setPosition(100, 100);
    glow->setBlendMode(engine::BlendMode::ADDITIVE);
    auto* plain = root->addChild(sprite("glow", solid(40, 40, {200, 0, 0, 255})));
    plain->setPosition(300, 100);

    const auto frame = draw();
    // The glow's red of 200 adds to the layer's blue of 100. The same picture drawn normally is
    // opaque and replaces the blue, and the third point shows the layer untouched.
    EXPECT_EQ(at(frame, 100, 100), (Color4B{200, 0, 100, 255}));
    EXPECT_EQ(at(frame, 300, 100), (Color4B{200, 0, 0, 255}));
    EXPECT_EQ(at(frame, 500, 100), (Color4B{0, 0, 100, 255}));
}

}  // namespace
