// One step (update and draw submission) at the busiest moment of every scene: with the null
// renderer, as a headless step draws for --stats, and with the software renderer, as a captured
// frame draws. Each reports the moment's fill (screens of pixels covered) and draws (submissions).
//
// A scene is one row of `moments()`: how it starts, the input that leads to the moment, when
// the moment begins and how long it lasts. Run `build/bench/qb_bench`; add
// `--benchmark_filter=board` for one row.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/scheduler.h"
#include "headless/headless_platform.h"
#include "levels/Level_3.h"
#include "levels/Level_4.h"
#include "levels/Level_5.h"
#include "levels/Levels.h"
#include "root/GameApp.h"
#include "runjump/Run_And_Jump.h"
#include "sdl/factories.h"
#include "services/input_script.h"
#include "services/script_player.h"

namespace {

using headless::HeadlessPlatform;

struct Moment {
    std::string name;
    // Starts the game (or one scene of it) on a fresh platform.
    std::function<void(HeadlessPlatform&)> start;
    // Input from the start, as --input takes it.
    std::string script;
    // Game seconds from the start (from the end of `start`, when that steps) when the moment
    // begins, and the steps it lasts.
    double at;
    int lasts;
    // Called before each step of the moment (a finger that keeps dragging).
    std::function<void(HeadlessPlatform&, int step)> during = {};
};

void launchGame(HeadlessPlatform& platform) {
    GameApp* app = gameNativeInit();
    platform.attach(app);
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
}

template <class SceneFactory>
std::function<void(HeadlessPlatform&)> showScene(SceneFactory factory) {
    return [factory](HeadlessPlatform& platform) {
        heightY = engine::kDesignHeight;
        platform.director().runWithScene(factory());
    };
}

// A level as a finger plays it from launch (the moves of its end-to-end test), from
// bench/levelN_playthrough.txt: the events before game second `until`.
std::string playthrough(int level, double until = 1e9) {
    std::ifstream in(std::string(QB_BENCH_DIR) + "/level" + std::to_string(level) +
                     "_playthrough.txt");
    std::string script;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || std::stod(line) < until)
            script += line + "\n";
    }
    return script;
}

// Round and round near the first wire's start: the trail follows, the wire never connects.
void keepDraggingTheTrail(HeadlessPlatform& platform, int step) {
    const float angle = static_cast<float>(step) * 0.15f;
    const engine::Vec2 at{260.0f + 40.0f * std::cos(angle), 560.0f + 30.0f * std::sin(angle)};
    platform.touchMove(platform.designToView(at));
}

// A tray level shown alone with every tool placed on its outline as soon as it is armed,
// the way the levels' tests place them (reading where they are). The moment counts from there.
template <class L>
void placeEveryTool(HeadlessPlatform& platform) {
    heightY = engine::kDesignHeight;
    platform.director().runWithScene(L::createScene());
    platform.step();
    auto* level = dynamic_cast<L*>(platform.director().getRunningScene()->getChildren()[0].get());
    const auto onScreen = [&](engine::Vec2 p) {
        return platform.designToView(level->convertToWorldSpace(p));
    };
    const auto touch = [&](void (HeadlessPlatform::*what)(engine::Vec2, int), engine::Vec2 p) {
        (platform.*what)(onScreen(p), 0);
        platform.step();
    };
    platform.step(static_cast<int>(4.85 * 60));
    touch(&HeadlessPlatform::touchDown, {512, 384});  // the item popup
    touch(&HeadlessPlatform::touchUp, {512, 384});
    for (int k = level->step, guard = 0; k >= 1 && guard < 20; k = level->step, ++guard) {
        for (int wait = 0;
             wait < 180 && level->tray->trayTools[k]->getOpacity() != LevelScaffold::kArmed;
             ++wait) {
            platform.step();
        }
        const engine::Vec2 to = level->tray->toolShadows[k]->getPosition();
        touch(&HeadlessPlatform::touchDown, level->tray->trayTools[k]->getPosition());
        touch(&HeadlessPlatform::touchMove, to);
        touch(&HeadlessPlatform::touchUp, to);
    }
}

// Round and round Level 4's crank: the pulleys turn, the belt runs, the bulb brightens.
void turnTheCrank(HeadlessPlatform& platform, int step) {
    const engine::Vec2 pivot{737, 398};
    const engine::Vec2 knob{831, 350};
    const double r = std::hypot(knob.x - pivot.x, knob.y - pivot.y);
    const double a = std::atan2(knob.x - pivot.x, knob.y - pivot.y) + step * 2.0 * M_PI / 180.0;
    const engine::Vec2 at{static_cast<float>(pivot.x + r * std::sin(a)),
                          static_cast<float>(pivot.y + r * std::cos(a))};
    if (step == 0)
        platform.touchDown(platform.designToView(at));
    else
        platform.touchMove(platform.designToView(at));
}

