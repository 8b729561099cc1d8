/*
 * Keeps a settings file as a vector of lines, each holding its bytes and the exact break that
 * ended it, so content() gives the input back unchanged until setValue() touches a line. findKey()
 * walks the lines, tracking whether the latest header opened the wanted section, and value() and
 * setValue() both go through it so they pick the same line. Values are stored through
 * escapedIniValue() and read through unescapedIniValue(), which share one escape table and agree
 * on quoting and the doubled leading "@".
 */
#include "platform/inifile.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace platform {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Strips only spaces and tabs, from both ends; a stray "\r" or other whitespace stays part of the
// text.
QByteArrayView trimmed(QByteArrayView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// The section a line opens, or nothing when it opens none.
std::optional<QByteArrayView> sectionOf(QByteArrayView line) {
    // Text after the "]" is ignored, and a missing "]" takes the rest of the line, so "[Game] x"
    // and "[Game" both open "Game"; blanks inside the brackets stay, so "[ Game ]" opens " Game ".
    line = trimmed(line);
    if (!line.startsWith('['))
        return std::nullopt;
    const qsizetype end = line.indexOf(']');
    return end < 0 ? line.sliced(1) : line.sliced(1, end - 1);
}

bool isComment(QByteArrayView line) {
    line = trimmed(line);
    return line.startsWith(';') || line.startsWith('#');
}

struct Escape {
    char letter;
    char byte;
};
constexpr std::array<Escape, 11> kEscapes{{{'a', '\a'},
                                           {'b', '\b'},
                                           {'f', '\f'},
                                           {'n', '\n'},
                                           {'r', '\r'},
                                           {'t', '\t'},
                                           {'v', '\v'},
                                           {'"', '"'},
                                           {'\'', '\''},
                                           {'?', '?'},
                                           {'\\', '\\'}}};

} // namespace

// Splits at "\n", "\r" or "\r\n" and keeps each break with its line: "a\r\nb" becomes "a" with
// "\r\n" and "b" with no break, and empty content gives no lines.
IniFile::IniFile(const QByteArray& content) {
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = start;
        while (end < content.size() && content[end] != '\n' && content[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < content.size())
            next +=
                (content[next] == '\r' && next + 1 < content.size() && content[next + 1] == '\n')
                    ? 2
                    : 1;
        m_lines.push_back({content.sliced(start, end - start), content.sliced(end, next - end)});
        start = next;
    }
}

std::optional<std::size_t> IniFile::findKey(QByteArrayView section, QByteArrayView key) const {
    std::optional<std::size_t> found;
    // Lines before the first header belong to no section and never match.
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const QByteArrayView line = m_lines[i].text;
        if (const std::optional<QByteArrayView> opened = sectionOf(line)) {
            inSection = *opened == section;
            continue;
        }
        if (!inSection || isComment(line))
            continue;
        const qsizetype equals = line.indexOf('=');
        // The name before the first "=" is compared trimmed, so "Speed = 3" matches key "Speed";
        // each later match overwrites found, leaving the last.
        if (equals >= 0 && trimmed(line.first(equals)) == key)
            found = i;
    }
    return found;
}

std::optional<QString> IniFile::value(QByteArrayView section, QByteArrayView key) const {
    const std::optional<std::size_t> line = findKey(section, key);
    if (!line)
        return std::nullopt;
    const QByteArrayView text = m_lines[*line].text;
    // Everything after the first "=", blanks included; unescapedIniValue() drops the unquoted
    // ones.
    const QByteArrayView raw = text.sliced(text.indexOf('=') + 1);
    if (raw.size() > kMaxValueBytes)
        return std::nullopt;
    return unescapedIniValue(raw);
}

void IniFile::setValue(QByteArrayView section, QByteArrayView key, const QByteArray& value) {
    const QByteArray escaped = escapedIniValue(value);
    if (const std::optional<std::size_t> line = findKey(section, key)) {
        // The key as it was spelled stays; only what follows its "=" is new.
        QByteArray& text = m_lines[*line].text;
        // Blanks before and after the "=" that precede the value stay too.
        text = text.left(text.indexOf('=') + 1) + escaped;
        return;
    }
    const QByteArray newLine = key.toByteArray() + '=' + escaped;
    // After the last line of the last such section that is not blank, so that a blank line that
    // parts it from the next section stays where it is.
    std::optional<std::size_t> after;
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (const std::optional<QByteArrayView> opened = sectionOf(m_lines[i].text)) {
            inSection = *opened == section;
            if (inSection)
                after = i;
        } else if (inSection && !trimmed(m_lines[i].text).isEmpty()) {
            after = i;
        }
    }
    if (after) {
        Line& previous = m_lines[*after];
        // A file's last line without a break gets one, and the new line copies its neighbour's
        // break, so a "\r\n" file stays "\r\n".
        if (previous.lineBreak.isEmpty())
            previous.lineBreak = "\n";
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(*after) + 1,
                       {newLine, previous.lineBreak});
        return;
    }
    // No such section exists: a new one is appended, parted by one blank line unless the file
    // already ends in a blank line.
    if (!m_lines.empty()) {
        if (m_lines.back().lineBreak.isEmpty())
            m_lines.back().lineBreak = "\n";
        if (!trimmed(m_lines.back().text).isEmpty())
            m_lines.push_back({{}, "\n"});
    }
    m_lines.push_back({'[' + section.toByteArray() + ']', "\n"});
    m_lines.push_back({newLine, "\n"});
}

