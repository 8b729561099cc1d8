#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Per-user INI files, one per application name, under the XDG config folder
// ($XDG_CONFIG_HOME when it is an absolute path, else ~/.config) in the maker's folder. Only a
// regular file counts as the store: a link, named pipe, device or folder in its place reads as
// an empty store and is replaced, never followed, by the next write. A regular file that cannot
// be read is never overwritten: it is set aside (see takeSetAsideStore()) and the store starts
// afresh. No store operation waits on a lock.
QString configFolder();
// The user's home folder: $HOME when it is an absolute path, else the user's entry.
QString homeFolder();
// Tests point the store at a temporary folder; an empty text restores the default.
void setConfigFolder(const QString& folder);
QString settingsFilePath(const QString& applicationName);

// The stored text of section/key, or fallback when the key does not exist.
QString readSetting(const QString& applicationName, const QString& section, const QString& key,
                    const QString& fallback);
// Stores and syncs to disk before returning (atomically: temporary file and rename). Every
// other line of the file is kept as it was, byte for byte.
// False when the store refused the write; the value is then lost.
bool writeSetting(const QString& applicationName, const QString& section, const QString& key,
                  const QString& value);
// The same for a value that is a path's own bytes, which need not be text.
bool writeSettingBytes(const QString& applicationName, const QString& section, const QString& key,
                       const QByteArray& value);

// A store that could not be read and was moved aside: its new name, and whether it was too big
// (else unreadable). Handed out once, so that the player is told once.
struct SetAsideStore {
    QString path;
    bool tooBig = false;
};
std::optional<SetAsideStore> takeSetAsideStore();

// Other files of the game in the store's folder, read and written the same careful way: only a
// regular file is read, and a write replaces the file whole (new file, synced, renamed), so a
// kill leaves the old text or the new one.
QString storeFilePath(const QString& fileName);
std::optional<QByteArray> readStoreFile(const QString& path);
bool writeStoreFile(const QString& path, const QByteArray& content);

// A file that only the game writes and only the game reads (the journal of a game in progress).
// Only a regular file with no other name is read; a link of either kind, a named pipe, a folder
// or a device at its name, a file the game may not read or one larger than mostBytes is
// Unusable, and is neither followed nor read. Inaccessible is this process's own trouble (no
// file descriptor left): the file may be fine and must stay as it is.
struct PrivateFile {
    enum State { Absent, Read, Unusable, Inaccessible };
    State state = Absent;
    QByteArray content;
    int error = 0;
};
PrivateFile readPrivateStoreFile(const QString& path, qint64 mostBytes);
// Replaces the file whole (new file readable by the user only, synced, renamed). Returns the
// system's error number, 0 once the file is on disk. Safe to call from a worker thread.
int writePrivateStoreFile(const QString& path, const QByteArray& content);
// Moves the file, whatever it is, to "<path>.<why>" (".<why>.2" and on when that is taken),
// never over another file; its new name, or nothing when it could not be moved.
std::optional<QString> setAsideStoreFile(const QString& path, const QString& why);
// The system's error number, 0 once the name is gone (or was never there).
int removeStoreFile(const QString& path);

// Why the last writeSetting() or writeStoreFile() failed: the folder it could not write to and the
// system's error number (EACCES, EROFS, ENOSPC, ENOTDIR...). Empty after a write that succeeded.
struct SettingsWriteFailure {
    QString folder;
    int error = 0;
};
SettingsWriteFailure lastSettingsWriteFailure();

} // namespace platform
