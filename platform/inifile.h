#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace platform {

// The settings file as the lines it holds. Reading finds a key's value; writing changes only the
// one line of that key (or adds it), so everything else in the file, whatever a hand edit put
// there (comments, foreign sections and keys, NUL bytes, bytes that are not UTF-8, odd escapes),
// is written back byte for byte.
class IniFile {
public:
    explicit IniFile(const QByteArray& content = {});

    // The text of section/key, nothing when the key does not exist or its value is not one the
    // game could have written (binary data, or a value longer than kMaxValueBytes).
    std::optional<QString> value(QByteArrayView section, QByteArrayView key) const;
    // value is the bytes to store: UTF-8 text, or a path's own bytes that may be no text at all.
    void setValue(QByteArrayView section, QByteArrayView key, const QByteArray& value);
    QByteArray content() const;

    // A longer value is not the game's: nothing the game writes comes near it.
    static constexpr qsizetype kMaxValueBytes = 64 * 1024;

private:
    struct Line {
        QByteArray text; // without its line break
        QByteArray lineBreak;
    };
    // The line of the key's value that a reader takes: the last one in the last such section.
    std::optional<std::size_t> findKey(QByteArrayView section, QByteArrayView key) const;

    std::vector<Line> m_lines;
};

// A value as the file holds it: quoted where it has to be, control characters, quotes and
// backslashes escaped, a leading "@" doubled; every other byte as it is.
QByteArray escapedIniValue(const QByteArray& value);
// The text a value of the file stands for. A value that is a list ("a, b") reads as that text.
// Nothing when it stands for data of another kind (it begins with a single "@").
std::optional<QString> unescapedIniValue(QByteArrayView value);

} // namespace platform
