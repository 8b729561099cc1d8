#include "platform/system.h"

#include "platform/events.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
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
struct HeldLock {
    int fd = -1;
    QByteArray path;
};
std::optional<HeldLock> g_instanceLock;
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

// Makes the fallback folder private without ever following a link: a link or a folder of
// someone else's at that name is left as it is (and then fails the check above).
void makePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    ::mkdir(native.constData(), 0700);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_uid == ::getuid() && (info.st_mode & 077) != 0)
        ::fchmod(fd, 0700);
    ::close(fd);
}

// Starts clear away stale locks; two doing so at once could each remove what the other has
// just made. So the clearing and taking happen under a short lock on the folder itself, held
// only for the few calls it takes (and given back by the system if its holder dies).
class FolderGuard {
public:
    explicit FolderGuard(const QByteArray& folder)
        : m_fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~FolderGuard() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    int m_fd;
};

enum class LockAttempt { Held, Busy, Unusable };

// The lock is an advisory lock on an open file, which the system gives back however its holder
// ends; what the file holds does not matter, so a file left empty or with garbage by a killed
// start, or anything else that is not our own regular file, is simply stale.
LockAttempt lockAt(const QByteArray& path, HeldLock& held) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd =
            ::open(path.constData(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0) {
            // A folder that cannot go: the next name is tried.
            if (errno == EISDIR && ::rmdir(path.constData()) != 0)
                return LockAttempt::Unusable;
            // A link (removed, not followed) or another user's file.
            if (errno != EISDIR && ::unlink(path.constData()) != 0)
                return LockAttempt::Unusable;
            continue;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::getuid()) {
            ::close(fd);
            ::unlink(path.constData());
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return LockAttempt::Busy;
            return LockAttempt::Unusable;
        }
        // A holder that ended between our opening and our locking removed the file we hold;
        // a start after it would make a new one.
        struct stat named {};
        if (::lstat(path.constData(), &named) != 0 || named.st_ino != opened.st_ino ||
            named.st_dev != opened.st_dev) {
            ::close(fd);
            continue;
        }
        // For people who look: who holds it.
        const QByteArray holder = QByteArray::number(::getpid()) + '\n';
        if (::ftruncate(fd, 0) == 0) [[maybe_unused]]
            const ssize_t written = ::write(fd, holder.constData(), holder.size());
        held = {fd, path};
        return LockAttempt::Held;
    }
    return LockAttempt::Unusable;
}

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

// The program file's real path as the system's bytes. The toolkit's own answer is text, and a
// folder name that is not valid text comes back from it mangled or empty.
QByteArray nativeProgramFile() {
    QByteArray path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || length >= path.size())
        return QFile::encodeName(QCoreApplication::applicationFilePath());
    path.truncate(length);
    return path;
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
    const QByteArray file = nativeProgramFile();
    return QFile::decodeName(file.left(file.lastIndexOf('/')));
}

QString programName() {
    if (!g_programName.isEmpty())
        return g_programName;
    const QByteArray file = nativeProgramFile();
    return QFileInfo(QFile::decodeName(file.mid(file.lastIndexOf('/') + 1))).completeBaseName();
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

QByteArray nativeProgramFolder() {
    if (!g_programFolder.isEmpty())
        return QFile::encodeName(g_programFolder);
    const QByteArray file = nativeProgramFile();
    return file.left(file.lastIndexOf('/'));
}

QByteArray nativePathInProgramFolder(const QString& fileName) {
    return nativeProgramFolder() + '/' + QFile::encodeName(fileName);
}

void guardDisplayStart() {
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

QString runtimeFolder() {
    if (!g_runtimeFolder.isEmpty())
        return g_runtimeFolder;
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && isPrivateFolder(xdg, true))
        return xdg;
    // No usable runtime folder: a private one of our own in the temporary folder.
    const QString fallback =
        QDir::tempPath() + QStringLiteral("/velquist-") + QString::number(::getuid());
    makePrivateFolder(fallback);
    if (isPrivateFolder(fallback, false))
        return fallback;
    return QDir::homePath();
}

void setRuntimeFolder(const QString& folder) {
    g_runtimeFolder = folder;
}

InstanceLock acquireSingleInstance(const QString& applicationName) {
    if (g_instanceLock)
        return InstanceLock::Held;
    // Every start tries the same names in the same order, so a name that cannot be used (a
    // folder full of someone's files) sends all of them on to the same next one.
    const QByteArray folder = QFile::encodeName(runtimeFolder());
    const QByteArray name = QFile::encodeName(applicationName);
    const FolderGuard guard(folder);
    for (const QByteArray& suffix :
         {QByteArray(".lock"), QByteArray("-2.lock"), QByteArray("-3.lock")}) {
        HeldLock held;
        switch (lockAt(folder + '/' + name + suffix, held)) {
        case LockAttempt::Held: {
            g_instanceLock = held;
            // A program that returns from main gives its lock back as well.
            static const bool releasedAtExit = std::atexit(releaseSingleInstance) == 0;
            Q_UNUSED(releasedAtExit);
            return InstanceLock::Held;
        }
        case LockAttempt::Busy:
            return InstanceLock::Running;
        case LockAttempt::Unusable:
            break;
        }
    }
    return InstanceLock::Unavailable;
}

void releaseSingleInstance() {
    if (!g_instanceLock)
        return;
    // Removed while still held, so no other start can lock the file on its way out.
    const QByteArray& path = g_instanceLock->path;
    const FolderGuard guard(path.left(path.lastIndexOf('/')));
    ::unlink(path.constData());
    ::close(g_instanceLock->fd);
    g_instanceLock.reset();
}

} // namespace platform
