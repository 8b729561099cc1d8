#include "platform/settingsbackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString g_configFolder;
SettingsWriteFailure g_lastFailure;

const QString kMakerFolder = QStringLiteral("Velquist");

// Far more than the game ever writes; a bigger file is not the game's store.
constexpr qint64 kMaxStoreBytes = 1 << 20;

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

struct StoreFile {
    QByteArray content;
    mode_t mode = 0;
};

// The text of the regular file at path. Anything else there (a link, a named pipe, a device,
// a folder, something huge) is not the store: it is not followed, waited on or read.
std::optional<StoreFile> readStoreFile(const QByteArray& path) {
    FileDescriptor fd(
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxStoreBytes)
        return std::nullopt;
    StoreFile file;
    file.mode = info.st_mode & 07777;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return file;
        file.content.append(buffer, got);
        if (file.content.size() > kMaxStoreBytes)
            return std::nullopt;
    }
}

// QSettings opens the names it is given as they are (following links, waiting on named pipes)
// and guards its writes with a lock file that it waits for. So it only ever sees a private
// copy in a folder that this process has just made for itself.
class WorkingCopy {
public:
    explicit WorkingCopy(const QByteArray& content) {
        QFile file(path());
        m_valid = m_folder.isValid() && file.open(QIODevice::WriteOnly) &&
                  file.write(content) == content.size();
    }
    bool isValid() const { return m_valid; }
    QString path() const { return m_folder.filePath(QStringLiteral("store.ini")); }
    QByteArray content() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_folder;
    bool m_valid = false;
};

// The values of the last text read; the sound switch is read on every sound request.
struct ParsedStore {
    QByteArray content;
    QMap<QString, QVariant> values;
    bool valid = false;
};

// QSettings turns a value that begins with "@" into binary data of any type and size (a
// hand-edited "@Variant(...)" has made it ask for 60 GB). The game only ever stores texts, and
// QSettings writes a text that begins with "@" as "@@", so a line whose value begins with a
// single "@", or with an escape that could make one, is not the game's and is dropped.
QByteArray withoutEncodedValues(const QByteArray& content) {
    QByteArray kept;
    kept.reserve(content.size());
    QByteArray lines = content;
    lines.replace('\r', '\n');
    for (const QByteArray& line : lines.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        QByteArray value = equals < 0 ? QByteArray() : line.mid(equals + 1).trimmed();
        while (value.startsWith('"'))
            value = value.mid(1).trimmed();
        const bool encoded =
            (value.startsWith('@') && !value.startsWith("@@")) || value.startsWith('\\');
        if (!encoded)
            kept += line + '\n';
    }
    return kept;
}

const QMap<QString, QVariant>& parse(const QByteArray& content) {
    static ParsedStore last;
    if (last.valid && last.content == content)
        return last.values;
    last = {content, {}, false};
    if (content.isEmpty()) {
        last.valid = true;
        return last.values;
    }
    WorkingCopy copy(withoutEncodedValues(content));
    if (!copy.isValid())
        return last.values;
    const QSettings store(copy.path(), QSettings::IniFormat);
    for (const QString& key : store.allKeys())
        last.values.insert(key, store.value(key));
    last.valid = true;
    return last.values;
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
// included) instead of writing into what it points at.
bool replaceStoreFile(const QString& folder, const QString& path, const QByteArray& content,
                      mode_t mode) {
    const QByteArray nativeFolder = QFile::encodeName(folder);
    const QByteArray nativePath = QFile::encodeName(path);
    removeUnfinishedFiles(folder, path);
    QByteArray temporary = nativePath + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return fail(folder, errno);
    int error = 0;
    if (::fchmod(fd.get(), mode) != 0 || !writeAll(fd.get(), content) || ::fsync(fd.get()) != 0)
        error = errno ? errno : EIO;
    if (::close(fd.release()) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), nativePath.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return fail(folder, error);
    }
    // The new name itself must survive a power cut as well.
    FileDescriptor folderFd(::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() >= 0)
        ::fsync(folderFd.get());
    return true;
}

} // namespace

QString configFolder() {
    if (!g_configFolder.isEmpty())
        return g_configFolder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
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
    const std::optional<StoreFile> file =
        readStoreFile(QFile::encodeName(settingsFilePath(applicationName)));
    const QMap<QString, QVariant>& values = parse(file ? file->content : QByteArray());
    const QVariant value = values.value(section + QLatin1Char('/') + key);
    if (!value.isValid())
        return fallback;
    // A hand-edited "a, b" comes back as a list; the game only ever stores single texts.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

bool writeSetting(const QString& applicationName, const QString& section, const QString& key,
                  const QString& value) {
    g_lastFailure = {};
    const QString path = settingsFilePath(applicationName);
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return fail(folder, whyFolderIsMissing(folder));
    const std::optional<StoreFile> old = readStoreFile(QFile::encodeName(path));
    WorkingCopy copy(old ? withoutEncodedValues(old->content) : QByteArray());
    if (!copy.isValid())
        return fail(QDir::tempPath(), errno ? errno : EIO);
    {
        QSettings store(copy.path(), QSettings::IniFormat);
        store.setValue(section + QLatin1Char('/') + key, value);
        store.sync();
        // A format error only says that the old text was partly unreadable; what could be read
        // and the new value have been written all the same, which repairs the store.
        if (store.status() == QSettings::AccessError)
            return fail(QDir::tempPath(), EIO);
    }
    return replaceStoreFile(folder, path, copy.content(), old ? old->mode : defaultFileMode());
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

SettingsWriteFailure lastSettingsWriteFailure() {
    return g_lastFailure;
}

} // namespace platform
