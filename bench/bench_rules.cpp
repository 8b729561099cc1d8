#include "rules/rules.h"

#include <benchmark/benchmark.h>

// The heaviest settlement the table allows: every field carries the maximum stake, so every
// covering field of the drawn number pays.
static void settleFullyCoveredTable(benchmark::State& state) {
    rules::Stakes stakes;
    stakes.fill(rules::kMaxStake);
    const auto number = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) {
        rules::Settlement settlement = rules::Settle(stakes, number);
        benchmark::DoNotOptimize(settlement);
    }
}
BENCHMARK(settleFullyCoveredTable)->DenseRange(0, 36);

BENCHMARK_MAIN();
