#include "table/spincalc.h"

#include "rules/rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace table {

std::int16_t StartPosition(float r) {
    // Double precision keeps r × 37 below 37 for the largest r below 1; the clamp guards a
    // generator that breaks its promise.
    const auto position = static_cast<int>(std::floor(static_cast<double>(r) * rules::kNumbers));
    return static_cast<std::int16_t>(std::clamp(position, 0, rules::kNumbers - 1));
}

int CountUpInterval(int pending) {
    constexpr int kSlowest = 25;
    constexpr int kFastest = 5;
    return std::max(kFastest, kSlowest - pending / 10);
}

GameType GameTypeOf(std::int16_t spiel) {
    struct Entry {
        std::int16_t spiel;
        int startingStock;
        const char* key;
    };
    static constexpr std::array<Entry, 2> kTypes = {{{1, 250, "1"}, {2, 100, "2"}}};
    for (const Entry& entry : kTypes) {
        if (entry.spiel == spiel)
            return {entry.startingStock, QString::fromLatin1(entry.key)};
    }
    return {50, QStringLiteral("3")};
}

} // namespace table
