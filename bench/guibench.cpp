/*
 * Prepares a headless toolkit and a throw-away settings store, then hands the command line to
 * Google Benchmark. The order matters: the environment variables must be set before QApplication
 * is built, and the config folder must be set before the Sounds setting is written.
 * processCpuSeconds reads the process's CPU clock for benchmarks that measure processor time.
 */
#include "bench/guibench.h"

#include "platform/settingsbackend.h"
#include "platform/system.h"
#include "settings/settings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

int runGuiBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);

    // The folder and the settings in it are removed when this object goes out of scope, after
    // every benchmark has run.
    QTemporaryDir config;
    platform::setConfigFolder(config.path());
    platform::setProgramName(QStringLiteral("roulette"));
    settings::WriteSetting(QStringLiteral("Sounds"), QStringLiteral("1"));
    // The sound files are looked for in ../bin beside the bench binary; without gewinn.wav the
    // program folder is left as it is.
    const QDir programs(QDir(QCoreApplication::applicationDirPath()).filePath("../bin"));
    if (QFileInfo::exists(programs.filePath(QStringLiteral("gewinn.wav"))))
        platform::setProgramFolder(programs.canonicalPath());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}
