#include "platform/sessionend.h"

#include "platform/system.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QWindow>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

std::array<int, 2> g_terminatePipe = {-1, -1};
bool g_ending = false;

void onTerminateSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_terminatePipe[1], &byte, 1);
    errno = savedErrno;
}

void closeAllWindowsAndEnd() {
    if (g_ending)
        return;
    g_ending = true;
    // A modal window keeps the windows under it waiting, so the innermost goes first. One that
    // refuses to close stops this descent, and the windows under it are closed all the same.
    // Closing through the window system's side reaches a widget's own closing handler, and
    // reaches it in a window that a modal one still blocks.
    QWindow* lastTried = nullptr;
    while (QWindow* modal = QGuiApplication::modalWindow()) {
        if (modal == lastTried)
            break;
        modal->close();
        lastTried = modal;
    }
    QList<QPointer<QWindow>> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        windows.append(window);
    for (const QPointer<QWindow>& window : windows) {
        if (window && window != lastTried && window->isVisible())
            window->close();
    }
    // Below the event loop a handler still waits for a modal window; once the wait ended it
    // would go on with the game behind closed windows.
    const bool handlerWaiting = QThread::currentThread()->loopLevel() != 1;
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

bool sessionEnding() {
    return g_ending;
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

} // namespace platform
