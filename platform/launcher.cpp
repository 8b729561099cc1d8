#include "platform/launcher.h"

#include "platform/logging.h"
#include "platform/programfolder.h"

#include <QDesktopServices>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

// Started from the path's own bytes (a folder name need not be text), in a process of its own
// that the game never waits for. 0 only when the program itself runs, else the reason as an
// errno value: a file that is there but cannot be executed is a failure the caller can act on.
int startDetached(const QByteArray& program, const QStringList& arguments) {
    std::vector<QByteArray> words{program};
    for (const QString& argument : arguments)
        words.push_back(nativeFromPath(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;
    // Between fork and exec only calls that are safe in a copy of a threaded process.
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execv(argv[0], argv.data());
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    const int forkError = child < 0 ? errno : 0;
    ::close(report[1]);
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes unread when the program's exec succeeded; a failed exec sends its error.
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (forkError != 0)
        return forkError;
    if (got > 0)
        return error;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : ECHILD;
}

class DesktopLauncher final : public Launcher {
public:
    bool startProgram(const QString& program, const QStringList& arguments) override {
        const int error = startDetached(nativeFromPath(program), arguments);
        if (error == 0)
            return true;
        logFailure(lcPlatform, "start",
                   QStringLiteral("Cannot start %1: %2")
                       .arg(program, QString::fromLocal8Bit(std::strerror(error))));
        return false;
    }
    bool openUrl(const QUrl& address) override { return QDesktopServices::openUrl(address); }
};

Launcher* g_override = nullptr;

} // namespace

Launcher& launcher() {
    static DesktopLauncher desktop;
    return g_override ? *g_override : desktop;
}

void setLauncher(Launcher* replacement) {
    g_override = replacement;
}

} // namespace platform
