// Cost of one director step (update and draw submission) on the game's first loading screen,
// with the null renderer (every headless step) and with the software renderer (a captured
// frame).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameState.h"
#include "desktop/file_system.h"
#include "engine/director.h"
#include "screens/loading_add.h"
#include "sdl/factories.h"

namespace {

// The first loading screen replaces itself after 7 s; a fresh one is made before that.
constexpr uint64_t kStepsPerScreen = 400;

struct LoadingScreen {
    std::string dataDir = (std::filesystem::temp_directory_path() / "quenbrook-bench").string();
    desktop::DesktopFileSystem files{QB_BENCH_ASSET_DIR, dataDir};
    std::unique_ptr<engine::ImageCodec> images = sdl::makeImageCodec();
    std::unique_ptr<engine::FontRasterizer> fonts = sdl::makeFontRasterizer(&files);
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::Director> director;

    explicit LoadingScreen(std::unique_ptr<engine::Renderer> r) : renderer(std::move(r)) {
        engine::Services services;
        services.files = &files;
        services.images = images.get();
        services.fonts = fonts.get();
        services.renderer = renderer.get();
        director = std::make_unique<engine::Director>(services);
        auto view = engine::GLView::create("Quenbrook");
        view->setDesignResolutionSize(engine::kDesignWidth, engine::kDesignHeight,
                                      engine::ResolutionPolicy::EXACT_FIT);
        director->setOpenGLView(std::move(view));
        heightY = engine::kDesignHeight;
        restart();
    }

    void restart() {
        isFirstTimeLoad = false;
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(loading_add::createScene());
        } else {
            director->replaceScene(loading_add::createScene());
        }
        director->step();  // the screen starts; its pictures decode and upload
    }
};

void run(benchmark::State& state, std::unique_ptr<engine::Renderer> renderer) {
    LoadingScreen screen(std::move(renderer));
    uint64_t steps = 0;
    uint64_t calls = 0;
    for (auto _ : state) {
        if (++steps % kStepsPerScreen == 0) {
            state.PauseTiming();
            screen.restart();
            state.ResumeTiming();
        }
        const uint64_t before = screen.renderer->drawCalls();
        screen.director->step();
        calls += screen.renderer->drawCalls() - before;
    }
    state.counters["drawCalls/step"] = double(calls) / double(state.iterations());
}

void loadingScreenStepNullRenderer(benchmark::State& state) {
    run(state, sdl::makeNullRenderer());
}
void loadingScreenStepSoftwareRenderer(benchmark::State& state) {
    run(state, sdl::makeSoftwareRenderer(nullptr, 1024, 768));
}

BENCHMARK(loadingScreenStepNullRenderer)->Unit(benchmark::kMicrosecond);
BENCHMARK(loadingScreenStepSoftwareRenderer)->Unit(benchmark::kMillisecond);

}  // namespace
