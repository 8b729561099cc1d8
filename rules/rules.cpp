/*
 * Builds the table's bet fields and a per-number index of them at compile time, then answers
 * questions about fields, numbers and wheel pockets from those tables. kRuns describes the fields
 * as runs of one shifted pattern. buildFields expands the runs into kFields. buildCoverage inverts
 * kFields into kCoverage, the ascending list of fields covering each number, which Settle walks to
 * pay a spin.
 */
#include "rules/rules.h"

#include <initializer_list>

namespace rules {
namespace {

// Sets bit n for each listed number; mask({1, 4}) is binary 10010, that is 18.
constexpr std::uint64_t mask(std::initializer_list<int> numbers) {
    std::uint64_t result = 0;
    for (int n : numbers)
        result |= std::uint64_t{1} << n;
    return result;
}

// Starts at 1, so zero is never in a mask built this way; kOneToThirtySix therefore holds bits 1 …
// 36 only.
constexpr std::uint64_t maskWhere(bool (*predicate)(int)) {
    std::uint64_t result = 0;
    for (int n = 1; n < kNumbers; ++n) {
        if (predicate(n))
            result |= std::uint64_t{1} << n;
    }
    return result;
}

constexpr std::uint64_t kRed =
    mask({1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36});
constexpr std::uint64_t kOneToThirtySix = maskWhere([](int) { return true; });

// Each run of fields covers the same pattern of numbers, moved up the table by `shift` numbers
// from one field to the next; the even chances are runs of one.
struct FieldRun {
    // Index of the run's first field; each run must start where the previous one ended.
    int first;
    int count;
    FieldKind kind;
    std::int16_t multiple;
    // Numbers covered by the run's first field; field first + i covers this pattern shifted left
    // by i × shift.
    std::uint64_t firstCovers;
    int shift;
};

// For example, the street run gives field 70 the numbers 1, 2, 3 and field 81 the same pattern
// shifted by 11 × 3, that is 34, 35, 36. The column run, with shift 1, gives field 140 the numbers
// 2, 5 … 35.
constexpr std::array<FieldRun, 16> kRuns{{
    {0, 37, FieldKind::Single, 36, mask({0}), 1},
    {37, 33, FieldKind::Split, 18, mask({1, 4}), 1},
    {70, 12, FieldKind::Street, 12, mask({1, 2, 3}), 3},
    {82, 12, FieldKind::Split, 18, mask({1, 2}), 3},
    {94, 12, FieldKind::Split, 18, mask({2, 3}), 3},
    {106, 11, FieldKind::SixLine, 6, mask({1, 2, 3, 4, 5, 6}), 3},
    {117, 11, FieldKind::Corner, 9, mask({1, 2, 4, 5}), 3},
    {128, 11, FieldKind::Corner, 9, mask({2, 3, 5, 6}), 3},
    {139, 3, FieldKind::Column, 3, maskWhere([](int n) { return n % 3 == 1; }), 1},
    {142, 3, FieldKind::Dozen, 3, maskWhere([](int n) { return n <= 12; }), 12},
    {145, 1, FieldKind::EvenChance, 2, kOneToThirtySix & ~kRed, 0},
    {146, 1, FieldKind::EvenChance, 2, kRed, 0},
    {147, 1, FieldKind::EvenChance, 2, maskWhere([](int n) { return n <= 18; }), 0},
    {148, 1, FieldKind::EvenChance, 2, maskWhere([](int n) { return n >= 19; }), 0},
    {149, 1, FieldKind::EvenChance, 2, maskWhere([](int n) { return n % 2 == 0; }), 0},
    {150, 1, FieldKind::EvenChance, 2, maskWhere([](int n) { return n % 2 == 1; }), 0},
}};

// Only evaluated as a constant for kFields, so either throw stops the build instead of failing at
// run time.
constexpr std::array<Field, kFieldCount> buildFields() {
    std::array<Field, kFieldCount> fields{};
    int next = 0;
    for (const FieldRun& run : kRuns) {
        if (run.first != next)
            throw "field runs must follow each other without gaps";
        for (int i = 0; i < run.count; ++i) {
            fields[next++] = {run.kind, run.multiple, run.firstCovers << (i * run.shift)};
        }
    }
    if (next != kFieldCount)
        throw "field runs must end with the last field";
    return fields;
}

constexpr std::array<Field, kFieldCount> kFields = buildFields();

// Settling walks only the fields that can win on the number instead of all 151.
constexpr int kMaxCoveringFields = 17;

// The fields covering one number. For 5 there are 17: one single, two row splits, one street, two
// cross splits, two six-lines, four corners, a column, a dozen, and red, 1-18 and odd.
struct Coverage {
    std::array<std::int16_t, kMaxCoveringFields> fields{};
    int count = 0;
};

// Fields are walked in ascending order, so each list comes out ascending, which is the order
// Settle's winningFields promises; overflowing kMaxCoveringFields stops the build.
constexpr std::array<Coverage, kNumbers> buildCoverage() {
    std::array<Coverage, kNumbers> coverage{};
    for (int field = 0; field < kFieldCount; ++field) {
        for (int n = 0; n < kNumbers; ++n) {
            if ((kFields[field].covers >> n) & 1) {
                Coverage& c = coverage[n];
                if (c.count == kMaxCoveringFields)
                    throw "a number is covered by more fields than a spin can win on";
                c.fields[c.count++] = static_cast<std::int16_t>(field);
            }
        }
    }
    return coverage;
}

constexpr std::array<Coverage, kNumbers> kCoverage = buildCoverage();

// The pockets counter-clockwise from the zero, the direction in which the ball position grows.
constexpr std::array<std::int16_t, kNumbers> kWheel{
    0,  26, 3, 35, 12, 28, 7,  29, 18, 22, 9,  31, 14, 20, 1, 33, 16, 24, 5,
    10, 23, 8, 30, 11, 36, 13, 27, 6,  34, 17, 25, 2,  21, 4, 19, 15, 32,
};

constexpr bool isNumber(int n) {
    return n >= 0 && n < kNumbers;
}

} // namespace

const std::array<Field, kFieldCount>& Fields() {
    return kFields;
}

bool Covers(int field, int number) {
    if (field < 0 || field >= kFieldCount || !isNumber(number))
        return false;
    return (kFields[field].covers >> number) & 1;
}

bool IsRed(std::int16_t number) {
    return isNumber(number) && ((kRed >> number) & 1);
}

// Zero counts as neither even nor odd, so both this and an odd test on 0 are false.
bool IsEven(std::int16_t number) {
    return number != 0 && number % 2 == 0;
}

std::int16_t WheelNumber(std::int16_t position) {
    return isNumber(position) ? kWheel[position] : std::int16_t{0};
}

// A number outside 0 … 36 settles to nothing. Example: with 3 chips on single 17 and 2 on black
// (field 145), a 17 credits 3 × 36 + 2 × 2 = 112, and the winning fields are {17, 145}.
Settlement Settle(const Stakes& stakes, std::int16_t number) {
    Settlement result;
    if (!isNumber(number))
        return result;
    const Coverage& coverage = kCoverage[number];
    result.winningFields.reserve(coverage.count);
    for (int i = 0; i < coverage.count; ++i) {
        const std::int16_t field = coverage.fields[i];
        const std::int16_t stake = stakes[field];
        // Empty fields are skipped, so winningFields lists only fields that hold chips; negative
        // stakes are skipped the same way.
        if (stake <= 0)
            continue;
        result.credit += stake * kFields[field].multiple;
        result.winningFields.push_back(field);
    }
    return result;
}

} // namespace rules
