// The game's side of the sound figures: asks the game's sound module for a sound on every
// SIGUSR1, from the event loop as a click handler would, until SIGTERM, and prints how many
// milliseconds each request held the event loop. Its figures compare with the bare mixer
// program's: soundrequest folder name.
#include "platform/settingsbackend.h"
#include "platform/system.h"
#include "sound/modul.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

#include <sys/signalfd.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundrequest folder name\n");
        return 2;
    }
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGUSR1);
    sigaddset(&handled, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &handled, nullptr);
    const int signalFd = signalfd(-1, &handled, SFD_CLOEXEC);

    QCoreApplication app(argc, argv);
    QTemporaryDir config;
    platform::setConfigFolder(config.path());
    platform::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);

    QSocketNotifier notifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        signalfd_siginfo info{};
        if (read(signalFd, &info, sizeof info) != sizeof info)
            return;
        if (info.ssi_signo == SIGUSR1) {
            QElapsedTimer held;
            held.start();
            Modul::Sound(name, 1);
            std::printf("%.3f\n", double(held.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
        } else {
            QCoreApplication::quit();
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
