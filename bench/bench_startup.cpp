// Start-up cost of the game: wall time from starting a process until the splash window has been
// painted, and the peak memory of the process then and once the start screen is open.
//
// The measured child is this program started again with --child: it runs the game's own start
// (application, splash window, start-up checks, show) and reports, so it links and loads exactly
// what the game does. It uses its own settings store and instance lock in a temporary folder and
// finds lesen.txt in the game's program folder.
#include "platform/events.h"
#include "platform/system.h"
#include "startup/frmsplash.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long peakKibibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void report(const char* stage) {
    std::printf("%s %ld\n", stage, peakKibibytes());
    std::fflush(stdout);
}

// Reports once the splash's first paint has been handed to the screen. The caption is the
// topmost control, painted last; the window itself is covered by its picture and never painted.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] { report("splash"); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

int runChild(int argc, char** argv, const QString& programFolder) {
    QApplication app(argc, argv);
    platform::setProgramFolder(programFolder);
    platform::setModalHook([](QDialog&) {
        report("startscreen");
        std::_Exit(0);
        return 0;
    });
    frmSplash splash;
    FirstPaint watcher;
    splash.caption->installEventFilter(&watcher);
    if (!splash.Load())
        return 1;
    splash.show();
    return app.exec();
}

QString programFolder() {
    const QString folder = qEnvironmentVariable("ROULETTE_PROGRAM_DIR");
    return folder.isEmpty()
               ? QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"))
               : folder;
}

struct Child {
    QTemporaryDir sandbox;
    QProcess process;
    QElapsedTimer clock;

    Child() {
        QDir(sandbox.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(sandbox.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           sandbox.filePath(QStringLiteral("run")));
        process.setProcessEnvironment(environment);
        process.setProgram(QCoreApplication::applicationFilePath());
        process.setArguments({QStringLiteral("--child"), programFolder()});
        clock.start();
        process.start();
    }
    ~Child() {
        process.kill();
        process.waitForFinished();
    }
    // The peak memory reported with the stage, or -1 when the child never got there.
    long waitFor(const char* stage) {
        while (process.waitForReadyRead(10000) || process.canReadLine()) {
            while (process.canReadLine()) {
                const QList<QByteArray> words = process.readLine().trimmed().split(' ');
                if (words.size() == 2 && words[0] == stage)
                    return words[1].toLong();
            }
        }
        return -1;
    }
};

void ProcessStartToSplashPainted(benchmark::State& state) {
    long peak = 0;
    for (auto _ : state) {
        Child child;
        peak = child.waitFor("splash");
        if (peak < 0) {
            state.SkipWithError("the splash was never painted");
            return;
        }
        state.SetIterationTime(child.clock.nsecsElapsed() / 1e9);
    }
    state.counters["peak_KiB"] = double(peak);
}
BENCHMARK(ProcessStartToSplashPainted)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Includes the splash time, so one run only; its figure of interest is the memory.
void ProcessStartToStartScreen(benchmark::State& state) {
    long peak = 0;
    for (auto _ : state) {
        Child child;
        peak = child.waitFor("startscreen");
        if (peak < 0) {
            state.SkipWithError("the start screen never opened");
            return;
        }
        state.SetIterationTime(child.clock.nsecsElapsed() / 1e9);
    }
    state.counters["peak_KiB"] = double(peak);
}
BENCHMARK(ProcessStartToStartScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
