/*
 * Builds the German names and payout texts of bet fields from rules::Fields(). For a field index
 * it collects the covered numbers by asking rules::Covers about each number in ascending order,
 * then picks a text pattern by the field's kind. Even chances are told apart by comparing their
 * cover mask with masks built from six predicates. FieldTitle and FieldHelp add the payout and the
 * chips on the field to that name.
 */
#include "insight/fieldhelp.h"

#include "insight/german.h"

#include <array>

namespace insight {
namespace {

using rules::FieldKind;

const std::string kDash = "\u2013";

// Bit n is set when number n passes the predicate; zero is never tested, so bit 0 stays clear and
// the mask equals a field's covers only if that value is laid out the same way.
std::uint64_t maskWhere(bool (*predicate)(std::int16_t)) {
    std::uint64_t mask = 0;
    for (std::int16_t n = 1; n < rules::kNumbers; ++n) {
        if (predicate(n))
            mask |= std::uint64_t{1} << n;
    }
    return mask;
}

// The six even chances are told apart by the numbers they cover, not by their place in the
// table, so a reordered table still gets the right names.
struct EvenChanceName {
    const char* name;
    bool (*covers)(std::int16_t);
};
constexpr std::array<EvenChanceName, 6> kEvenChances{{
    {"Rouge", [](std::int16_t n) { return rules::IsRed(n); }},
    {"Noir", [](std::int16_t n) { return !rules::IsRed(n); }},
    {"Pair", [](std::int16_t n) { return rules::IsEven(n); }},
    {"Impair", [](std::int16_t n) { return !rules::IsEven(n); }},
    {"Manque 1\u201318", [](std::int16_t n) { return n <= 18; }},
    {"Passe 19\u201336", [](std::int16_t n) { return n >= 19; }},
}};

// The separator goes between numbers, not after the last: {1, 2, 4, 5} with "-" gives "1-2-4-5",
// and with an empty separator a single number stands alone.
std::string joined(const std::vector<std::int16_t>& numbers, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        text += (i > 0 ? separator : std::string()) + std::to_string(numbers[i]);
    return text;
}

// Uses only the first and last number, so it needs CoveredNumbers to be ascending and non-empty.
std::string range(const std::vector<std::int16_t>& numbers) {
    return std::to_string(numbers.front()) + kDash + std::to_string(numbers.back());
}

// Each predicate's mask is rebuilt on every call; the first equal one wins, and a mask matching
// none gets the general name.
std::string evenChanceName(std::uint64_t covers) {
    for (const EvenChanceName& chance : kEvenChances) {
        if (maskWhere(chance.covers) == covers)
            return chance.name;
    }
    return "Einfache Chance";
}

} // namespace

std::vector<std::int16_t> CoveredNumbers(int field) {
    std::vector<std::int16_t> numbers;
    for (std::int16_t n = 0; n < rules::kNumbers; ++n) {
        if (rules::Covers(field, n))
            numbers.push_back(n);
    }
    return numbers;
}

std::string FieldName(int field) {
    // A field outside the table gives an empty name, so callers may pass any int.
    if (field < 0 || field >= rules::kFieldCount)
        return {};
    const rules::Field& f = rules::Fields()[static_cast<std::size_t>(field)];
    const std::vector<std::int16_t> numbers = CoveredNumbers(field);
    switch (f.kind) {
    case FieldKind::Single:
        return "Plein " + joined(numbers, "");
    case FieldKind::Split:
        return "Cheval " + joined(numbers, "/");
    case FieldKind::Street:
        return "Transversale pleine " + range(numbers);
    case FieldKind::Corner:
        return "Carr\u00e9 " + joined(numbers, "-");
    case FieldKind::SixLine:
        return "Transversale simple " + range(numbers);
    case FieldKind::Column:
        // A column is written by its first two numbers and its last, such as 1, 4 … 34; it needs
        // at least two covered numbers.
        return "Colonne " + std::to_string(numbers[0]) + ", " + std::to_string(numbers[1]) +
               " \u2026 " + std::to_string(numbers.back());
    case FieldKind::Dozen:
        return "Douzaine " + range(numbers);
    case FieldKind::EvenChance:
        return evenChanceName(f.covers);
    }
    return {};
}

std::string PayoutText(int field) {
    if (field < 0 || field >= rules::kFieldCount)
        return {};
    // The stake comes back along with the win, so a multiple of 36 reads "zahlt 35 zu 1".
    return "zahlt " +
           std::to_string(rules::Fields()[static_cast<std::size_t>(field)].multiple - 1) + " zu 1";
}

// For a field outside the table both parts are empty, and only the dash with its two blanks
// remains.
std::string FieldTitle(int field) {
    return FieldName(field) + " " + kDash + " " + PayoutText(field);
}

// A count of zero or less gives the line saying no chips lie there.
std::string FieldHelp(int field, std::int16_t chips) {
    return FieldTitle(field) + "\n" +
           (chips > 0 ? "Darauf: " + Chips(chips) : std::string("Noch keine Jetons darauf"));
}

} // namespace insight
