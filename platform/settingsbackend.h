#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Per-user INI files, one per application name, under the XDG config folder
// ($XDG_CONFIG_HOME, else ~/.config) in the maker's folder. Only a regular file counts as the
// store: a link, named pipe, device or folder in its place reads as an empty store and is
// replaced, never followed, by the next write. No store operation waits on a lock.
QString configFolder();
// Tests point the store at a temporary folder; an empty text restores the default.
void setConfigFolder(const QString& folder);
QString settingsFilePath(const QString& applicationName);

// The stored text of section/key, or fallback when the key does not exist.
QString readSetting(const QString& applicationName, const QString& section, const QString& key,
                    const QString& fallback);
// Stores and syncs to disk before returning (atomically: temporary file and rename).
// False when the store refused the write; the value is then lost.
bool writeSetting(const QString& applicationName, const QString& section, const QString& key,
                  const QString& value);

// Other files of the game in the store's folder, read and written the same careful way: only a
// regular file is read, and a write replaces the file whole (new file, synced, renamed), so a
// kill leaves the old text or the new one.
QString storeFilePath(const QString& fileName);
std::optional<QByteArray> readStoreFile(const QString& path);
bool writeStoreFile(const QString& path, const QByteArray& content);

// Why the last writeSetting() or writeStoreFile() failed: the folder it could not write to and the
// system's error number (EACCES, EROFS, ENOSPC, ENOTDIR...). Empty after a write that succeeded.
struct SettingsWriteFailure {
    QString folder;
    int error = 0;
};
SettingsWriteFailure lastSettingsWriteFailure();

} // namespace platform
