#include "platform/system.h"

#include "platform/events.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString g_programFolder;
QString g_programName;
QString g_runtimeFolder;
std::function<void(int)> g_sleeper;
std::function<void(int)> g_exitHandler;
std::function<void(const QString&, const QString&)> g_stopMessageHandler;
std::unique_ptr<QLockFile> g_instanceLock;
std::array<int, 2> g_terminatePipe = {-1, -1};

// A folder that only this user can enter, or nothing. The fallback lies in a folder that
// everybody may write to, so there a symbolic link planted by someone else must not count.
bool isPrivateFolder(const QString& path, bool followLinks) {
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    const int found =
        followLinks ? ::stat(native.constData(), &info) : ::lstat(native.constData(), &info);
    return found == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0 && ::access(native.constData(), W_OK | X_OK) == 0;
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

QString programFolder() {
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return QCoreApplication::applicationDirPath();
}

QString programName() {
    if (!g_programName.isEmpty())
        return g_programName;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void setProgramFolder(const QString& folder) {
    g_programFolder = folder;
}
void setProgramName(const QString& name) {
    g_programName = name;
}

QString pathInProgramFolder(const QString& fileName) {
    return programFolder() + QDir::separator() + fileName;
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

QString runtimeFolder() {
    if (!g_runtimeFolder.isEmpty())
        return g_runtimeFolder;
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && isPrivateFolder(xdg, true))
        return xdg;
    // No usable runtime folder: a private one of our own in the temporary folder.
    const QString fallback =
        QDir::tempPath() + QStringLiteral("/velquist-") + QString::number(::getuid());
    QDir().mkpath(fallback);
    ::chmod(QFile::encodeName(fallback).constData(), 0700);
    if (isPrivateFolder(fallback, false))
        return fallback;
    return QDir::homePath();
}

void setRuntimeFolder(const QString& folder) {
    g_runtimeFolder = folder;
}

bool acquireSingleInstance(const QString& applicationName) {
    if (g_instanceLock)
        return true;
    auto lock = std::make_unique<QLockFile>(runtimeFolder() + QLatin1Char('/') + applicationName +
                                            QStringLiteral(".lock"));
    // Never take over a lock by its age: only a holder that no longer runs loses it.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        // A holder that ended at once left its lock, and this process may have been given the
        // same number since; the lock then looks held by a running program, which is us.
        qint64 holder = 0;
        QString host;
        QString holderName;
        if (lock->error() != QLockFile::LockFailedError ||
            !lock->getLockInfo(&holder, &host, &holderName) ||
            holder != QCoreApplication::applicationPid() ||
            (!host.isEmpty() && host != QSysInfo::machineHostName()) ||
            !lock->removeStaleLockFile() || !lock->tryLock(0))
            return false;
    }
    g_instanceLock = std::move(lock);
    return true;
}

void releaseSingleInstance() {
    g_instanceLock.reset();
}

} // namespace platform
