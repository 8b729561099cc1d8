// How faithfully the wheel window keeps its timing in real time: the length of a whole run
// against the sum of its nominal intervals, how far each tick lands from its nominal moment,
// how much each gap between two ticks differs from its nominal length, and the processor time
// the run costs per second of wall time, and how many frames a second show the rolling ball. The
// sounds are the game's own when the build has put them beside the programs (bin/), played through
// SDL's silent driver unless SDL_AUDIODRIVER says otherwise, so the mixer's work is part of the
// cost.
#include "bench/benchtime.h"
#include "bench/guibench.h"
#include "bench/wheelschedule.h"
#include "wheel/ballglide.h"
#include "wheel/frmgo.h"

#include "platform/events.h"

#include <QElapsedTimer>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// The moments the ball's layer was painted: each is a frame the player sees.
class FrameCounter final : public QObject {
public:
    FrameCounter(QWidget& layer, const QElapsedTimer& clock) : m_clock(clock) {
        layer.installEventFilter(this);
    }
    std::vector<qint64> frames;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            frames.push_back(m_clock.nsecsElapsed());
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};

struct Figures {
    std::vector<double> phaseRatios;
    std::vector<double> gapErrorsMs;
    double wallMs = 0;
    double nominalMs = 0;
    double lateMaxMs = 0;
    double lateMeanMs = 0;
    double gapMaxMs = 0;
    double gapMeanMs = 0;
    double cpuPerWall = 0;
    double framesPerSecond = 0;
};

Figures runOnce(frmGo& go, int runOut, std::int16_t start) {
    go.setPlan(game::PlanSpin(start, static_cast<std::int16_t>(runOut)));

    std::vector<qint64> ticks;
    ticks.reserve(128);
    QElapsedTimer clock;
    const auto record = [&] { ticks.push_back(clock.nsecsElapsed()); };
    // The moment of a tick is taken before the window's handler runs, as the bare loop takes
    // the moment it wakes: the window's own handlers are connected again after the recording.
    const std::pair<platform::PreciseTimer*, void (frmGo::*)()> handlers[] = {
        {go.startTimer, &frmGo::startRun},
        {go.fastStepTimer, &frmGo::stepFast},
        {go.slowStepTimer, &frmGo::stepSlow},
        {go.restTimer, &frmGo::finish}};
    std::vector<QMetaObject::Connection> connections;
    for (const auto& [timer, handler] : handlers) {
        QObject::disconnect(timer, &platform::PreciseTimer::timeout, &go, handler);
        connections.push_back(
            QObject::connect(timer, &platform::PreciseTimer::timeout, &go, record));
        QObject::connect(timer, &platform::PreciseTimer::timeout, &go, handler);
    }

    FrameCounter counter(*go.ballGlide, clock);
    const double cpuBefore = processCpuSeconds();
    clock.start();
    platform::execModal(go);
    const qint64 wallNs = clock.nsecsElapsed();
    const double cpu = processCpuSeconds() - cpuBefore;

    for (const auto& connection : connections)
        QObject::disconnect(connection);

    const std::vector<double> nominal = nominalTicks(runOut, frmGo::kFastSteps);
    Figures figures;
    // The closing counts as the moment after the last tick.
    const auto measuredAt = [&](int index) {
        if (index < 0)
            return 0.0;
        return std::size_t(index) < ticks.size() ? ticks[std::size_t(index)] / 1e6 : wallNs / 1e6;
    };
    const auto nominalAt = [&](int index) {
        if (index < 0)
            return 0.0;
        return std::size_t(index) < nominal.size() - 1 ? nominal[std::size_t(index)]
                                                       : nominal.back();
    };
    for (const Phase& phase : phasesOf(runOut, frmGo::kFastSteps))
        figures.phaseRatios.push_back((measuredAt(phase.to) - measuredAt(phase.from)) /
                                      (nominalAt(phase.to) - nominalAt(phase.from)));
    figures.wallMs = wallNs / 1e6;
    figures.nominalMs = nominal.back();
    figures.cpuPerWall = cpu / (wallNs / 1e9);
    // While the ball rolls: from the start tick to the last step.
    if (ticks.size() >= 3) {
        const qint64 from = ticks.front();
        const qint64 to = ticks[ticks.size() - 2];
        const auto shown = std::count_if(counter.frames.begin(), counter.frames.end(),
                                         [&](qint64 at) { return at > from && at <= to; });
        figures.framesPerSecond = double(shown) / ((to - from) / 1e9);
    }
    const std::size_t count = std::min(ticks.size(), nominal.size());
    for (std::size_t i = 0; i < count; ++i) {
        const double late = ticks[i] / 1e6 - nominal[i];
        figures.lateMaxMs = std::max(figures.lateMaxMs, std::abs(late));
        figures.lateMeanMs += std::abs(late) / count;
        if (i == 0)
            continue;
        const double gap = (ticks[i] - ticks[i - 1]) / 1e6 - (nominal[i] - nominal[i - 1]);
        figures.gapErrorsMs.push_back(std::abs(gap));
        figures.gapMaxMs = std::max(figures.gapMaxMs, std::abs(gap));
        figures.gapMeanMs += std::abs(gap) / (count - 1);
    }
    return figures;
}

