/*
 * Checks the roulette table in rules against statements of its layout written independently of it:
 * which numbers each field from 0 to 150 covers, each field's kind and payout multiple, the red
 * numbers, parity, the wheel order and settlement. coveredByRangeRule restates the layout range by
 * range so Covers can be checked for every pair of field and number. The settlement rows give
 * credits and winning fields worked out by hand. The Stakes builders fill every field, some named
 * fields or one run of fields, with the rest left at zero. Fields, numbers and wheel positions
 * outside the table must be refused or give zero.
 */
#include "rules/rules.h"

#include <QList>
#include <QSet>
#include <QTest>

#include <bit>
#include <utility>

using rules::FieldKind;

namespace {

// The eighteen red numbers, used both by the rule for the colour fields and by the IsRed check.
const QSet<int> kRedNumbers{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};

// The rule of each range written out number by number, independent of the mask table, so a
// wrong shift or a run starting one field early shows up as a disagreement.
bool coveredByRangeRule(int p, int z) {
    // Zero must be kept out of rules that it would otherwise satisfy: 0 % 3 == 0 would put it in
    // column 141 and 0 % 2 == 0 in even field 149.
    const bool number = z > 0;
    const bool red = kRedNumbers.contains(z);
    if (p <= 36)
        return z == p;
    // Fields 37–69 pair a number with the one three higher: 37 covers 1 and 4, 69 covers 33 and
    // 36.
    if (p <= 69)
        return z == p - 36 || z == p - 33;
    // Streets take three consecutive numbers: 70 covers 1, 2, 3 and 81 covers 34, 35, 36.
    if (p <= 81) {
        const int q = p - 69;
        return z == 3 * q - 2 || z == 3 * q - 1 || z == 3 * q;
    }
    // Fields 82–93 take the first two numbers of a street (82 covers 1 and 2), fields 94–105 the
    // last two (94 covers 2 and 3).
    if (p <= 93) {
        const int q = p - 81;
        return z == 3 * q - 2 || z == 3 * q - 1;
    }
    if (p <= 105) {
        const int q = p - 93;
        return z == 3 * q - 1 || z == 3 * q;
    }
    // Six lines join two neighbouring streets: 106 covers 1–6 and 116 covers 31–36.
    if (p <= 116) {
        const int q = p - 105;
        return 3 * q - 2 <= z && z <= 3 * q + 3;
    }
    if (p <= 138) {
        // Corners take n, n + 1, n + 3, n + 4; 117–127 start at 1, 4, …, 31 (117 covers 1, 2, 4,
        // 5) and 128–138 start one higher (138 covers 32, 33, 35, 36).
        const int n = p <= 127 ? 3 * (p - 117) + 1 : 3 * (p - 128) + 2;
        return z == n || z == n + 1 || z == n + 3 || z == n + 4;
    }
    if (p <= 141)
        return number && z % 3 == (p - 138) % 3;
    // Dozens: 142 covers 1–12, 143 covers 13–24, 144 covers 25–36; the strict lower bound keeps
    // zero out.
    if (p <= 144)
        return (p - 142) * 12 < z && z <= (p - 141) * 12;
    switch (p) {
    case 145:
        // Black is every number that is not red, so zero must be excluded explicitly.
        return number && !red;
    case 146:
        return red;
    case 147:
        return number && z < 19;
    case 148:
        return z >= 19 && z <= 36;
    case 149:
        return number && z % 2 == 0;
    default:
        // Only field 150, odd, reaches this branch within the table.
        return number && z % 2 == 1;
    }
}

rules::Stakes everyField(std::int16_t chips) {
    rules::Stakes stakes;
    // fill sets every element, so no value-initialisation is needed here.
    stakes.fill(chips);
    return stakes;
}

rules::Stakes onFields(std::initializer_list<std::pair<int, std::int16_t>> chips) {
    // Value-initialised so unnamed fields hold zero; a field named twice keeps its last count.
    rules::Stakes stakes{};
    for (const auto& [field, count] : chips)
        stakes[field] = count;
    return stakes;
}

// Both ends are included: onRange(139, 150, 1) puts one chip on each of the twelve outside fields.
rules::Stakes onRange(int first, int last, std::int16_t chips) {
    rules::Stakes stakes{};
    for (int field = first; field <= last; ++field)
        stakes[field] = chips;
    return stakes;
}

QList<int> toList(const std::vector<std::int16_t>& fields) {
    return QList<int>(fields.begin(), fields.end());
}

} // namespace

class TestRules : public QObject {
    Q_OBJECT

private slots:
    void everyFieldCoversTheNumbersOfItsRangeRule();
    void everyFieldReturnsThirtySixChipsOverTheWholeWheel();
    void fieldKindsAndMultiplesFollowTheIndexRanges_data();
    void fieldKindsAndMultiplesFollowTheIndexRanges();
    void everyNumberLiesInOneStreetColumnDozenAndThreeEvenChances();
    void zeroIsCoveredByTheZeroFieldAlone();
    void coversRefusesIndicesOutsideTheTable_data();
    void coversRefusesIndicesOutsideTheTable();

