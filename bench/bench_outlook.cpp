#include "insight/outlook.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

// The outlook's chain against the naive way of computing it: a dense matrix-vector product over
// every balance reachable so far. The matrix of the longest horizon would take about a
// gigabyte for the typical table, so its entries are looked up as the product needs them; the
// product itself still touches every pair of balances.
namespace {

constexpr std::int64_t kStartBalance = 100;

insight::Table tableOf(const rules::Stakes& stakes) {
    insight::Table table;
    for (const std::int16_t stake : stakes)
        table.stake += stake;
    for (std::int16_t n = 0; n < rules::kNumbers; ++n)
        table.credit[static_cast<std::size_t>(n)] = rules::Settle(stakes, n).credit;
    return table;
}

// A plein, a cheval, a douzaine and "Rouge", one chip each.
insight::Table typicalTable() {
    rules::Stakes stakes{};
    for (const int field : {17, 37, 142, 146})
        stakes[static_cast<std::size_t>(field)] = 1;
    return tableOf(stakes);
}

insight::Table largestTable() {
    rules::Stakes stakes;
    stakes.fill(rules::kMaxStake);
    return tableOf(stakes);
}

const insight::Table& tableNamed(std::int64_t which) {
    static const insight::Table typical = typicalTable();
    static const insight::Table largest = largestTable();
    return which == 0 ? typical : largest;
}

std::int64_t startOf(const insight::Table& table) {
    return kStartBalance + table.stake;
}

// The distribution over the balances 0 … highest reachable, one dense row of the transition
// matrix per balance: an absorbed balance keeps its probability, a living one spreads it over
// every balance by the chance of the move between them.
double denseMean(const insight::Table& table, std::int64_t start, int horizon) {
    std::int32_t lowest = 0, highest = 0;
    for (const std::int32_t credit : table.credit) {
        lowest = std::min(lowest, credit - table.stake);
        highest = std::max(highest, credit - table.stake);
    }
    std::vector<double> move(static_cast<std::size_t>(highest - lowest + 1), 0.0);
    for (const std::int32_t credit : table.credit)
        move[static_cast<std::size_t>(credit - table.stake - lowest)] += 1.0 / 37.0;
    std::vector<double> current(static_cast<std::size_t>(start + 1), 0.0);
    current.back() = 1.0;
    for (int spin = 0; spin < horizon; ++spin) {
        const std::size_t size = current.size() + static_cast<std::size_t>(highest);
        std::vector<double> next(size, 0.0);
        for (std::size_t from = 0; from < current.size(); ++from) {
            const double p = current[from];
            const bool alive = std::int64_t(from) >= table.stake;
            for (std::size_t to = 0; to < size; ++to) {
                const std::int64_t by = std::int64_t(to) - std::int64_t(from);
                double entry = 0.0;
                if (!alive)
                    entry = by == 0 ? 1.0 : 0.0;
                else if (by >= lowest && by <= highest)
                    entry = move[static_cast<std::size_t>(by - lowest)];
                next[to] += entry * p;
            }
        }
        current.swap(next);
    }
    double mean = 0.0;
    for (std::size_t w = 0; w < current.size(); ++w)
        mean += double(w) * current[w];
    return mean;
}

double chainMean(const insight::Table& table, std::int64_t start, int horizon) {
    insight::Outlook outlook(table, start);
    while (outlook.spins() < horizon)
        outlook.step();
    return outlook.current().mean;
}

// range(0): 0 the typical table, 1 the largest; range(1): the horizon.
void outlookChain(benchmark::State& state) {
    const insight::Table& table = tableNamed(state.range(0));
    const int horizon = static_cast<int>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(chainMean(table, startOf(table), horizon));
}

void outlookDenseBaseline(benchmark::State& state) {
    const insight::Table& table = tableNamed(state.range(0));
    const int horizon = static_cast<int>(state.range(1));
    double mean = 0.0;
    for (auto _ : state) {
        mean = denseMean(table, startOf(table), horizon);
        benchmark::DoNotOptimize(mean);
    }
    // Both ways compute the same chain; a baseline that differs measures something else.
    const double exact = chainMean(table, startOf(table), horizon);
    if (std::abs(mean - exact) > 1e-6 * std::max(1.0, std::abs(exact)))
        state.SkipWithError("the dense product and the chain disagree");
}

} // namespace

// The window computes the first 10 spins before it first paints.
BENCHMARK(outlookChain)
    ->ArgNames({"largest", "spins"})
    ->Args({0, 200})
    ->Args({1, 10})
    ->Args({1, 20})
    ->Args({1, 200})
    ->Unit(benchmark::kMillisecond);
// The dense product grows with the cube of the horizon: the largest table is measured at 20.
BENCHMARK(outlookDenseBaseline)
    ->ArgNames({"largest", "spins"})
    ->Args({0, 200})
    ->Args({1, 20})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
