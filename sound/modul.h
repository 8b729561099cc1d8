#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The free functions that every window shares: sound effects, a blocking pause and the file
// test. None of them keeps state between calls.
namespace Modul {

// mode 1 starts the named sound file from the program folder and returns at once; mode 0
// stops it and releases it; any other mode does nothing. Obeys the "Sounds" switch, read on
// every call. Every failure ends the request silently.
void Sound(const QString& name, std::int16_t mode);

// Blocks the thread for tenths × 100 ms; nothing else runs meanwhile. Throws
// std::overflow_error when the milliseconds leave the 32-bit range.
void Pause(std::int32_t tenths);

// Whether the file can be opened for reading; a folder, a named pipe or a device cannot.
bool FileExists(const QString& path);
// The same for a path as the system's bytes, which need not be valid text.
bool FileExists(const QByteArray& nativePath);

// The full path a sound name is played from: ".mid" is added unless the name ends in ".wav".
QString SoundPath(const QString& name);

} // namespace Modul
