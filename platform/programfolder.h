#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// File names are bytes, and a folder name need not be valid UTF-8 ("spiel-\xff\xfe"). The
// toolkit's own conversion replaces such bytes, after which the path names nothing. These two
// keep every byte: one that is not part of valid UTF-8 becomes a lone low surrogate
// (U+DC80..U+DCFF), which valid text never holds, and turns back into that byte.
QString pathFromNative(const QByteArray& native);
QByteArray nativeFromPath(const QString& path);

// The folder that holds the running program file, without a trailing separator; its bytes are
// kept as pathFromNative() keeps them, so every path built on it reaches the file.
QString programFolder();
// The program file's name without its extension ("roulette").
QString programName();
// Tests pretend to run from another folder or under another name; empty restores.
void setProgramFolder(const QString& folder);
void setProgramName(const QString& name);
// folder + separator + file name.
QString pathInProgramFolder(const QString& fileName);
// The same as the system's bytes, taken from the program file's real path as it is.
QByteArray nativePathInProgramFolder(const QString& fileName);
// The program folder as the system's bytes.
QByteArray nativeProgramFolder();

} // namespace platform
