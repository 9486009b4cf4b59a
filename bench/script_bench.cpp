// An input script's cost for the number of its events, all due at one instant (a stuck key or a
// generated script), against the same taps spread over time: both should grow linearly.
#include <benchmark/benchmark.h>

#include <vector>

#include "services/script_player.h"

namespace {

class NullTarget : public services::ScriptTarget {
  public:
    uint64_t ticks() const override { return tick; }
    engine::Vec2 designToView(engine::Vec2 p) const override { return p; }
    void queueTouch(engine::InputKind, engine::Vec2) override { ++queued; }
    void queueKey(engine::InputKind, int) override {}
    void enterBackground() override {}
    void enterForeground() override {}
    uint64_t tick = 0;
    uint64_t queued = 0;
};

void playTaps(benchmark::State& state, double spreadSeconds) {
    const auto taps = static_cast<int>(state.range(0));
    services::InputScript script;
    for (int i = 0; i < taps; ++i) {
        const double at = 1.0 + spreadSeconds * i / taps;
        script.events.push_back(
            {.time = at, .action = services::ScriptAction::TAP, .point = {512, 384}});
    }
    const uint64_t last = services::ScriptPlayer::dueTick(1.0 + spreadSeconds) + 2;
    for (auto _ : state) {
        NullTarget target;
        services::ScriptPlayer player(script, target);
        for (target.tick = 0; target.tick <= last; ++target.tick)
            player.injectDue();
        benchmark::DoNotOptimize(target.queued);
    }
    state.SetComplexityN(taps);
}

void BM_ScriptTapsAtOneInstant(benchmark::State& state) {
    playTaps(state, 0.0);
}
void BM_ScriptTapsOverFourSeconds(benchmark::State& state) {
    playTaps(state, 4.0);
}
BENCHMARK(BM_ScriptTapsAtOneInstant)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(BM_ScriptTapsOverFourSeconds)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN);

}  // namespace
