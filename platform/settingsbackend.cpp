#include "platform/settingsbackend.h"

#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString g_configFolder;
SettingsWriteFailure g_lastFailure;
std::optional<SetAsideStore> g_setAside;

Q_LOGGING_CATEGORY(lcStore, "roulette.settings")

const QString kMakerFolder = QStringLiteral("Velquist");

// Far more than any hand edit makes; what does not fit is set aside rather than held in memory
// (a line or value is limited on its own, so a long comment costs nothing but reading time).
constexpr qint64 kMaxStoreBytes = qint64(256) << 20;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Unreadable and TooBig are the file's own state; Inaccessible is this process's (no file
// descriptor left, no memory), so such a file is neither set aside nor written over.
enum class StoreKind { Absent, Text, NotAFile, Unreadable, TooBig, Inaccessible };

struct StoreFile {
    StoreFile(StoreKind k = StoreKind::Absent, QByteArray text = {}, mode_t m = 0)
        : kind(k), content(std::move(text)), mode(m) {}
    StoreKind kind;
    QByteArray content;
    mode_t mode;
    int error = 0;
};

// What a failed open or read says about the file, from errno.
StoreFile failedRead() {
    const int error = errno;
    StoreFile file(error == EACCES || error == EPERM || error == EIO ? StoreKind::Unreadable
                                                                     : StoreKind::Inaccessible);
    file.error = error;
    return file;
}

// What a read of the file found, kept while the file stays the same: the sound switch is read
// before every sound, and a store padded with a long comment would be read again each time.
struct ReadCache {
    QByteArray path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};
    StoreFile file;
    IniFile ini;
};
ReadCache g_cache;

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The file at path. Only a regular file is the store: a link, a named pipe, a device or a folder
// in its place is not followed, waited on or read. A file that is there but cannot be read, or
// is too big to hold, is not read either, and must never be overwritten.
StoreFile readStoreFile(const QByteArray& path) {
    FileDescriptor fd(
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        if (errno == ELOOP || errno == ENXIO || errno == EWOULDBLOCK)
            return StoreFile(StoreKind::NotAFile);
        return failedRead();
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return failedRead();
    if (!S_ISREG(info.st_mode))
        return StoreFile(StoreKind::NotAFile);
    if (info.st_size > kMaxStoreBytes)
        return StoreFile(StoreKind::TooBig);
    if (g_cache.path == path && g_cache.device == info.st_dev && g_cache.inode == info.st_ino &&
        g_cache.size == info.st_size && sameTime(g_cache.modified, info.st_mtim) &&
        sameTime(g_cache.changed, info.st_ctim))
        return g_cache.file;
    StoreFile file(StoreKind::Text, {}, static_cast<mode_t>(info.st_mode & 07777));
    file.content.reserve(info.st_size);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failedRead();
        if (got == 0)
            break;
        file.content.append(buffer, got);
        if (file.content.size() > kMaxStoreBytes)
            return StoreFile(StoreKind::TooBig);
    }
    g_cache = {path,         info.st_dev,  info.st_ino, info.st_size,
               info.st_mtim, info.st_ctim, file,        IniFile(file.content)};
    return file;
}

// A store the game cannot read is moved out of the way under a name that says why, so that the
// next write starts afresh without destroying it. Nothing when it could not be moved.
std::optional<QString> setAside(const QByteArray& path, StoreKind kind) {
    const bool tooBig = kind == StoreKind::TooBig;
    std::optional<QString> aside = setAsideStoreFile(
        QFile::decodeName(path), tooBig ? QStringLiteral("zu-gross") : QStringLiteral("unlesbar"));
    if (aside)
        g_setAside = SetAsideStore{*aside, tooBig};
    return aside;
}

// The store as the game may use it: a file it cannot read has been set aside first.
StoreFile usableStoreFile(const QByteArray& path) {
    StoreFile file = readStoreFile(path);
    if ((file.kind == StoreKind::Unreadable || file.kind == StoreKind::TooBig) &&
        setAside(path, file.kind))
        return {};
    return file;
}