// The bench script pools the gap errors of several invocations, alternating with the bare loop
// so that both meet the same load: ROULETTE_BENCH_GAPS names a file to append them to.
void appendGapErrors(const std::vector<double>& gapErrorsMs) {
    const QByteArray path = qgetenv("ROULETTE_BENCH_GAPS");
    if (path.isEmpty())
        return;
    appendValues(path.constData(), gapErrorsMs);
}

// One window for all runs, reopened for each, as the table keeps it.
void wholeWheelRun(benchmark::State& state) {
    const int runOut = int(state.range(0));
    frmGo go;
    Figures sum;
    std::vector<std::vector<double>> phaseRatios(phasesOf(runOut, frmGo::kFastSteps).size());
    std::int16_t start = 0;
    for (auto _ : state) {
        const Figures run = runOnce(go, runOut, start);
        start = std::int16_t((start + 11) % 37);
        state.SetIterationTime(run.wallMs / 1000);
        sum.wallMs += run.wallMs;
        sum.nominalMs = run.nominalMs;
        sum.lateMaxMs = std::max(sum.lateMaxMs, run.lateMaxMs);
        sum.lateMeanMs += run.lateMeanMs;
        sum.gapMaxMs = std::max(sum.gapMaxMs, run.gapMaxMs);
        sum.gapMeanMs += run.gapMeanMs;
        sum.cpuPerWall += run.cpuPerWall;
        sum.framesPerSecond += run.framesPerSecond;
        sum.gapErrorsMs.insert(sum.gapErrorsMs.end(), run.gapErrorsMs.begin(),
                               run.gapErrorsMs.end());
        appendGapErrors(run.gapErrorsMs);
        for (std::size_t phase = 0; phase < phaseRatios.size(); ++phase)
            phaseRatios[phase].push_back(run.phaseRatios[phase]);
    }
    for (std::size_t phase = 0; phase < phaseRatios.size(); ++phase)
        state.counters[std::string(phasesOf(runOut, frmGo::kFastSteps)[phase].name) + "_ratio"] =
            percentile(phaseRatios[phase], 0.5);
    state.counters["gap_p50_ms"] = percentile(sum.gapErrorsMs, 0.5);
    state.counters["gap_p99_ms"] = percentile(sum.gapErrorsMs, 0.99);
    const double runs = double(state.iterations());
    state.counters["nominal_ms"] = sum.nominalMs;
    state.counters["overrun_ms"] = sum.wallMs / runs - sum.nominalMs;
    state.counters["tick_late_max_ms"] = sum.lateMaxMs;
    state.counters["tick_late_mean_ms"] = sum.lateMeanMs / runs;
    state.counters["gap_jitter_max_ms"] = sum.gapMaxMs;
    state.counters["gap_jitter_mean_ms"] = sum.gapMeanMs / runs;
    state.counters["cpu_per_wall"] = sum.cpuPerWall / runs;
    state.counters["frames_per_s"] = sum.framesPerSecond / runs;
}
BENCHMARK(wholeWheelRun)
    ->Arg(40)
    ->Arg(49)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runGuiBenchmarks(argc, argv);
}
