#include "platform/system.h"

#include "platform/events.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr rlim_t kFileDescriptorsNeeded = 32;
constexpr rlim_t kFileDescriptorsWanted = 1024;

std::function<void(int)> g_sleeper;
std::function<void(int)> g_exitHandler;
std::function<void(const QString&, const QString&)> g_stopMessageHandler;
std::array<int, 2> g_terminatePipe = {-1, -1};

struct HeldBackMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler g_previousMessageHandler = nullptr;
std::vector<HeldBackMessage> g_heldBackMessages;

void displayStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "%s: kein Bildschirm erreichbar (DISPLAY oder WAYLAND_DISPLAY prüfen), das "
                     "Programm braucht eine grafische Sitzung.\n",
                     program_invocation_short_name);
        std::fflush(stderr);
        ::_exit(1);
    }
    g_heldBackMessages.push_back({type, QByteArray(context.category), text});
}

void onTerminateSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_terminatePipe[1], &byte, 1);
    errno = savedErrno;
}

void closeAllWindowsAndEnd() {
    static bool ending = false;
    if (ending)
        return;
    ending = true;
    // A modal window keeps the windows under it waiting, so the innermost goes first. One that
    // refuses to close stops this descent, and the windows under it are closed all the same.
    QWidget* lastTried = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == lastTried)
            break;
        modal->close();
        lastTried = modal;
    }
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget>& window : windows) {
        if (window && window != lastTried && window->isVisible())
            window->close();
    }
    // Below the event loop a handler still waits for a modal window or for a condition; once
    // the wait ended it would go on with the game behind closed windows.
    const bool handlerWaiting =
        QThread::currentThread()->loopLevel() != 1 || insideCooperativeWait();
    if (handlerWaiting)
        exitNow(0);
    else
        QCoreApplication::exit(0);
}

void catchUnlessIgnored(int signalNumber) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = onTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

void guardDisplayStart() {
    // The toolkit, the display connection, the sound server and the store each hold a few file
    // descriptors. With too few the start ended in a crash inside GLib, a blank message window
    // or a splash that never went on, so the limit is raised where it may be, and a start that
    // cannot have enough ends here with one line.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < kFileDescriptorsWanted) {
        rlimit raised = limit;
        raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, kFileDescriptorsWanted);
        if (raised.rlim_cur > limit.rlim_cur && ::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
        if (limit.rlim_cur < kFileDescriptorsNeeded) {
            std::fprintf(stderr,
                         "%s: zu wenige Dateideskriptoren (ulimit -n ist %llu, mindestens %llu "
                         "nötig), das Programm wird beendet.\n",
                         program_invocation_short_name,
                         static_cast<unsigned long long>(limit.rlim_cur),
                         static_cast<unsigned long long>(kFileDescriptorsNeeded));
            std::fflush(stderr);
            ::_exit(1);
        }
    }
    g_previousMessageHandler = qInstallMessageHandler(displayStartMessage);
}

void displayReached() {
    qInstallMessageHandler(g_previousMessageHandler);
    for (const HeldBackMessage& message : std::exchange(g_heldBackMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

void sleepMs(int milliseconds) {
    if (g_sleeper)
        g_sleeper(milliseconds);
    else if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void setSleeper(std::function<void(int)> sleeper) {
    g_sleeper = std::move(sleeper);
}

void exitNow(int code) {
    if (g_exitHandler) {
        g_exitHandler(code);
        return;
    }
    releaseSingleInstance();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

void closeOnTerminate() {
    if (g_terminatePipe[0] >= 0 || !QCoreApplication::instance())
        return;
    if (::pipe2(g_terminatePipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // The signal handler may only write to the pipe; the closing runs in the event loop.
    auto* notifier = new QSocketNotifier(g_terminatePipe[0], QSocketNotifier::Read,
                                         QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        while (::read(g_terminatePipe[0], &byte, 1) > 0) {
        }
        closeAllWindowsAndEnd();
    });
    // A session that ends sends SIGTERM, and SIGHUP as well when it loses its terminal.
    catchUnlessIgnored(SIGTERM);
    catchUnlessIgnored(SIGHUP);
}

void setExitHandler(std::function<void(int)> handler) {
    g_exitHandler = std::move(handler);
}

void showStopMessage(const QString& text, const QString& title) {
    if (g_stopMessageHandler) {
        g_stopMessageHandler(text, title);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

void setStopMessageHandler(std::function<void(const QString&, const QString&)> handler) {
    g_stopMessageHandler = std::move(handler);
}

} // namespace platform
