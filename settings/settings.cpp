#include "settings/settings.h"

#include "platform/settingsbackend.h"
#include "platform/system.h"

#include <QLocale>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
const QString kSection = QStringLiteral("Options");
}

QString ReadSetting(const QString& key, const QString& fallback) {
    return platform::readSetting(platform::programName(), kSection, key, fallback);
}

bool WriteSetting(const QString& key, const QString& value) {
    return platform::writeSetting(platform::programName(), kSection, key, value);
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
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Whole numbers as a 16-bit value would take them: halves go to the even neighbour.
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<int>(rounded);
}

std::optional<bool> SoundsOn() {
    const std::optional<int> value = StrictNumber(ReadSetting(QStringLiteral("Sounds"), "1"));
    if (!value)
        return std::nullopt;
    return *value != 0;
}

} // namespace settings
