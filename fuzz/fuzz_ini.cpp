// The settings file's codec on its own, fed any bytes: reading and writing back changes nothing,
// a value written reads back as written, and a write leaves every other line as it was.
#include "platform/inifile.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const char* const kKeys[] = {"Version", "Runtimes", "Inst_Path", "First", "Sounds", "1", "2", "3"};

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const platform::IniFile file(input);
    check(file.content() == input);

    // The first byte picks the key, the rest up to a NUL byte is the value, after it the file.
    if (input.isEmpty())
        return 0;
    const char* key = kKeys[static_cast<unsigned char>(input[0]) % std::size(kKeys)];
    const qsizetype end = input.indexOf('\0', 1);
    const QByteArray value = input.mid(1, end < 0 ? -1 : end - 1);
    const QByteArray content = end < 0 ? QByteArray() : input.mid(end + 1);

    platform::IniFile edited(content);
    edited.setValue("Options", key, value);
    const platform::IniFile reread(edited.content());
    const QString text = QString::fromUtf8(value);
    // Bytes that are no text read back replaced, as every reader of text would.
    if (text.toUtf8() == value)
        check(reread.value("Options", key) == text);
    for (const char* other : kKeys) {
        if (QByteArrayView(other) != QByteArrayView(key))
            check(reread.value("Options", other) ==
                  platform::IniFile(content).value("Options", other));
    }
    // What differs in the old file lies within one line: the rest is kept byte for byte.
    const QByteArray after = edited.content();
    qsizetype prefix = 0;
    while (prefix < content.size() && prefix < after.size() && content[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < content.size() - prefix && suffix < after.size() - prefix &&
           content[content.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const QByteArray replaced = content.mid(prefix, content.size() - prefix - suffix);
    check(!replaced.contains('\n') && !replaced.contains('\r'));
    return 0;
}