// A tap in the sky now and then: the car jumps.
void jumpNowAndThen(HeadlessPlatform& platform, int step) {
    const engine::Vec2 sky = platform.designToView({512, 600});
    if (step % 90 == 0)
        platform.touchDown(sky);
    if (step % 90 == 1)
        platform.touchUp(sky);
}

const std::vector<Moment>& moments() {
    static const std::vector<Moment> all{
        {"loading", launchGame, "", 1.0, 300},
        {"title", launchGame, "", 8.0, 100000},
        {"level_list", launchGame, "9.116667 tap 275 181\n", 12.0, 100000},
        {"level1_room", launchGame, playthrough(1, 15.5), 15.5, 120},
        // The finger down on the first wire's start, then round and round.
        {"level1_board_with_trail", launchGame, playthrough(1, 22.32), 22.35, 100000,
         keepDraggingTheTrail},
        {"level1_lit_room_with_stars", launchGame, playthrough(1), 30.05, 28},
        {"level1_popup_with_stars", launchGame, playthrough(1), 30.6, 90},
        // The scissors along the cut line over the car being built.
        {"level2_bottle_mid_cut", launchGame, playthrough(2), 28.5, 100},
        // The board closed: it shrinks away and the car's fans turn, until the fade to the run.
        {"level2_circuit_closed_fans_turning", launchGame, playthrough(2), 43.0, 160},
        {"run_and_jump", showScene(Run_And_Jump::createScene), "", 6.0, 1200, jumpNowAndThen},
        // Every tool on the table, the switch waiting (its finale is the next row).
        {"level3_all_tools_placed", placeEveryTool<Level_3>, "", 1.0, 300},
        // The beam through the disc, the rainbow on the screen and the stars, until the popup.
        {"level3_finale_beam_rainbow_stars", launchGame, playthrough(3), 28.05, 48},
        {"level4_crank_turning", placeEveryTool<Level_4>, "", 2.2, 600, turnTheCrank},
        // Bubbles rise, the stars fall 6 s after the last tool and the popup comes 3 s later.
        {"level5_popup_with_bubbles_and_stars", placeEveryTool<Level_5>, "", 9.3, 120},
    };
    return all;
}

// The game brought to a moment, again whenever the moment has passed.
class MomentRun {
  public:
    MomentRun(const Moment& moment, bool software) : moment_(moment), software_(software) {
        restart();
    }
    ~MomentRun() { stop(); }

    // One step of the moment; false when it has passed (restart() brings it back).
    bool step() {
        if (left_ <= 0)
            return false;
        if (moment_.during)
            moment_.during(*platform_, moment_.lasts - left_);
        player_->injectDue();
        platform_->step();
        --left_;
        return true;
    }

    void restart() {
        stop();
        resetGameState();
        platform_ = std::make_unique<HeadlessPlatform>();
        // The time scale outlives a director's scenes; a jump may have left it slow.
        platform_->director().getScheduler().setTimeScale(1.0f);
        moment_.start(*platform_);
        auto script = services::parseInputScript(moment_.script);
        player_ = std::make_unique<services::ScriptPlayer>(
            std::move(std::get<services::InputScript>(script)), *platform_);
        const auto due = platform_->ticks() + services::ScriptPlayer::dueTick(moment_.at);
        while (platform_->ticks() < due) {
            player_->injectDue();
            platform_->step();
        }
        left_ = moment_.lasts;
        if (software_) {
            renderer_ =
                sdl::makeSoftwareRenderer(&platform_->director().getTextureCache(), 1024, 768);
            platform_->drawStepsWith(renderer_.get());
            step();  // pictures decode and upload
        }
    }

    const engine::FrameFigures& figures() const { return platform_->director().getFrameFigures(); }

  private:
    void stop() {
        if (platform_ == nullptr)
            return;
        platform_->drawStepsWith(nullptr);
        renderer_.reset();
        platform_->attach(nullptr);
        gameNativeShutdown();
        platform_.reset();
        resetGameState();
    }

    const Moment& moment_;
    bool software_;
    std::unique_ptr<HeadlessPlatform> platform_;
    std::unique_ptr<services::ScriptPlayer> player_;
    std::unique_ptr<engine::Renderer> renderer_;
    int left_ = 0;
};

void stepAt(benchmark::State& state, const Moment& moment, bool software) {
    MomentRun run(moment, software);
    double fill = 0.0;
    double draws = 0.0;
    for (auto _ : state) {
        if (!run.step()) {
            state.PauseTiming();
            run.restart();
            state.ResumeTiming();
            run.step();
        }
        fill += run.figures().fill;
        draws += run.figures().draws;
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["fill"] = fill / steps;
    state.counters["draws"] = draws / steps;
}

const bool registered = [] {
    for (const Moment& moment : moments()) {
        benchmark::RegisterBenchmark((moment.name + "/null_renderer").c_str(),
                                     [&moment](benchmark::State& s) { stepAt(s, moment, false); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((moment.name + "/software_renderer").c_str(),
                                     [&moment](benchmark::State& s) { stepAt(s, moment, true); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
