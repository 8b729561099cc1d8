// The processor time a whole spin with a win costs per second of wall time: the wheel, the
// settlement, the 5.9 s wait, the count-up of 360 chips with its clicks and the blinking of the
// winning field, the pause and the renewal. Ten chips lie on every number, so every spin wins.
// The sounds are the game's own when the build has put them beside the programs (bin/), played
// through SDL's silent driver unless SDL_AUDIODRIVER says otherwise.
#include "bench/guibench.h"
#include "table/frmroulette.h"

#include "platform/events.h"

#include <QDialog>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

void wholeSpinWithAWin(benchmark::State& state) {
    frmRoulette table;
    table.ChooseGame(0, 1000);
    table.show();
    for (std::int16_t number = 0; number < 37; ++number) {
        table.SelectChip(10);
        table.PlaceChip(number);
    }
    // The wheel runs for real; the hook only notes when it has closed.
    QElapsedTimer clock;
    double wheelClosedCpu = 0;
    qint64 wheelClosedNs = 0;
    platform::setModalHook([&](QDialog& dialog) {
        QObject::connect(
            &dialog, &QDialog::finished, &table,
            [&] {
                wheelClosedCpu = processCpuSeconds();
                wheelClosedNs = clock.nsecsElapsed();
            },
            Qt::SingleShotConnection);
        dialog.show();
        return 0;
    });
    double spinCpu = 0;
    double spinWall = 0;
    double payoutCpu = 0;
    double payoutWall = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        clock.start();
        table.controls().spinButton->click();
        platform::processEventsUntil([&table] { return table.game().placingBets(); });
        const qint64 wallNs = clock.nsecsElapsed();
        const double cpuAfter = processCpuSeconds();
        state.SetIterationTime(wallNs / 1e9);
        spinCpu += cpuAfter - cpuBefore;
        spinWall += wallNs / 1e9;
        payoutCpu += cpuAfter - wheelClosedCpu;
        payoutWall += (wallNs - wheelClosedNs) / 1e9;
        platform::processEventsUntil(
            [&table] { return !table.controls().blinkTimer->isEnabled(); });
    }
    platform::setModalHook(nullptr);
    state.counters["spin_cpu_per_wall"] = spinCpu / spinWall;
    state.counters["payout_cpu_per_wall"] = payoutCpu / payoutWall;
    state.counters["payout_ms"] = payoutWall * 1000 / double(state.iterations());
}
BENCHMARK(wholeSpinWithAWin)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runGuiBenchmarks(argc, argv);
}