    void redNumbersAreExactlyTheEighteenOfTheTable();
    void parityAndColourAtTheEdges_data();
    void parityAndColourAtTheEdges();

    void settlementPaysTheCoveringFieldsInAscendingOrder_data();
    void settlementPaysTheCoveringFieldsInAscendingOrder();

    void wheelReadClockwiseIsTheEuropeanOrder();
    void positionsOffTheWheelGiveZero_data();
    void positionsOffTheWheelGiveZero();
};

void TestRules::everyFieldCoversTheNumbersOfItsRangeRule() {
    for (int field = 0; field < rules::kFieldCount; ++field) {
        for (int number = 0; number < rules::kNumbers; ++number) {
            QVERIFY2(rules::Covers(field, number) == coveredByRangeRule(field, number),
                     qPrintable(QStringLiteral("field %1, number %2").arg(field).arg(number)));
        }
    }
}

void TestRules::everyFieldReturnsThirtySixChipsOverTheWholeWheel() {
    for (int field = 0; field < rules::kFieldCount; ++field) {
        const rules::Field& f = rules::Fields()[field];
        // No bit may lie at or beyond kNumbers, since Covers must refuse numbers past the table.
        QVERIFY2(f.covers >> rules::kNumbers == 0, qPrintable(QString::number(field)));
        // Bits covered times the multiple is always 36: a corner gives 4 × 9, an even chance 18 ×
        // 2.
        QCOMPARE(std::popcount(f.covers) * f.multiple, 36);
    }
}

void TestRules::fieldKindsAndMultiplesFollowTheIndexRanges_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<int>("multiple");

    // The rows cover 0–150 without gaps; splits appear in two separate ranges with the streets
    // between them.
    QTest::newRow("single numbers") << 0 << 36 << FieldKind::Single << 36;
    QTest::newRow("splits along a row") << 37 << 69 << FieldKind::Split << 18;
    QTest::newRow("streets") << 70 << 81 << FieldKind::Street << 12;
    QTest::newRow("splits across rows") << 82 << 105 << FieldKind::Split << 18;
    QTest::newRow("six lines") << 106 << 116 << FieldKind::SixLine << 6;
    QTest::newRow("corners") << 117 << 138 << FieldKind::Corner << 9;
    QTest::newRow("columns") << 139 << 141 << FieldKind::Column << 3;
    QTest::newRow("dozens") << 142 << 144 << FieldKind::Dozen << 3;
    QTest::newRow("even chances") << 145 << 150 << FieldKind::EvenChance << 2;
}

void TestRules::fieldKindsAndMultiplesFollowTheIndexRanges() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(FieldKind, kind);
    QFETCH(int, multiple);

    for (int field = first; field <= last; ++field) {
        QCOMPARE(rules::Fields()[field].kind, kind);
        QCOMPARE(rules::Fields()[field].multiple, multiple);
    }
}

// The three even chances each number must fall in are colour, low or high, and odd or even; other
// kinds are not counted.
void TestRules::everyNumberLiesInOneStreetColumnDozenAndThreeEvenChances() {
    for (int number = 1; number <= 36; ++number) {
        int streets = 0, columns = 0, dozens = 0, evenChances = 0;
        for (int field = 0; field < rules::kFieldCount; ++field) {
            if (!rules::Covers(field, number))
                continue;
            switch (rules::Fields()[field].kind) {
            case FieldKind::Street:
                ++streets;
                break;
            case FieldKind::Column:
                ++columns;
                break;
            case FieldKind::Dozen:
                ++dozens;
                break;
            case FieldKind::EvenChance:
                ++evenChances;
                break;
            default:
                break;
            }
        }
        const QString at = QStringLiteral("number %1").arg(number);
        QVERIFY2(streets == 1 && columns == 1 && dozens == 1 && evenChances == 3, qPrintable(at));
    }
}

void TestRules::zeroIsCoveredByTheZeroFieldAlone() {
    QList<int> covering;
    for (int field = 0; field < rules::kFieldCount; ++field) {
        if (rules::Covers(field, 0))
            covering << field;
    }
    // Zero must be covered by field 0 and by nothing else.
    QCOMPARE(covering, QList<int>{0});
}

void TestRules::coversRefusesIndicesOutsideTheTable_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("number");

    QTest::newRow("field below the table") << -1 << 0;
    QTest::newRow("field past the table") << 151 << 1;
    QTest::newRow("number below zero") << 0 << -1;
    // Bit 37 of the odd field's mask would be the next odd number if a run overshot.
    QTest::newRow("number past 36") << 150 << 37;
}

void TestRules::coversRefusesIndicesOutsideTheTable() {
    QFETCH(int, field);
    QFETCH(int, number);
    QVERIFY(!rules::Covers(field, number));
}

