#include "settings/settings.h"

#include "platform/logging.h"
#include "platform/settingsbackend.h"
#include "platform/system.h"
#include "settings/logging.h"

#include <QHash>
#include <QLocale>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

Q_LOGGING_CATEGORY(lcSettings, "roulette.settings", QtWarningMsg)

namespace {

const QString kSection = QStringLiteral("Options");

// Values the store refused to take, by store file and key. They hold for the rest of the run,
// so that the player's choice (sound off) stays in effect where it cannot be kept for later.
QHash<QString, QString>& refusedWrites() {
    static QHash<QString, QString> values;
    return values;
}

QString refusedWriteKey(const QString& key) {
    return platform::settingsFilePath(platform::programName()) + QLatin1Char('\n') + key;
}

// The whole text as a whole number within [lowest, highest]; halves go to the even neighbour.
std::optional<double> strictWhole(const QString& text, double lowest, double highest) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    if (rounded < lowest || rounded > highest)
        return std::nullopt;
    return rounded;
}

} // namespace

QString ReadSetting(const QString& key, const QString& fallback) {
    const auto refused = refusedWrites().constFind(refusedWriteKey(key));
    if (refused != refusedWrites().cend())
        return *refused;
    return platform::readSetting(platform::programName(), kSection, key, fallback);
}

bool WriteSetting(const QString& key, const QString& value) {
    const bool stored = platform::writeSetting(platform::programName(), kSection, key, value);
    if (stored) {
        refusedWrites().remove(refusedWriteKey(key));
        return true;
    }
    refusedWrites().insert(refusedWriteKey(key), value);
    // Every caller goes on without the stored value (a start count, the sound switch, a
    // standing); only a finished game's standing is worth a message to the player, so the
    // reason is told here, once for all of them.
    const platform::SettingsWriteFailure failure = platform::lastSettingsWriteFailure();
    platform::logFailure(
        lcSettings, "write",
        QStringLiteral("Cannot store %1 in %2: %3")
            .arg(key, failure.folder, QString::fromLocal8Bit(std::strerror(failure.error))));
    return false;
}

namespace settings {

long long LenientNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    constexpr long long limit = std::numeric_limits<long long>::max() / 10 - 9;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        if (value < limit)
            value = value * 10 + (text[i].unicode() - '0');
    }
    return negative ? -value : value;
}

std::optional<int> StrictNumber(const QString& text) {
    // Whole numbers as a 16-bit value would take them.
    const std::optional<double> value = strictWhole(text, std::numeric_limits<std::int16_t>::min(),
                                                    std::numeric_limits<std::int16_t>::max());
    if (!value)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<std::int32_t> StrictStanding(const QString& text) {
    const std::optional<double> value = strictWhole(text, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
    if (!value)
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

std::optional<bool> SoundsOn() {
    const QString stored = ReadSetting(QStringLiteral("Sounds"), QStringLiteral("1"));
    const std::optional<int> value = StrictNumber(stored);
    if (!value) {
        platform::logFailure(lcSettings, "sounds",
                             QStringLiteral("The sound switch \"%1\" in %2 is not a number; no "
                                            "sound plays until the start screen sets it")
                                 .arg(stored, platform::settingsFilePath(platform::programName())));
        return std::nullopt;
    }
    return *value != 0;
}

} // namespace settings
