#include "settings/settings.h"

#include "platform/logging.h"
#include "platform/settingsbackend.h"
#include "platform/system.h"
#include "settings/logging.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cerrno>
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
// One spelling for every locale: "1.000" in a German and an English session was once 1000 and
// 1, so the same store showed and counted two different standings. The game writes plain digits,
// which every locale reads alike; a point is the decimal point and group separators are refused.
std::optional<double> strictWhole(const QString& text, double lowest, double highest) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = plain.toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    if (rounded < lowest || rounded > highest)
        return std::nullopt;
    return rounded;
}

// Why a value could not be kept, in the player's words; %1 is the folder.
struct SaveProblem {
    int error;
    const char* text;
};
constexpr SaveProblem kSaveProblems[] = {
    {EACCES, "Im Ordner %1 dürfen Sie nichts speichern."},
    {EPERM, "Im Ordner %1 dürfen Sie nichts speichern."},
    {EROFS, "Der Ordner %1 ist schreibgeschützt."},
    {ENOSPC, "Im Ordner %1 ist kein Platz mehr frei."},
    {EDQUOT, "Im Ordner %1 ist kein Platz mehr frei."},
    {ENOTDIR, "Der Ordner %1 lässt sich nicht anlegen."},
    {EISDIR, "Im Ordner %1 liegt ein Ordner, wo der Spielstand hingehört."},
};

} // namespace

namespace settings {

QString ReadSetting(const QString& key, const QString& fallback) {
    const auto refused = refusedWrites().constFind(refusedWriteKey(key));
    if (refused != refusedWrites().cend())
        return *refused;
    return platform::readSetting(platform::programName(), kSection, key, fallback);
}

bool WriteSetting(const QString& key, const QString& value) {
    return WriteSettingBytes(key, value.toUtf8());
}

bool WriteSettingBytes(const QString& key, const QByteArray& value) {
    const bool stored = platform::writeSettingBytes(platform::programName(), kSection, key, value);
    if (stored) {
        refusedWrites().remove(refusedWriteKey(key));
        return true;
    }
    refusedWrites().insert(refusedWriteKey(key), QString::fromUtf8(value));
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

QString StoreSetAsideText(const platform::SetAsideStore& setAside) {
    return QStringLiteral("%1\nSie wurde unverändert aufbewahrt als:\n%2\nDas Spiel beginnt mit "
                          "leeren Punkte-Ständen.")
        .arg(setAside.tooBig
                 ? QStringLiteral("Die Datei Ihrer Punkte-Stände ist zu groß.")
                 : QStringLiteral("Die Datei Ihrer Punkte-Stände lässt sich nicht lesen."),
             setAside.path);
}

QString WriteFailureReason(const platform::SettingsWriteFailure& failure) {
    const auto known = std::find_if(std::begin(kSaveProblems), std::end(kSaveProblems),
                                    [&](const SaveProblem& p) { return p.error == failure.error; });
    if (known != std::end(kSaveProblems))
        return QString::fromUtf8(known->text).arg(failure.folder);
    return QStringLiteral("Der Ordner %1 lässt sich nicht beschreiben (%2).")
        .arg(failure.folder, QString::fromLocal8Bit(std::strerror(failure.error)));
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
