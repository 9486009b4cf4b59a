// Cost of one director step (update and draw submission) for a scene shaped like the loading
// screen: a full-window background, 25 letter sprites, a label and a progress bar.
#include <benchmark/benchmark.h>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/widgets.h"
#include "sdl/factories.h"

namespace {

engine::Image filled(int width, int height, engine::Color4B colour) {
    engine::Image image{width, height, {}};
    image.rgba.reserve(size_t(width) * height * 4);
    for (int i = 0; i < width * height; ++i) {
        // Soft edges on the letters' alpha, as drawn pictures have.
        const uint8_t alpha = (i % width) < 4 ? 128 : colour.a;
        image.rgba.insert(image.rgba.end(), {colour.r, colour.g, colour.b, alpha});
    }
    return image;
}

std::unique_ptr<engine::Sprite> sprite(engine::TextureCache& cache, const std::string& name,
                                       int width, int height, engine::Color4B colour) {
    return engine::Sprite::createWithTexture(cache.adopt(name, filled(width, height, colour)));
}

std::unique_ptr<engine::Scene> loadingLikeScene(engine::TextureCache& cache) {
    auto scene = engine::Scene::create();
    auto* layer = scene->addChild(engine::Layer::createLayer());

    auto* background = layer->addChild(sprite(cache, "bg", 1024, 768, {120, 180, 230, 255}));
    background->setPosition(512, 384);

    auto* title = layer->addChild(engine::Layer::createLayer());
    for (int n = 0; n < 25; ++n) {
        auto* letter = title->addChild(
            sprite(cache, "letter" + std::to_string(n), 90, 110, {240, 90, 30, 255}));
        letter->setPosition(470.0f + float(n % 5) * 95, 180.0f + float(n / 5) * 100);
    }

    auto label = engine::Label::createWithSystemFont("Loading...", "Sans", 50);
    label->setTextColor({0, 0, 0, 255});
    layer->addChild(std::move(label), 20)->setPosition(526, 138);

    layer->addChild(sprite(cache, "back", 600, 40, {60, 60, 60, 255}), 2)->setPosition(512, 224);
    auto* bar = layer->addChild(
        engine::ProgressTimer::create(sprite(cache, "bar", 590, 30, {80, 220, 80, 255})), 3);
    bar->setPosition(512, 224);
    bar->setType(engine::ProgressTimer::Type::BAR);
    bar->setMidpoint({0, 1});
    bar->setBarChangeRate({1, 0});
    bar->runAction(engine::repeatForever(engine::progressFromTo(7.0, 0, 100)));
    return scene;
}

struct Bench {
    std::unique_ptr<engine::ImageCodec> images = sdl::makeImageCodec();
    std::unique_ptr<engine::FontRasterizer> fonts = sdl::makeFontRasterizer(nullptr);
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::Director> director;

    explicit Bench(std::unique_ptr<engine::Renderer> r) : renderer(std::move(r)) {
        engine::Services services;
        services.images = images.get();
        services.fonts = fonts.get();
        services.renderer = renderer.get();
        director = std::make_unique<engine::Director>(services);
        director->runWithScene(loadingLikeScene(director->getTextureCache()));
        director->step();  // the scene starts; pictures upload once
    }
};

void run(benchmark::State& state, std::unique_ptr<engine::Renderer> renderer) {
    Bench bench(std::move(renderer));
    const uint64_t callsBefore = bench.renderer->drawCalls();
    for (auto _ : state)
        bench.director->step();
    state.counters["drawCalls/step"] =
        double(bench.renderer->drawCalls() - callsBefore) / double(state.iterations());
}

void stepWithNullRenderer(benchmark::State& state) {
    run(state, sdl::makeNullRenderer());
}
void stepWithSoftwareRenderer(benchmark::State& state) {
    run(state, sdl::makeSoftwareRenderer(nullptr, 1024, 768));
}

BENCHMARK(stepWithNullRenderer)->Unit(benchmark::kMicrosecond);
BENCHMARK(stepWithSoftwareRenderer)->Unit(benchmark::kMillisecond);

}  // namespace
