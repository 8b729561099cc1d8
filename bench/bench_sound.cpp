// What the sound requests of one fast wheel step cost: stop, stop, start, each reading the
// sound switch from the settings file, against devices that do nothing and against the real
// mixer (SDL's silent driver unless SDL_AUDIODRIVER says otherwise).
#include "bench/guibench.h"

#include "platform/sounddevices.h"
#include "settings/settings.h"
#include "sound/modul.h"

#include <benchmark/benchmark.h>

namespace {

class NoDevices final : public platform::SoundDevices {
public:
    void play(const QString&) override {}
    void stop(const QString&) override {}
};

void fastStep() {
    Modul::Sound(QStringLiteral("SOUND6.WAV"), 0);
    Modul::Sound(QStringLiteral("SOUND4.WAV"), 0);
    Modul::Sound(QStringLiteral("SOUND4.WAV"), 1);
}

void BM_FastStepSoundRequestsWithoutDevices(benchmark::State& state) {
    NoDevices devices;
    platform::setSoundDevices(&devices);
    for (auto _ : state)
        fastStep();
    platform::setSoundDevices(nullptr);
}
BENCHMARK(BM_FastStepSoundRequestsWithoutDevices);

void BM_FastStepSoundRequestsRealMixer(benchmark::State& state) {
    for (auto _ : state)
        fastStep();
}
BENCHMARK(BM_FastStepSoundRequestsRealMixer);

void BM_SoundSwitchRead(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(settings::SoundsOn());
}
BENCHMARK(BM_SoundSwitchRead);

} // namespace

int main(int argc, char** argv) {
    return runGuiBenchmarks(argc, argv);
}
