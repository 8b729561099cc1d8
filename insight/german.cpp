/*
 * Formats numbers for German help texts: a decimal comma, a true minus sign, chip counts in
 * singular or plural, and lists of numbers cut short.
 */
#include "insight/german.h"

#include "rules/rules.h"

#include <cmath>
#include <cstdio>

namespace insight {

std::string Decimal(double value, int places) {
    char buffer[64];
    // The precision comes from the argument before the value and rounds there; the point snprintf
    // writes is then swapped for a comma.
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    std::string text(buffer);
    for (char& c : text) {
        if (c == '.')
            c = ',';
    }
    return text;
}

std::string Signed(std::int32_t value) {
    if (value > 0)
        return "+" + std::to_string(value);
    if (value < 0)
        return "\u2212" + std::to_string(-static_cast<std::int64_t>(value));
    return "0";
}

std::string Chips(std::int32_t count) {
    if (count == 0)
        return "kein Jeton";
    return std::to_string(count) + (count == 1 ? " Jeton" : " Jetons");
}

std::string NumberList(std::span<const std::int16_t> numbers, std::size_t shown) {
    // Only the size is compared, so any list as long as the count of numbers reads as all of them.
    if (numbers.size() == static_cast<std::size_t>(rules::kNumbers))
        return "allen Zahlen";
    std::string text;
    for (std::size_t i = 0; i < numbers.size() && i < shown; ++i) {
        if (i > 0)
            text += ", ";
        text += std::to_string(numbers[i]);
    }
    if (numbers.size() > shown)
        text += " \u2026 (" + std::to_string(numbers.size()) + " Zahlen)";
    return text;
}

} // namespace insight
