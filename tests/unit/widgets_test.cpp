/*
 * Checks what sprites, progress bars, labels, scenes and the texture cache report or draw, using
 * the files, logs, renderer and director of the shared fixture. Pictures are registered by name
 * and size before a node asks for them, and most expected values are arithmetic on those sizes.
 * Where drawing or a scene change matters, step() has to run before the result is read.
 */
#include "engine_fixture.h"

namespace enginetest {

// Sits outside the unnamed namespace but inside enginetest; describe() has to give the bare class
// name without that qualifier.
class Screen_Layer : public Layer {};

namespace {

using WidgetsTest = EngineTest;

TEST_F(WidgetsTest, SpritesTakeTheSizeOfTheirPictureAndAMissingOneLogsOnce) {
    files.addPicture("ball.png", 64, 32);
    files.addPicture("big.png", 200, 100);
    auto ball = Sprite::create("ball.png");
    EXPECT_EQ(ball->getContentSize(), (Size{64, 32}));
    ball->setTexture("big.png");
    EXPECT_EQ(ball->getContentSize(), (Size{200, 100}));
    auto part = Sprite::create("big.png", Rect{10, 20, 30, 40});
    EXPECT_EQ(part->getContentSize(), (Size{30, 40}));

    // Flipping mirrors the picture within its box, so the box taken before must still hold after.
    const Rect box = ball->getBoundingBox();
    ball->setFlippedX(true);
    EXPECT_EQ(ball->getBoundingBox(), box);

    // A missing picture still gives a sprite, of zero size, and asking for the same name again
    // must not add a second log line.
    auto missing = Sprite::create("nope.png");
    auto again = Sprite::create("nope.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), (Size{0, 0}));
    EXPECT_EQ(logs.lines.size(), 1u);
}

TEST_F(WidgetsTest, ASpriteDrawsOneQuadWithItsColourOpacityAndPictureArea) {
    drawEverything();
    files.addPicture("sheet.png", 100, 50);
    Layer* layer = runLayer();
    Sprite* s = layer->addChild(Sprite::create("sheet.png", Rect{50, 0, 50, 25}));
    // With the anchor at the corner, the position is the quad's bottom-left: 10,20 plus the 50 x
    // 25 area puts the opposite corner at 60,45.
    s->setAnchorPoint({0, 0});
    s->setPosition(10, 20);
    s->setOpacity(128);
    s->setColor({255, 0, 0});
    s->setFlippedX(true);
    step();
    ASSERT_EQ(renderer.quads.size(), 1u);
    const auto& q = renderer.quads[0];
    ASSERT_EQ(q.vertices.size(), 4u);
    EXPECT_EQ(q.indices, 6u);
    EXPECT_EQ(q.vertices[0].position, (Vec2{10, 20}));
    EXPECT_EQ(q.vertices[2].position, (Vec2{60, 45}));
    EXPECT_EQ(q.vertices[0].color, (Color4B{255, 0, 0, 128}));
    // Bottom-left shows the right edge of the area (mirrored) and its bottom row.
    EXPECT_FLOAT_EQ(q.vertices[0].uv.x, 1.0f);
    EXPECT_FLOAT_EQ(q.vertices[0].uv.y, 0.5f);
    // The area covers 50 to 100 of 100 texels across and 0 to 25 of 50 down, so u spans 0.5 to 1
    // and v 0 to 0.5; the flip swaps u alone.
    EXPECT_FLOAT_EQ(q.vertices[2].uv.x, 0.5f);
    EXPECT_FLOAT_EQ(q.vertices[2].uv.y, 0.0f);
}

TEST_F(WidgetsTest, ProgressBarShowsThePercentagePlacedByTheMidpoint) {
    files.addPicture("bar.png", 200, 20);
    auto bar = ProgressTimer::create(Sprite::create("bar.png"));
    bar->setType(ProgressTimer::Type::BAR);
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Rect shown;
    };
    // The rate picks the axes that shrink and the midpoint where the remainder sits: 50% of 200
    // leaves 100, and a midpoint of 0.5 puts half of the hidden 100 before it, at x 50. An axis
    // with rate 0 stays full, and 150% shows no more than 100%.
    const Case cases[] = {
        {{0, 0}, {1, 0}, 25, {0, 0, 50, 20}},      {{1, 0}, {1, 0}, 25, {150, 0, 50, 20}},
        {{0.5f, 0}, {1, 0}, 50, {50, 0, 100, 20}}, {{0, 0}, {0, 1}, 50, {0, 0, 200, 10}},
        {{0, 1}, {0, 1}, 50, {0, 10, 200, 10}},    {{0, 0}, {1, 1}, 0, {0, 0, 0, 0}},
        {{0, 0}, {1, 0}, 150, {0, 0, 200, 20}},
    };
    for (const Case& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        EXPECT_EQ(bar->shownRect(), c.shown) << c.midpoint.x << "," << c.midpoint.y << " "
                                             << c.rate.x << "," << c.rate.y << " " << c.percent;
    }
    // The bar keeps its picture's full size however little of it is shown.
    EXPECT_EQ(bar->getContentSize(), (Size{200, 20}));
}

TEST_F(WidgetsTest, LabelsMeasureThroughTheRasterizerAndAreEmptyWithoutOne) {
    auto plain = Label::createWithTTF("hello", "fonts/a.ttf", 20);
    EXPECT_EQ(plain->getContentSize(), (Size{0, 0}));

    struct Fonts : FontRasterizer {
        // Half the font size per character: "hello" at 20 is 0.5 * 20 * 5 = 50 wide and 20 high.
        Size measure(const FontRequest& f, const std::string& text) override {
            return {f.size * 0.5f * static_cast<float>(text.size()), f.size};
        }
        std::optional<Image> render(const FontRequest&, const std::string&,
                                    TextHAlignment) override {
            return std::nullopt;
        }
    } fonts;
    // The old director is destroyed first, and the new one is built once services hold the
    // rasterizer, so labels made from here on are measured.
    director.reset();
    services.fonts = &fonts;
    director = std::make_unique<Director>(services);
    auto label = Label::createWithSystemFont("hello", "Arial", 20);
    EXPECT_EQ(label->getContentSize(), (Size{50, 20}));
    label->setString("hi");
    EXPECT_EQ(label->getContentSize(), (Size{20, 20}));
    // A given box replaces the measured size, which would be 20 x 20 here.
    auto boxed = Label::createWithTTF("hi", "fonts/a.ttf", 20, {300, 80}, TextHAlignment::CENTER);
    EXPECT_EQ(boxed->getContentSize(), (Size{300, 80}));
}

TEST_F(WidgetsTest, ScenesDescribeThemselvesByTheirFirstLayersClass) {
    auto scene = Scene::create();
    scene->addChild(std::make_unique<Screen_Layer>());
    scene->addChild(Layer::createLayer());
    EXPECT_EQ(scene->describe(), "Screen_Layer");
}

TEST_F(WidgetsTest, TexturesNoNodeHoldsArePurgedAfterASceneChange) {
    files.addPicture("keep.png", 4, 4);
    files.addPicture("drop.png", 4, 4);
    Layer* layer = runLayer();
    layer->addChild(Sprite::create("drop.png"));
    // Its sprite holds keep.png before the change; drop.png is held by the layer being replaced.
    auto next = Scene::create();
    next->addChild(Sprite::create("keep.png"));
    EXPECT_EQ(director->getTextureCache().size(), 2u);
    director->replaceScene(std::move(next));
    step();
    EXPECT_EQ(director->getTextureCache().size(), 1u);
    // An unchanged read count shows the picture came from the cache, not from a second load.
    const int reads = files.reads;
    EXPECT_NE(director->getTextureCache().get("keep.png"), nullptr);
    EXPECT_EQ(files.reads, reads);
}

}  // namespace
}  // namespace enginetest