QByteArray IniFile::content() const {
    QByteArray all;
    qsizetype size = 0;
    for (const Line& line : m_lines)
        size += line.text.size() + line.lineBreak.size();
    all.reserve(size);
    for (const Line& line : m_lines)
        all += line.text + line.lineBreak;
    return all;
}

QByteArray escapedIniValue(const QByteArray& value) {
    QByteArray result;
    result.reserve(value.size() + 2);
    // A text that begins with "@" would read as data of another kind.
    if (value.startsWith('@'))
        result += '@';
    bool needsQuotes = false;
    // After a numeric escape a hex digit would be read as part of it.
    bool escapeNextIfHexDigit = false;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // One separator anywhere quotes the whole value, since the reader splits at "," and stops
        // at ";" only outside quotes.
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        // The flag stays set across such digits, so bytes 01 'A' 'B' become "\x1\x41\x42"; as
        // "\x1AB" the reader would take all three digits as one number.
        if (escapeNextIfHexDigit && isHexDigit(c)) {
            result += "\\x" + QByteArray::number(byte, 16);
            continue;
        }
        escapeNextIfHexDigit = false;
        const auto escape = std::find_if(kEscapes.begin(), kEscapes.end(),
                                         [c](const Escape& e) { return e.byte == c; });
        // The reader takes "\0" as an octal escape, so a digit after it must be escaped too.
        if (c == '\0') {
            result += "\\0";
            escapeNextIfHexDigit = true;
        } else if (escape != kEscapes.end() && c != '\'' && c != '?') {
            result += '\\';
            result += escape->letter;
        } else if (byte <= 0x1f) {
            result += "\\x" + QByteArray::number(byte, 16);
            escapeNextIfHexDigit = true;
        } else {
            result += c;
        }
    }
    // Tabs are already escaped, so only a space can be a blank at either end, and unquoted it
    // would be dropped on reading.
    if (needsQuotes || result.startsWith(' ') || result.endsWith(' '))
        return '"' + result + '"';
    return result;
}

std::optional<QString> unescapedIniValue(QByteArrayView value) {
    QStringList items;
    QByteArray item;
    // Blanks outside quotes around an item are not part of it; up to here the item is kept.
    qsizetype kept = 0;
    bool quoted = false;
    // Cuts the item's trailing unquoted blanks, then decodes its bytes as UTF-8.
    const auto endItem = [&] {
        item.truncate(kept);
        items << QString::fromUtf8(item);
        item.clear();
        kept = 0;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // The quote marks themselves are dropped; a value may go in and out of quotes any number
        // of times.
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && c == ';')
            break;
        if (!quoted && c == ',') {
            endItem();
            continue;
        }
        // Blanks before an item are dropped; those after text are kept without moving kept, so
        // trailing ones are cut: " ab  " gives "ab".
        if (!quoted && isBlank(c)) {
            if (!item.isEmpty())
                item += c;
            continue;
        }
        // A backslash as the last byte stands for itself.
        if (c != '\\' || i + 1 == value.size()) {
            item += c;
            kept = item.size();
            continue;
        }
        const char letter = value[++i];
        const auto escape = std::find_if(kEscapes.begin(), kEscapes.end(),
                                         [letter](const Escape& e) { return e.letter == letter; });
        char16_t unit = 0;
        if (escape != kEscapes.end()) {
            // An escaped quote adds the byte without toggling quoted.
            item += escape->byte;
        } else if (letter == 'x' && i + 1 < value.size() && isHexDigit(value[i + 1])) {
            for (int digits = 0; digits < 4 && i + 1 < value.size() && isHexDigit(value[i + 1]);
                 ++digits)
                unit = static_cast<char16_t>(unit * 16 + hexValue(value[++i]));
            item += QString(QChar(unit)).toUtf8();
        } else if (letter >= '0' && letter <= '7') {
            unit = static_cast<char16_t>(letter - '0');
            for (int digits = 1;
                 digits < 3 && i + 1 < value.size() && value[i + 1] >= '0' && value[i + 1] <= '7';
                 ++digits)
                unit = static_cast<char16_t>(unit * 8 + (value[++i] - '0'));
            item += QString(QChar(unit)).toUtf8();
        } else {
            // Any other letter stands for itself: "\q" reads as "q".
            item += letter;
        }
        kept = item.size();
    }
    endItem();
    // "a,b" and " a , b" both read as "a, b".
    QString text = items.join(QStringLiteral(", "));
    // A single leading "@" marks other data; a doubled one is the escaped "@" escapedIniValue()
    // writes.
    if (text.startsWith(QLatin1Char('@'))) {
        if (!text.startsWith(QStringLiteral("@@")))
            return std::nullopt;
        text.remove(0, 1);
    }
    return text;
}

} // namespace platform
