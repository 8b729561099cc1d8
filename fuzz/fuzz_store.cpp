// The settings file as the store reads it, whatever a hand edit or a broken disk left in it:
// every key reads without a fault, a write always goes through, and once the store has written
// the file a write keeps what every other key reads.
#include "platform/settingsbackend.h"
#include "platform/system.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir* g_folder = nullptr;
const char* const kKeys[] = {"Version", "Runtimes", "Inst_Path", "First", "Sounds", "1", "2", "3"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    g_folder = new QTemporaryDir;
    platform::setConfigFolder(g_folder->path());
    platform::setProgramName(QStringLiteral("roulette"));
    QDir().mkpath(g_folder->path() + QStringLiteral("/Velquist"));
    return 0;
}

namespace {

QStringList readAll() {
    QStringList values;
    for (const char* key : kKeys)
        values << settings::ReadSetting(QString::fromLatin1(key), QStringLiteral("<absent>"));
    return values;
}

// Writes key and checks that it reads back and that every other key reads as before.
void writeKeepingTheRest(const char* key, const QString& value) {
    const QStringList before = readAll();
    if (!settings::WriteSetting(QString::fromLatin1(key), value))
        std::abort();
    const QStringList after = readAll();
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        const bool written = QLatin1String(kKeys[i]) == QLatin1String(key);
        if (after[static_cast<qsizetype>(i)] !=
            (written ? value : before[static_cast<qsizetype>(i)]))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QFile file(platform::settingsFilePath(QStringLiteral("roulette")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    file.close();

    readAll();
    settings::SoundsOn();
    settings::LenientNumber(settings::ReadSetting(QStringLiteral("Runtimes"), QStringLiteral("0")));

    // Any text is taken over by a write, which keeps what every other key reads.
    writeKeepingTheRest("Runtimes", QStringLiteral("42"));
    writeKeepingTheRest("1", QStringLiteral("-35"));
    writeKeepingTheRest("Inst_Path", QStringLiteral("/opt/Spiel \"1\", ; =\\x"));
    return 0;
}
