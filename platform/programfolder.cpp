/*
 * Finds the running program's folder and name from its real path as system bytes, and turns such
 * bytes into text and back without losing any. Valid UTF-8 runs are decoded as usual, and each
 * stray byte becomes one escape unit that nativeFromPath turns back into that byte. A folder or
 * name set by a test wins over the system's answer until it is set to empty again.
 */
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace platform {
namespace {

// A stray byte is always 0x80 or above, since lower bytes are valid on their own, and becomes
// kEscapeBase plus the byte: 0xFF gives U+DCFF.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at text[i], or 0 when none starts there.
qsizetype validSequence(const QByteArray& text, qsizetype i) {
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads 0xC0 and 0xC1 fall to the last branch because they could only start overlong forms,
    // and so do leads above 0xF4.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // No overlong forms and no surrogates.
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Only the second byte has a narrowed range. A sequence cut off by the end of text is not
    // valid, so its lead is escaped on its own.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (qsizetype k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return length;
}

// A unit in the escape range right after a high surrogate is the second half of a real pair, so it
// stays text.
bool isEscapedByte(const QString& path, qsizetype i) {
    const char16_t unit = path[i].unicode();
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF &&
           (i == 0 || !path[i - 1].isHighSurrogate());
}

QString g_programFolder;
QString g_programName;

// The program file's real path as the system's bytes. The toolkit's own answer is text, and a
// folder name that is not valid text comes back from it mangled or empty.
QByteArray nativeProgramFile() {
    QByteArray path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // A link that fills the whole buffer may have been cut short, so it counts as failed like an
    // unreadable one.
    if (length <= 0 || length >= path.size())
        return QFile::encodeName(QCoreApplication::applicationFilePath());
    path.truncate(length);
    return path;
}

} // namespace

QString pathFromNative(const QByteArray& native) {
    QString path;
    path.reserve(native.size());
    qsizetype i = 0;
    while (i < native.size()) {
        qsizetype end = i;
        while (end < native.size()) {
            const qsizetype length = validSequence(native, end);
            if (length == 0)
                break;
            end += length;
        }
        path += QString::fromUtf8(native.constData() + i, end - i);
        if (end < native.size())
            path += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(native[end++])));
        i = end;
    }
    return path;
}

QByteArray nativeFromPath(const QString& path) {
    QByteArray native;
    native.reserve(path.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscapedByte(path, i))
            continue;
        native += QStringView(path).sliced(start, i - start).toUtf8();
        native += char(path[i].unicode() - kEscapeBase);
        start = i + 1;
    }
    native += QStringView(path).sliced(start).toUtf8();
    return native;
}

QString programFolder() {
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    const QByteArray file = nativeProgramFile();
    return pathFromNative(file.left(file.lastIndexOf('/')));
}

QString programName() {
    if (!g_programName.isEmpty())
        return g_programName;
    const QByteArray file = nativeProgramFile();
    // completeBaseName drops only the last suffix, so "a.b.c" gives "a.b".
    return QFileInfo(pathFromNative(file.mid(file.lastIndexOf('/') + 1))).completeBaseName();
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
        return nativeFromPath(g_programFolder);
    const QByteArray file = nativeProgramFile();
    return file.left(file.lastIndexOf('/'));
}

QByteArray nativePathInProgramFolder(const QString& fileName) {
    return nativeProgramFolder() + '/' + nativeFromPath(fileName);
}

} // namespace platform
