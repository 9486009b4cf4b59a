// The software renderer fed triangles directly, as the engine's nodes would.
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "engine/texture_cache.h"
#include "memory_files.h"
#include "sdl/factories.h"

namespace {

using engine::BlendMode;
using engine::Color4B;

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// Four corners in the order top-left, top-right, bottom-left, bottom-right. The two triangles
// share the diagonal from top-right to bottom-left, and tests that set vertices by hand keep to
// this order.
struct Quad {
    std::array<engine::Vertex, 4> vertices;
    std::array<uint16_t, 6> indices{0, 1, 2, 2, 1, 3};
};

// An axis-aligned rectangle in design units; u0/u1 pick the picture's columns (swap to mirror).
Quad quad(float x, float y, float w, float h, Color4B color, float u0 = 0, float u1 = 1) {
    Quad q;
    // Design y goes up while picture rows go down, so the top corners, at y + h, take v = 0, the
    // picture's first row.
    q.vertices = {{
        {{x, y + h}, {u0, 0}, color},
        {{x + w, y + h}, {u1, 0}, color},
        {{x, y}, {u0, 1}, color},
        {{x + w, y}, {u1, 1}, color},
    }};
    return q;
}

// A null texture draws the plain vertex colours.
void draw(engine::Renderer& r, const engine::Texture* t, const Quad& q,
          BlendMode blend = BlendMode::ALPHA) {
    r.drawTriangles(t, q.vertices, q.indices, blend);
}

// A 2 x 1 picture: red on the left, blue on the right.
std::shared_ptr<engine::Texture> redBlue(engine::TextureCache& cache) {
    engine::Image image{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    return cache.adopt("red_blue", std::move(image));
}

// Gives each test a renderer that takes its pictures through a cache over memory files. The order
// of the members matters: the cache holds pointers to the files and the codec, and the renderer
// one to the cache, so each is built after what it uses and destroyed before it.
class SoftwareRenderer : public ::testing::Test {
  protected:
    sdltest::MemoryFiles files;
    std::unique_ptr<engine::ImageCodec> codec = sdl::makeImageCodec();
    engine::TextureCache cache{&files, codec.get()};
    std::unique_ptr<engine::Renderer> renderer = sdl::makeSoftwareRenderer(&cache, 1024, 768);

    engine::Image frame(const std::function<void(engine::Renderer&)>& scene,
                        Color4B clear = kBlack) {
        // Drawing has to happen between beginFrame and endFrame, and the pixels are read after the
        // frame has ended.
        renderer->beginFrame(clear);
        scene(*renderer);
        renderer->endFrame();
        return renderer->readPixels();
    }
};

TEST_F(SoftwareRenderer, DesignUnitsMapToPixelsWithYUp) {
    ASSERT_NE(renderer, nullptr);
    const auto image = frame([](engine::Renderer& r) {
        draw(r, nullptr, quad(0, 0, 100, 50, {255, 0, 0, 255}));  // bottom-left corner
    });
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 768);
    // Row 743 is design y 25, inside the rectangle. Row 25 has the same distance from the top and
    // must stay black, which it wouldn't if y were not turned over.
    EXPECT_EQ(image.pixel(50, 768 - 25), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(image.pixel(50, 25), kBlack);
    EXPECT_EQ(image.pixel(150, 768 - 25), kBlack);
}

TEST_F(SoftwareRenderer, DesignAreaStretchesOverTheTarget) {
    // This target is half as wide as the design area and a quarter as high, so each axis needs a
    // scale of its own. The quad from (512, 384) to the top right corner lands on columns 256 to
    // 511 and rows 0 to 95, with (384, 48) at its centre.
    renderer = sdl::makeSoftwareRenderer(&cache, 512, 192);
    const auto image = frame([](engine::Renderer& r) {
        draw(r, nullptr, quad(512, 384, 512, 384, {0, 255, 0, 255}));  // top-right quarter
    });
    ASSERT_EQ(image.width, 512);
    ASSERT_EQ(image.height, 192);
    EXPECT_EQ(image.pixel(384, 48), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(image.pixel(128, 48), kBlack);
    EXPECT_EQ(image.pixel(384, 144), kBlack);
}

TEST_F(SoftwareRenderer, TexturesAreSampledBySwappedUvToMirror) {
    const auto texture = redBlue(cache);
    const auto image = frame([&](engine::Renderer& r) {
        draw(r, texture.get(), quad(0, 0, 200, 100, kWhite));
        draw(r, texture.get(), quad(300, 0, 200, 100, kWhite, 1, 0));
    });
    // Two texels over 200 units put their centres at 50 and 150, where the colours are pure even
    // if the picture is smoothed. Row 718 is design y 50, halfway up the quads.
    EXPECT_EQ(image.pixel(50, 718), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(image.pixel(150, 718), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(image.pixel(350, 718), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(image.pixel(450, 718), (Color4B{255, 0, 0, 255}));
}

TEST_F(SoftwareRenderer, RotatedTrianglesCoverTheirArea) {
    const auto texture = redBlue(cache);
    // A diamond around (512, 384): corners on the axes, 100 units out.
    const std::array<engine::Vertex, 4> diamond{{
        {{512, 484}, {0, 0}, kWhite},
        {{612, 384}, {1, 0}, kWhite},
        {{412, 384}, {0, 1}, kWhite},
        {{512, 284}, {1, 1}, kWhite},
    }};
    const std::array<uint16_t, 6> indices{0, 1, 2, 2, 1, 3};
    const auto image = frame([&](engine::Renderer& r) {
        r.drawTriangles(texture.get(), diamond, indices, BlendMode::ALPHA);
    });
    // The centre is where all the picture's corners meet, so its exact colour depends on the
    // sampling; that something was drawn there is enough.
    EXPECT_NE(image.pixel(512, 384), kBlack);
    // The point is 90 to the left and 90 up from the centre. That adds up to 180 where the diamond
    // reaches 100, yet it is inside the diamond's bounding box, so a fill of the whole box would
    // fail here.
    EXPECT_EQ(image.pixel(412 + 10, 384 - 90), kBlack);  // outside, near the bounding corner
}

// A quarter turn keeps an axis-aligned box but turns the picture's axes: it must not be
// squashed into the box as a plain copy.
TEST_F(SoftwareRenderer, QuarterTurnedPicturesTurnTheirPixels) {
    constexpr Color4B red{255, 0, 0, 255};
    constexpr Color4B blue{0, 0, 255, 255};
    constexpr Color4B green{0, 255, 0, 255};
    // Red, blue on top; green, white below.
    engine::Image image{2, 2, {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 255, 255, 255}};
    const auto picture = cache.adopt("four", std::move(image));
    struct Case {
        const char* turn;
        std::array<engine::Vec2, 4> uv;  // top-left, top-right, bottom-left, bottom-right
        std::array<Color4B, 4> seen;     // the same corners on screen
    };
    // In the clockwise case the top-left corner takes uv (0, 1), the picture's bottom left, which
    // is green. The top-right corner takes (0, 0), which is red.
    const Case cases[] = {
        {"clockwise", {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}}, {green, red, kWhite, blue}},
        {"anticlockwise", {{{1, 0}, {1, 1}, {0, 0}, {0, 1}}}, {blue, kWhite, red, green}},
    };
    for (const auto& c : cases) {
        Quad q;
        q.vertices = {{
            {{100, 300}, c.uv[0], kWhite},
            {{200, 300}, c.uv[1], kWhite},
            {{100, 200}, c.uv[2], kWhite},
            {{200, 200}, c.uv[3], kWhite},
        }};
        const auto shown = frame([&](engine::Renderer& r) { draw(r, picture.get(), q); });
        // The box is 100 pixels wide with 50 to each texel, so 10 in from a corner is well inside
        // that corner's colour.
        EXPECT_EQ(shown.pixel(110, 768 - 290), c.seen[0]) << c.turn;
        EXPECT_EQ(shown.pixel(190, 768 - 290), c.seen[1]) << c.turn;
        EXPECT_EQ(shown.pixel(110, 768 - 210), c.seen[2]) << c.turn;
        EXPECT_EQ(shown.pixel(190, 768 - 210), c.seen[3]) << c.turn;
    }
}

TEST_F(SoftwareRenderer, VertexAlphaBlendsOverTheFrame) {
    const auto image = frame([](engine::Renderer& r) {
        draw(r, nullptr, quad(0, 0, 100, 100, {255, 255, 255, 128}));
    });
    // White at alpha 128 over black gives 255 * 128 / 255 = 128 in each channel, give or take the
    // rounding.
    const Color4B p = image.pixel(50, 718);
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_NEAR(p.g, 128, 2);
    EXPECT_NEAR(p.b, 128, 2);
}

TEST_F(SoftwareRenderer, VertexColourTintsTheTexture) {
    const auto texture = redBlue(cache);
    const auto image = frame([&](engine::Renderer& r) {
        draw(r, texture.get(), quad(0, 0, 200, 100, {128, 255, 255, 255}));
    });
    // The red half has its red scaled by 128 / 255. The blue half has no red to lose, and its blue
    // is multiplied by full 255, so it must come out exact.
    EXPECT_NEAR(image.pixel(50, 718).r, 128, 2);
    EXPECT_EQ(image.pixel(150, 718).b, 255);
}

TEST_F(SoftwareRenderer, AdditiveBlendingAddsColours) {
    const auto image = frame(
        [](engine::Renderer& r) {
            // The quads overlap from x 50 to 100, and the clear colour is not black, so the sums
            // show all three parts: red is 10 + 100 = 110 under one quad and 10 + 100 + 100 = 210
            // under both. No channel passes 255, so clamping plays no part.
            draw(r, nullptr, quad(0, 0, 100, 100, {100, 20, 0, 255}), BlendMode::ADDITIVE);
            draw(r, nullptr, quad(50, 0, 100, 100, {100, 0, 30, 255}), BlendMode::ADDITIVE);
        },
        {10, 10, 10, 255});
    EXPECT_EQ(image.pixel(25, 718), (Color4B{110, 30, 10, 255}));
    EXPECT_EQ(image.pixel(75, 718), (Color4B{210, 30, 40, 255}));
    EXPECT_EQ(image.pixel(125, 718), (Color4B{110, 10, 40, 255}));
}

// Rectangles are copies on this renderer, so single triangles show the batching.
TEST_F(SoftwareRenderer, ConsecutiveTrianglesShareOneDrawCall) {
    const auto texture = redBlue(cache);
    const std::array<uint16_t, 3> one{0, 1, 2};
    const auto triangle = [&](engine::Renderer& r, const engine::Texture* t, float x,
                              BlendMode blend = BlendMode::ALPHA) {
        const std::array<engine::Vertex, 3> v{
            {{{x, 0}, {0, 1}, kWhite}, {{x + 10, 0}, {1, 1}, kWhite}, {{x, 10}, {0, 0}, kWhite}}};
        r.drawTriangles(t, v, one, blend);
    };
    // Five triangles with the same texture and blend mode, sent in separate calls, go out as one
    // draw.
    frame([&](engine::Renderer& r) {
        for (int i = 0; i < 5; ++i)
            triangle(r, texture.get(), i * 10.0f);
    });
    EXPECT_EQ(renderer->drawCalls(), 1u);

    // Each of these five breaks the batch: the blend mode changes, then the texture goes, then it
    // comes back, and the last is a rectangle, which is copied rather than joined to the triangle
    // before it.
    frame([&](engine::Renderer& r) {
        triangle(r, texture.get(), 0);
        triangle(r, texture.get(), 10, BlendMode::ADDITIVE);
        triangle(r, nullptr, 20);
        triangle(r, texture.get(), 30);
        draw(r, texture.get(), quad(40, 0, 10, 10, kWhite));
    });
    // The count runs on over frames, so the first frame's single draw is still in it.
    EXPECT_EQ(renderer->drawCalls(), 1u + 5u);
}

// SDL's triangle fill samples about a texel short, so a wide picture keeps this exact.
TEST_F(SoftwareRenderer, SkewedQuadsStillDraw) {
    engine::Image wide{64, 1, {}};
    for (int x = 0; x < 64; ++x) {
        const bool red = x < 32;
        wide.rgba.insert(wide.rgba.end(), {uint8_t(red ? 255 : 0), 0, uint8_t(red ? 0 : 255), 255});
    }
    const auto texture = cache.adopt("wide", std::move(wide));
    Quad q = quad(100, 100, 200, 100, kWhite);
    // The bottom edge still runs from x 100 to 300, and the top edge now runs from 140 to 340.
    q.vertices[0].position.x += 40;  // a parallelogram: top edge shifted right
    q.vertices[1].position.x += 40;
    const auto image = frame([&](engine::Renderer& r) { draw(r, texture.get(), q); });
    // At half height the left edge is at x 120, so x 150 is 15 percent of the way across, in the
    // red half.
    EXPECT_EQ(image.pixel(150, 768 - 150), (Color4B{255, 0, 0, 255}));
    // At y 195 the left edge has moved to x 138, so x 105 is outside the shape though inside its
    // bounding box. On the same row the right edge is at 338, which leaves x 335 just inside the
    // blue end.
    EXPECT_EQ(image.pixel(105, 768 - 195), kBlack);
    EXPECT_EQ(image.pixel(335, 768 - 195), (Color4B{0, 0, 255, 255}));
}

TEST_F(SoftwareRenderer, PicturesWithoutPixelsDrawNothing) {
    // Three bytes that are no picture, beside a name that has no file at all: one fails in
    // decoding and the other in reading. Both textures do have a size, so it is the missing pixels
    // that stop the draw.
    files.put("broken.png", {1, 2, 3});
    engine::Texture broken("broken.png", {10, 10});
    engine::Texture missing("missing.png", {10, 10});
    const auto image = frame([&](engine::Renderer& r) {
        draw(r, &broken, quad(0, 0, 100, 100, kWhite));
        draw(r, &missing, quad(0, 0, 100, 100, kWhite));
    });
    EXPECT_EQ(image.pixel(50, 718), kBlack);
}

TEST_F(SoftwareRenderer, PicturesDecodeOnFirstDraw) {
    const engine::Image red{1, 1, {255, 0, 0, 255}};
    files.put("red.png", *codec->encodePng(red));
    // The texture is made with a name and a size and no pixels, so the red on screen has to come
    // from the file, read during the draw.
    engine::Texture lazy("red.png", {1, 1});
    const auto image =
        frame([&](engine::Renderer& r) { draw(r, &lazy, quad(0, 0, 100, 100, kWhite)); });
    EXPECT_EQ(image.pixel(50, 718), (Color4B{255, 0, 0, 255}));
}

// Once uploaded, a file picture's engine pixels go (its texture holds them); another renderer
// decodes the file again. Pictures made in memory keep theirs.
TEST_F(SoftwareRenderer, AFilePictureLetsItsPixelsGoOnceUploaded) {
    const engine::Image red{1, 1, {255, 0, 0, 255}};
    const engine::Image blue{1, 1, {0, 0, 255, 255}};
    files.put("pic.png", *codec->encodePng(red));
    const auto picture = cache.get("pic.png");
    const auto made = redBlue(cache);
    const auto scene = [&](engine::Renderer& r) {
        draw(r, picture.get(), quad(0, 0, 100, 100, kWhite));
        draw(r, made.get(), quad(200, 0, 100, 100, kWhite));
    };
    // This frame uploads both pictures. The checks after it tell apart the one from a file, which
    // can be read again, and the one made in memory, which has no other source.
    frame(scene);
    EXPECT_EQ(picture->pixels, nullptr);
    EXPECT_NE(made->pixels, nullptr);

    files.put("pic.png", *codec->encodePng(blue));  // shows only where the file is read again
    // The old renderer still shows red from the texture it holds, although the file is blue by
    // now.
    EXPECT_EQ(frame(scene).pixel(50, 718), (Color4B{255, 0, 0, 255}));
    // The new renderer has no texture for this picture and the engine's pixels are gone, so it has
    // to go back to the file and finds blue.
    renderer = sdl::makeSoftwareRenderer(&cache, 1024, 768);
    EXPECT_EQ(frame(scene).pixel(50, 718), (Color4B{0, 0, 255, 255}));
}

// A picture with a transparent border, stored whole and stored trimmed, draws the same wherever
// it lands: on whole pixels, between them, scaled, mirrored, half off the frame.
TEST_F(SoftwareRenderer, ATrimmedPictureDrawsAsItsWholeSelf) {
    // All zero bytes make the 8 x 6 picture fully transparent. The loop fills columns 4 to 6 of
    // rows 2 and 3 and puts the same texels, in the same order, into the 3 x 2 picture.
    engine::Image whole{8, 6, std::vector<uint8_t>(8 * 6 * 4, 0)};
    engine::Image stored{3, 2, {}};
    for (int y = 2; y < 4; ++y) {
        for (int x = 4; x < 7; ++x) {
            // Alpha runs from 180 to 220 here, so the block is translucent and a texel blended
            // twice or with the wrong neighbour would change the frame.
            const uint8_t px[4] = {uint8_t(40 * x), uint8_t(60 * y), 90, uint8_t(100 + 20 * x)};
            std::copy(px, px + 4, whole.rgba.begin() + (y * 8 + x) * 4);
            stored.rgba.insert(stored.rgba.end(), px, px + 4);
        }
    }
    const auto plain = cache.adopt("plain", whole);
    const auto trimmed = std::make_shared<engine::Texture>("trimmed", engine::Size{8, 6});
    // The stored block begins at column 4, row 2 and is 3 x 2, in step with the loop above; the
    // texture's own size stays 8 x 6. Drawn at 80 x 60, the block must cover x 40 to 70 of the
    // quad.
    trimmed->setTrim({4, 2, 3, 2}, false);
    trimmed->pixels = std::make_shared<const engine::Image>(stored);
    // The second quad ends at x -12 and so lies wholly off the frame. The one at (1020, -3)
    // crosses the right and bottom edges.
    const Quad quads[] = {quad(100, 100, 80, 60, kWhite),
                          quad(-20, 700, 8, 6, kWhite),
                          quad(300.5f, 200.25f, 8, 6, kWhite),
                          quad(400, 300, 8, 6, kWhite, 1, 0),
                          quad(500, 100, 8, 6, {255, 128, 0, 180}),
                          quad(1020, -3, 8, 6, kWhite),
                          quad(600, 400, 8, 6, kWhite),
                          quad(-2.5f, 400, 8, 6, kWhite)};
    for (const Quad& q : quads) {
        const auto with = [&](const engine::Texture* t) {
            // Against a coloured background a transparent border that isn't drawn cleanly shows
            // up, as it might not on black.
            return frame([&](engine::Renderer& r) { draw(r, t, q); }, {30, 60, 90, 255});
        };
        // Whole frames are compared byte for byte, so a block off by a single pixel, or one stray
        // texel outside the quad, fails.
        EXPECT_EQ(with(trimmed.get()).rgba, with(plain.get()).rgba);
    }
}

// A picture dropped on another thread leaves its texture to the renderer's next frame.
TEST_F(SoftwareRenderer, APictureMayGoOnAnotherThread) {
    auto picture = std::make_shared<engine::Texture>("red", engine::Size{1, 1});
    picture->pixels = std::make_shared<const engine::Image>(engine::Image{1, 1, {255, 0, 0, 255}});
    const auto scene = [&](engine::Renderer& r) {
        // The scene holds `picture` by reference, and moving from a shared pointer leaves it null,
        // so the second frame draws nothing.
        if (picture != nullptr)
            draw(r, picture.get(), quad(0, 0, 100, 100, kWhite));
    };
    EXPECT_EQ(frame(scene).pixel(50, 718), (Color4B{255, 0, 0, 255}));
    // The last reference is dropped on the other thread. Joining at once means the picture is gone
    // before the next frame begins.
    std::thread([gone = std::move(picture)]() mutable { gone.reset(); }).join();
    EXPECT_EQ(frame(scene).pixel(50, 718), kBlack);
}

TEST_F(SoftwareRenderer, ATextureOutlivesItsRenderer) {
    const auto texture = redBlue(cache);
    frame([&](engine::Renderer& r) { draw(r, texture.get(), quad(0, 0, 10, 10, kWhite)); });
    // Resetting first destroys the old renderer before the new one exists; a plain assignment
    // would create the new one while the old was still alive.
    renderer.reset();
    renderer = sdl::makeSoftwareRenderer(&cache, 64, 48);
    const auto image =
        frame([&](engine::Renderer& r) { draw(r, texture.get(), quad(0, 0, 1024, 768, kWhite)); });
    // The design area shrinks by 16 to 64 x 48, and the picture fills it: column 10 is in the left
    // half, which is red.
    EXPECT_EQ(image.pixel(10, 10), (Color4B{255, 0, 0, 255}));
}

// A recycled frame's buffer is only a place to read into: none of its old pixels or size stay.
TEST_F(SoftwareRenderer, AFrameReadIntoARecycledBufferIsTheFrame) {
    const auto scene = [](engine::Renderer& r) {
        draw(r, nullptr, quad(0, 0, 100, 50, {255, 0, 0, 255}));
    };
    const engine::Image fresh = frame(scene);
    // One spare has the frame's size and is full of 77s, so leftover pixels would show. The other
    // holds 24 bytes for 3 x 2, so a buffer that isn't resized would show too.
    for (const engine::Image& spare :
         {engine::Image{1024, 768, std::vector<uint8_t>(1024 * 768 * 4, 77)},
          engine::Image{3, 2, std::vector<uint8_t>(24, 77)}}) {
        renderer->recycle(spare);
        const engine::Image reread = frame(scene);
        EXPECT_EQ(reread.width, 1024);
        EXPECT_EQ(reread.height, 768);
        EXPECT_EQ(reread.rgba, fresh.rgba);
    }
}

TEST_F(SoftwareRenderer, IndicesOutsideTheVerticesAreDropped) {
    const Quad q = quad(0, 0, 100, 100, kWhite);
    // The vertices are numbered 0 to 3, so the 9 points past the end, and following it would take
    // a position and a colour from outside the array.
    const std::array<uint16_t, 6> bad{0, 1, 2, 2, 1, 9};
    const auto image = frame(
        [&](engine::Renderer& r) { r.drawTriangles(nullptr, q.vertices, bad, BlendMode::ALPHA); });
    EXPECT_EQ(image.pixel(50, 718), kBlack);
}

// The null renderer counts every call by itself: two identical draws are 2, where the software
// renderer can join triangles of one texture and blend mode. wantsPixels() is false, and reading a
// finished frame gives an empty image.
TEST(NullRenderer, CountsDrawsAndKeepsNoPixels) {
    const auto renderer = sdl::makeNullRenderer();
    EXPECT_FALSE(renderer->wantsPixels());
    renderer->beginFrame(kBlack);
    const Quad q = quad(0, 0, 10, 10, kWhite);
    renderer->drawTriangles(nullptr, q.vertices, q.indices, BlendMode::ALPHA);
    renderer->drawTriangles(nullptr, q.vertices, q.indices, BlendMode::ALPHA);
    renderer->endFrame();
    EXPECT_EQ(renderer->drawCalls(), 2u);
    EXPECT_TRUE(renderer->readPixels().empty());
}

}  // namespace
