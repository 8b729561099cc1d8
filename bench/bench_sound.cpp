// What the sound requests of one fast wheel step cost: stop, stop, start, each reading the
// sound switch from the settings file, against recorded devices and against the real mixer
// (SDL's silent driver unless SDL_AUDIODRIVER says otherwise).
#include "platform/settingsbackend.h"
#include "platform/sounddevices.h"
#include "platform/system.h"
#include "sound/modul.h"
#include "startup/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

class NoDevices final : public platform::SoundDevices {
public:
    void play(const QString&) override {}
    void stop(const QString&) override {}
};

void writeClick(const QString& path) {
    constexpr int rate = 44100;
    constexpr int frames = rate / 40;
    QByteArray samples;
    for (int i = 0; i < frames; ++i) {
        const auto value = qint16(8000 * std::exp(-i / 200.0) * std::sin(i * 0.7));
        samples.append(reinterpret_cast<const char*>(&value), 2);
    }
    QByteArray wav("RIFF");
    auto put32 = [&](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    put32(36 + samples.size());
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav.append("data");
    put32(samples.size());
    wav.append(samples);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(wav);
}

void fastStep() {
    Modul::Sound(QStringLiteral("SOUND6.WAV"), 0);
    Modul::Sound(QStringLiteral("SOUND4.WAV"), 0);
    Modul::Sound(QStringLiteral("SOUND4.WAV"), 1);
}

struct Folders {
    Folders() {
        platform::setConfigFolder(config.path());
        platform::setProgramFolder(program.path());
        platform::setProgramName(QStringLiteral("roulette"));
        writeClick(program.filePath(QStringLiteral("SOUND4.WAV")));
        writeClick(program.filePath(QStringLiteral("SOUND6.WAV")));
        WriteSetting(QStringLiteral("Sounds"), QStringLiteral("1"));
        WriteSetting(QStringLiteral("Runtimes"), QStringLiteral("12"));
    }
    QTemporaryDir config;
    QTemporaryDir program;
};

void BM_FastStepSoundRequestsRecorded(benchmark::State& state) {
    Folders folders;
    NoDevices devices;
    platform::setSoundDevices(&devices);
    for (auto _ : state)
        fastStep();
    platform::setSoundDevices(nullptr);
}
BENCHMARK(BM_FastStepSoundRequestsRecorded);

void BM_FastStepSoundRequestsRealMixer(benchmark::State& state) {
    Folders folders;
    for (auto _ : state)
        fastStep();
}
BENCHMARK(BM_FastStepSoundRequestsRealMixer);

void BM_SoundSwitchRead(benchmark::State& state) {
    Folders folders;
    for (auto _ : state)
        benchmark::DoNotOptimize(settings::SoundsOn());
}
BENCHMARK(BM_SoundSwitchRead);

} // namespace

int main(int argc, char** argv) {
    qputenv("SDL_AUDIODRIVER",
            qgetenv("SDL_AUDIODRIVER").isEmpty() ? "dummy" : qgetenv("SDL_AUDIODRIVER"));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