bool fail(const QString& folder, int error) {
    g_lastFailure = {folder, error};
    return false;
}

// Why the folder cannot be made: the first part of its path that exists is no folder, or does
// not let us in.
int whyFolderIsMissing(const QString& folder) {
    QFileInfo part(folder);
    while (!part.exists() && !part.isRoot() && part.path() != part.filePath())
        part = QFileInfo(part.path());
    if (!part.isDir())
        return ENOTDIR;
    return ::access(QFile::encodeName(part.filePath()).constData(), W_OK | X_OK) == 0 ? EIO : errno;
}

bool writeAll(int fd, const QByteArray& content) {
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t wrote =
            ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

mode_t defaultFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A write cut short by a kill leaves its unfinished new file; only one game writes the store, so
// any such file of ours is left over and goes before the next write.
void removeUnfinishedFiles(const QString& folder, const QString& path) {
    const QString prefix = QFileInfo(path).fileName() + QLatin1Char('.');
    const QStringList names = QDir(folder).entryList({prefix + QStringLiteral("??????")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QByteArray native = QFile::encodeName(folder + QLatin1Char('/') + name);
        struct stat info {};
        if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::getuid())
            ::unlink(native.constData());
    }
}

// A new file of our own, written and synced in full, then given the store's name: a reader or
// a crash sees the old store or the new one. Renaming replaces whatever had the name (a link
// included) instead of writing into what it points at. The system's error number, 0 once done;
// it touches nothing shared, so a worker thread may call it.
int replaceFile(const QString& folder, const QString& path, const QByteArray& content,
                mode_t mode) {
    const QByteArray nativeFolder = QFile::encodeName(folder);
    const QByteArray nativePath = QFile::encodeName(path);
    removeUnfinishedFiles(folder, path);
    QByteArray temporary = nativePath + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return errno;
    int error = 0;
    if (::fchmod(fd.get(), mode) != 0 || !writeAll(fd.get(), content) || ::fsync(fd.get()) != 0)
        error = errno ? errno : EIO;
    if (::close(fd.release()) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), nativePath.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return error;
    }
    // The new name itself must survive a power cut as well.
    FileDescriptor folderFd(::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() >= 0)
        ::fsync(folderFd.get());
    return 0;
}

bool replaceStoreFile(const QString& folder, const QString& path, const QByteArray& content,
                      mode_t mode) {
    const int error = replaceFile(folder, path, content, mode);
    return error == 0 || fail(folder, error);
}

} // namespace

QString homeFolder() {
    const QByteArray home = qgetenv("HOME");
    if (home.startsWith('/'))
        return QFile::decodeName(home);
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
        return QFile::decodeName(user->pw_dir);
    return QStringLiteral("/");
}

QString configFolder() {
    if (!g_configFolder.isEmpty())
        return g_configFolder;
    // A relative XDG_CONFIG_HOME is invalid and ignored: it would put the store below whatever
    // folder the game was started from.
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (xdg.startsWith('/'))
        return QDir::cleanPath(QFile::decodeName(xdg));
    return QDir::cleanPath(homeFolder() + QStringLiteral("/.config"));
}

void setConfigFolder(const QString& folder) {
    g_configFolder = folder;
}

QString settingsFilePath(const QString& applicationName) {
    return configFolder() + QLatin1Char('/') + kMakerFolder + QLatin1Char('/') + applicationName +
           QStringLiteral(".ini");
}

QString readSetting(const QString& applicationName, const QString& section, const QString& key,
                    const QString& fallback) {
    const StoreFile file = usableStoreFile(QFile::encodeName(settingsFilePath(applicationName)));
    if (file.kind != StoreKind::Text)
        return fallback;
    return g_cache.ini.value(section.toUtf8(), key.toUtf8()).value_or(fallback);
}

bool writeSetting(const QString& applicationName, const QString& section, const QString& key,
                  const QString& value) {
    return writeSettingBytes(applicationName, section, key, value.toUtf8());
}

