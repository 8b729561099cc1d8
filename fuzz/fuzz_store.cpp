// The settings file as the store reads it, whatever a hand edit or a broken disk left in it:
// every key reads without a fault, and writing one key keeps what the others read.
#include "platform/settingsbackend.h"
#include "platform/system.h"
#include "startup/settings.h"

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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QFile file(platform::settingsFilePath(QStringLiteral("roulette")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    file.close();

    QStringList before;
    for (const char* key : kKeys)
        before << ReadSetting(QString::fromLatin1(key), QStringLiteral("<absent>"));
    settings::SoundsOn();
    settings::LenientNumber(ReadSetting(QStringLiteral("Runtimes"), QStringLiteral("0")));

    if (!WriteSetting(QStringLiteral("Runtimes"), QStringLiteral("42")))
        std::abort();
    if (ReadSetting(QStringLiteral("Runtimes"), QString()) != QStringLiteral("42"))
        std::abort();
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        if (QLatin1String(kKeys[i]) == QLatin1String("Runtimes"))
            continue;
        if (ReadSetting(QString::fromLatin1(kKeys[i]), QStringLiteral("<absent>")) !=
            before[static_cast<qsizetype>(i)])
            std::abort();
    }
    return 0;
}