void TestRules::redNumbersAreExactlyTheEighteenOfTheTable() {
    QSet<int> red;
    for (int number = 0; number < rules::kNumbers; ++number) {
        if (rules::IsRed(number))
            red << number;
    }
    QCOMPARE(red, kRedNumbers);
}

void TestRules::parityAndColourAtTheEdges_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("even");

    QTest::newRow("zero is neither") << 0 << false << false;
    QTest::newRow("1 red odd") << 1 << true << false;
    QTest::newRow("10 black even") << 10 << false << true;
    QTest::newRow("11 black odd") << 11 << false << false;
    QTest::newRow("18 red even") << 18 << true << true;
    QTest::newRow("19 red odd") << 19 << true << false;
    QTest::newRow("28 black even") << 28 << false << true;
    QTest::newRow("29 black odd") << 29 << false << false;
    QTest::newRow("36 red even") << 36 << true << true;
}

void TestRules::parityAndColourAtTheEdges() {
    QFETCH(int, number);
    QFETCH(bool, red);
    QFETCH(bool, even);
    QCOMPARE(rules::IsRed(number), red);
    QCOMPARE(rules::IsEven(number), even);
}

// Credit is the sum of chips × multiple over the covering fields, stake included: 1 × 36 on 5 plus
// 2 × 2 on red gives 40.
void TestRules::settlementPaysTheCoveringFieldsInAscendingOrder_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<rules::Stakes>("stakes");
    QTest::addColumn<int>("credit");
    QTest::addColumn<QList<int>>("winningFields");

    QTest::newRow("one chip on 5 and two on red, 5 comes")
        << 5 << onFields({{5, 1}, {146, 2}}) << 40 << QList<int>{5, 146};
    QTest::newRow("ten chips on the number that comes")
        << 17 << onFields({{17, 10}}) << 360 << QList<int>{17};
    QTest::newRow("one chip everywhere, 5 comes")
        << 5 << everyField(1) << 180
        << QList<int>{5, 38, 41, 71, 83, 95, 106, 107, 117, 118, 128, 129, 140, 142, 146, 147, 150};
    QTest::newRow("one chip everywhere, 36 comes")
        << 36 << everyField(1) << 111
        << QList<int>{36, 69, 81, 105, 116, 138, 141, 144, 146, 148, 149};
    QTest::newRow("ten chips everywhere, 0 pays the zero field only")
        << 0 << everyField(10) << 360 << QList<int>{0};
    // No outside field covers zero, so all twelve chips are lost and nothing is listed.
    QTest::newRow("zero takes all outside bets") << 0 << onRange(139, 150, 1) << 0 << QList<int>{};
    QTest::newRow("19 is red and high, not low")
        << 19 << onRange(145, 148, 1) << 4 << QList<int>{146, 148};
    QTest::newRow("a covering field without chips does not win")
        << 1 << onFields({{4, 3}, {37, 0}, {139, 2}}) << 6 << QList<int>{139};
    QTest::newRow("a number off the wheel wins nothing")
        << 37 << everyField(1) << 0 << QList<int>{};
}

void TestRules::settlementPaysTheCoveringFieldsInAscendingOrder() {
    QFETCH(int, number);
    QFETCH(rules::Stakes, stakes);
    QFETCH(int, credit);
    QFETCH(QList<int>, winningFields);

    // Settle takes the number as int16_t, so the int from the data is narrowed here; 37 stays 37.
    const rules::Settlement settlement = rules::Settle(stakes, static_cast<std::int16_t>(number));
    QCOMPARE(settlement.credit, credit);
    QCOMPARE(toList(settlement.winningFields), winningFields);
}

void TestRules::wheelReadClockwiseIsTheEuropeanOrder() {
    const QList<int> european{0,  32, 15, 19, 4,  21, 2,  25, 17, 34, 6, 27, 13,
                              36, 11, 30, 8,  23, 10, 5,  24, 16, 33, 1, 20, 14,
                              31, 9,  22, 18, 29, 7,  28, 12, 35, 3,  26};
    // Position 0 holds 0; reading positions 36 down to 1 goes clockwise, so rising positions run
    // anticlockwise.
    QList<int> clockwise{rules::WheelNumber(0)};
    for (std::int16_t position = 36; position >= 1; --position)
        clockwise << rules::WheelNumber(position);
    QCOMPARE(clockwise, european);
}

void TestRules::positionsOffTheWheelGiveZero_data() {
    QTest::addColumn<int>("position");

    QTest::newRow("just below") << -1;
    QTest::newRow("just past") << 37;
    // The two extremes of int16_t, the type WheelNumber takes.
    QTest::newRow("far below") << -32768;
    QTest::newRow("far past") << 32767;
}

void TestRules::positionsOffTheWheelGiveZero() {
    QFETCH(int, position);
    QCOMPARE(rules::WheelNumber(static_cast<std::int16_t>(position)), 0);
}

// The rules need no QApplication, so the appless main is used.
QTEST_APPLESS_MAIN(TestRules)
#include "test_rules.moc"