bool writeSettingBytes(const QString& applicationName, const QString& section, const QString& key,
                       const QByteArray& value) {
    g_lastFailure = {};
    const QString path = settingsFilePath(applicationName);
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return fail(folder, whyFolderIsMissing(folder));
    const QByteArray nativePath = QFile::encodeName(path);
    const StoreFile old = usableStoreFile(nativePath);
    if (old.kind == StoreKind::Unreadable || old.kind == StoreKind::TooBig)
        return fail(folder, EACCES);
    if (old.kind == StoreKind::Inaccessible)
        return fail(folder, old.error);
    IniFile ini = old.kind == StoreKind::Text ? g_cache.ini : IniFile();
    ini.setValue(section.toUtf8(), key.toUtf8(), value);
    return replaceStoreFile(folder, path, ini.content(),
                            old.kind == StoreKind::Text ? old.mode : defaultFileMode());
}

std::optional<SetAsideStore> takeSetAsideStore() {
    return std::exchange(g_setAside, std::nullopt);
}

QString storeFilePath(const QString& fileName) {
    return configFolder() + QLatin1Char('/') + kMakerFolder + QLatin1Char('/') + fileName;
}

std::optional<QByteArray> readStoreFile(const QString& path) {
    const std::optional<StoreFile> file = readStoreFile(QFile::encodeName(path));
    if (!file)
        return std::nullopt;
    return file->content;
}

bool writeStoreFile(const QString& path, const QByteArray& content) {
    g_lastFailure = {};
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return fail(folder, whyFolderIsMissing(folder));
    const std::optional<StoreFile> old = readStoreFile(QFile::encodeName(path));
    return replaceStoreFile(folder, path, content, old ? old->mode : defaultFileMode());
}

PrivateFile readPrivateStoreFile(const QString& path, qint64 mostBytes) {
    FileDescriptor fd(::open(QFile::encodeName(path).constData(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    PrivateFile file;
    if (fd.get() < 0) {
        file.error = errno;
        if (errno == ENOENT || errno == ENOTDIR)
            file.state = PrivateFile::Absent;
        else if (errno == ELOOP || errno == ENXIO || errno == EWOULDBLOCK || errno == EACCES ||
                 errno == EPERM || errno == EIO)
            file.state = PrivateFile::Unusable;
        else
            file.state = PrivateFile::Inaccessible;
        return file;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        file.error = errno;
        file.state = PrivateFile::Inaccessible;
        return file;
    }
    // A second name would let whoever planted it read or change what the game writes.
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_size > mostBytes) {
        file.state = PrivateFile::Unusable;
        return file;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            file.error = errno;
            file.state = errno == EIO ? PrivateFile::Unusable : PrivateFile::Inaccessible;
            return file;
        }
        if (got == 0)
            break;
        file.content.append(buffer, got);
        if (file.content.size() > mostBytes) {
            file.state = PrivateFile::Unusable;
            return file;
        }
    }
    file.state = PrivateFile::Read;
    return file;
}

int writePrivateStoreFile(const QString& path, const QByteArray& content) {
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return whyFolderIsMissing(folder);
    return replaceFile(folder, path, content, S_IRUSR | S_IWUSR);
}

std::optional<QString> setAsideStoreFile(const QString& path, const QString& why) {
    const QByteArray native = QFile::encodeName(path);
    for (int number = 1; number < 100; ++number) {
        const QByteArray aside = native + '.' + QFile::encodeName(why) +
                                 (number == 1 ? QByteArray() : '.' + QByteArray::number(number));
        if (::renameat2(AT_FDCWD, native.constData(), AT_FDCWD, aside.constData(),
                        RENAME_NOREPLACE) == 0) {
            qCWarning(lcStore) << path << "set aside as" << QFile::decodeName(aside);
            return QFile::decodeName(aside);
        }
        if (errno != EEXIST)
            break;
    }
    qCWarning(lcStore) << path << "cannot be set aside:" << std::strerror(errno);
    return std::nullopt;
}

int removeStoreFile(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return errno == ENOENT ? 0 : errno;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    FileDescriptor folderFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() >= 0)
        ::fsync(folderFd.get());
    return 0;
}

SettingsWriteFailure lastSettingsWriteFailure() {
    return g_lastFailure;
}

} // namespace platform
