#include "platform/instancelock.h"

#include "platform/settingsbackend.h"
#include "platform/system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

Q_LOGGING_CATEGORY(lcInstance, "roulette.instance")

QString g_runtimeFolder;
struct HeldLock {
    int fd = -1;
    QByteArray path;
};
std::optional<HeldLock> g_instanceLock;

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
// only for the few calls it takes (and given back by the system if its holder dies). Any other
// process may take that lock as well and keep it; a start waits a bounded time for it, not for
// as long as the other holds it.
class FolderGuard {
public:
    explicit FolderGuard(const QByteArray& folder)
        : m_fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_fd < 0)
            return;
        for (int waited = 0; !m_held; waited += kFolderPollMs) {
            m_held = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
            if (m_held || errno != EWOULDBLOCK || waited >= kFolderWaitMs)
                break;
            sleepMs(kFolderPollMs);
        }
        if (!m_held)
            qCWarning(lcInstance) << "the folder" << QFile::decodeName(folder)
                                  << "stays locked by another process";
    }
    ~FolderGuard() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;
    // A folder that cannot be opened is one the lock cannot be made in either; that shows later.
    bool blocked() const { return m_fd >= 0 && !m_held; }

private:
    static constexpr int kFolderWaitMs = 3000;
    static constexpr int kFolderPollMs = 50;
    int m_fd;
    bool m_held = false;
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
        // A hard link planted at the name shares its file with another name: writing our
        // number into it would overwrite that file. Removing the name leaves the file alone.
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::getuid() ||
            opened.st_nlink != 1) {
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

// The store's folder, made if need be, when the lock can be made in it.
std::optional<QString> storeFolder() {
    const QString folder = QFileInfo(settingsFilePath(programName())).path();
    if (!QDir().mkpath(folder))
        return std::nullopt;
    struct stat info {};
    const QByteArray native = QFile::encodeName(folder);
    if (::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || ::access(native.constData(), W_OK | X_OK) != 0)
        return std::nullopt;
    return folder;
}

struct LockFolder {
    QString path;
    bool usable = false;
};

LockFolder lockFolder() {
    if (!g_runtimeFolder.isEmpty())
        return {g_runtimeFolder, true};
    // Beside the store the lock guards, so that every start that would share the store finds
    // the same lock.
    if (const std::optional<QString> folder = storeFolder())
        return {*folder, true};
    // A relative path is invalid by the base directory rules and is ignored.
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (xdg.startsWith('/') && isPrivateFolder(QFile::decodeName(xdg), true))
        return {QFile::decodeName(xdg), true};
    // No usable runtime folder: a private one of our own in the temporary folder. When that
    // cannot be had either, it is the folder a stop message names for the player to check.
    const QString fallback =
        QDir::tempPath() + QStringLiteral("/velquist-") + QString::number(::getuid());
    makePrivateFolder(fallback);
    return {fallback, isPrivateFolder(fallback, false)};
}

} // namespace

QString runtimeFolder() {
    return lockFolder().path;
}

void setRuntimeFolder(const QString& folder) {
    g_runtimeFolder = folder;
}

InstanceLock acquireSingleInstance(const QString& applicationName) {
    if (g_instanceLock)
        return InstanceLock::Held;
    // Every start tries the same names in the same order, so a name that cannot be used (a
    // folder full of someone's files) sends all of them on to the same next one.
    const LockFolder where = lockFolder();
    if (!where.usable)
        return InstanceLock::Unavailable;
    const QByteArray folder = QFile::encodeName(where.path);
    const QByteArray name = QFile::encodeName(applicationName);
    const FolderGuard guard(folder);
    if (guard.blocked())
        return InstanceLock::Unavailable;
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
