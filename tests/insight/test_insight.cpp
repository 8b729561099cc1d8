/*
 * Checks the insight layer that explains the table and the wheel in German text. Field titles and
 * covered numbers are checked for each kind of field, and the help text for singular, plural and
 * no chips. tableWith builds a real game from chip placements for PreviewRisk, whose outcome per
 * number RiskText turns into a preview. countsOf condenses drawn numbers into RunStatistics, which
 * JudgeFairness reads, using ChiSquarePValue, to reach a verdict on the wheel.
 */
#include "insight/fieldhelp.h"
#include "insight/risk.h"
#include "insight/runstats.h"

#include <QtTest>

#include <random>

using Numbers = QList<int>;
using Placements = QList<QPair<int, int>>; // chip, field

namespace {

// Converts to QList so that QCOMPARE can compare and print the numbers.
Numbers toList(const std::vector<std::int16_t>& numbers) {
    return Numbers(numbers.begin(), numbers.end());
}

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Takes each chip and places it on its field in list order.
game::Game tableWith(const Placements& placements) {
    game::Game g;
    g.choose(1, 250);
    for (const auto& [chip, field] : placements) {
        g.takeChip(static_cast<std::int16_t>(chip));
        g.placeChip(static_cast<std::int16_t>(field));
    }
    return g;
}

insight::RunStatistics countsOf(const std::vector<std::int16_t>& numbers) {
    return insight::Summarise(std::span<const std::int16_t>(numbers));
}

} // namespace

class TestInsight : public QObject {
    Q_OBJECT
private slots:
    void everyKindOfFieldIsNamedAsAtTheCasinoWithItsPayout_data();
    void everyKindOfFieldIsNamedAsAtTheCasinoWithItsPayout();
    void theHelpSaysWhatLiesOnTheField();
    void theRiskPreviewSettlesEveryNumberInAdvance_data();
    void theRiskPreviewSettlesEveryNumberInAdvance();
    void theChiSquareTailMatchesPublishedCriticalValues_data();
    void theChiSquareTailMatchesPublishedCriticalValues();
    void theVerdictNeedsEnoughSpinsAndCatchesARiggedWheel_data();
    void theVerdictNeedsEnoughSpinsAndCatchesARiggedWheel();
    void coloursAreCountedInPercentOfAllSpins();
};

void TestInsight::everyKindOfFieldIsNamedAsAtTheCasinoWithItsPayout_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Numbers>("covers");
    QTest::newRow("plein") << 17 << "Plein 17 – zahlt 35 zu 1" << Numbers{17};
    QTest::newRow("zero") << 0 << "Plein 0 – zahlt 35 zu 1" << Numbers{0};
    QTest::newRow("cheval in a row") << 53 << "Cheval 17/20 – zahlt 17 zu 1" << Numbers{17, 20};
    QTest::newRow("cheval across rows") << 82 << "Cheval 1/2 – zahlt 17 zu 1" << Numbers{1, 2};
    QTest::newRow("transversale pleine")
        << 74 << "Transversale pleine 13–15 – zahlt 11 zu 1" << Numbers{13, 14, 15};
    QTest::newRow("carré") << 117 << "Carré 1-2-4-5 – zahlt 8 zu 1" << Numbers{1, 2, 4, 5};
    QTest::newRow("upper carré") << 138 << "Carré 32-33-35-36 – zahlt 8 zu 1"
                                 << Numbers{32, 33, 35, 36};
    QTest::newRow("transversale simple")
        << 106 << "Transversale simple 1–6 – zahlt 5 zu 1" << Numbers{1, 2, 3, 4, 5, 6};
    QTest::newRow("colonne") << 139 << "Colonne 1, 4 … 34 – zahlt 2 zu 1"
                             << Numbers{1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34};
    QTest::newRow("douzaine") << 143 << "Douzaine 13–24 – zahlt 2 zu 1"
                              << Numbers{13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    // Black is built as the complement of red within 1 to 36, so zero is in neither; every list is
    // ascending because QList comparison depends on order.
    const Numbers red{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
    Numbers black, even, odd, low, high;
    for (int n = 1; n <= 36; ++n) {
        if (!red.contains(n))
            black << n;
        (n % 2 == 0 ? even : odd) << n;
        (n <= 18 ? low : high) << n;
    }
    QTest::newRow("rouge") << 146 << "Rouge – zahlt 1 zu 1" << red;
    QTest::newRow("noir") << 145 << "Noir – zahlt 1 zu 1" << black;
    QTest::newRow("pair") << 149 << "Pair – zahlt 1 zu 1" << even;
    QTest::newRow("impair") << 150 << "Impair – zahlt 1 zu 1" << odd;
    QTest::newRow("manque") << 147 << "Manque 1–18 – zahlt 1 zu 1" << low;
    QTest::newRow("passe") << 148 << "Passe 19–36 – zahlt 1 zu 1" << high;
}

void TestInsight::everyKindOfFieldIsNamedAsAtTheCasinoWithItsPayout() {
    QFETCH(int, field);
    QFETCH(QString, title);
    QFETCH(Numbers, covers);
    QCOMPARE(text(insight::FieldTitle(field)), title);
    QCOMPARE(toList(insight::CoveredNumbers(field)), covers);
}

void TestInsight::theHelpSaysWhatLiesOnTheField() {
    // Three chips take the plural and one chip the singular.
    QCOMPARE(text(insight::FieldHelp(17, 3)), "Plein 17 – zahlt 35 zu 1\nDarauf: 3 Jetons");
    QCOMPARE(text(insight::FieldHelp(146, 1)), "Rouge – zahlt 1 zu 1\nDarauf: 1 Jeton");
    // With no chips the second line reads differently instead of giving a count of zero.
    QCOMPARE(text(insight::FieldHelp(0, 0)), "Plein 0 – zahlt 35 zu 1\nNoch keine Jetons darauf");
}

void TestInsight::theRiskPreviewSettlesEveryNumberInAdvance_data() {
    QTest::addColumn<Placements>("placements");
    QTest::addColumn<QString>("preview");
    QTest::newRow("empty table") << Placements{}
                                 << "Nächste Drehung\nGedeckt: 0 von 37 Zahlen\n"
                                    "Einsatz: kein Jeton\nNoch keine Jetons auf dem Tisch.";
    // One chip on 17 wins 35 there and loses the chip on the other 36 numbers; worst-case lists
    // stop after eight numbers and give the count. Expected loss 1/37 ≈ 0.027 prints as 0,0 with a
    // decimal comma.
    QTest::newRow("one plein") << Placements{{1, 17}}
                               << "Nächste Drehung\nGedeckt: 1 von 37 Zahlen\nEinsatz: 1 Jeton\n"
                                  "Bestes Ergebnis: +35 bei 17\n"
                                  "Schlechtestes Ergebnis: −1 bei 0, 1, 2, 3, 4, 5, 6, 7 … (36 "
                                  "Zahlen)\n"
                                  "Erwarteter Verlust: 0,0 Jetons je Drehung";
    Placements everyNumber;
    for (int n = 0; n <= 36; ++n)
        everyNumber << qMakePair(1, n);
    // Thirty-seven chips, one per number: the winning plein returns 35 plus its chip and the other
    // 36 are lost, so every number ends at −1 and the expected loss is 1.0.
    QTest::newRow("all 37 pleins") << everyNumber
                                   << "Nächste Drehung\nGedeckt: 37 von 37 Zahlen\n"
                                      "Einsatz: 37 Jetons\n"
                                      "Bestes Ergebnis: −1 bei allen Zahlen\n"
                                      "Schlechtestes Ergebnis: −1 bei allen Zahlen\n"
                                      "Erwarteter Verlust: 1,0 Jetons je Drehung";
    // 17 is black: five chips on it, ten on red and one on the zero.
    QTest::newRow("plein, red and zero")
        << Placements{{5, 17}, {10, 146}, {1, 0}}
        << "Nächste Drehung\nGedeckt: 20 von 37 Zahlen\nEinsatz: 16 Jetons\n"
           "Bestes Ergebnis: +164 bei 17\n"
           "Schlechtestes Ergebnis: −16 bei 2, 4, 6, 8, 10, 11, 13, 15 … (17 Zahlen)\n"
           "Erwarteter Verlust: 0,4 Jetons je Drehung";
    // For the row above: 17 pays 5 × 35 = 175, less 10 on red and 1 on zero, giving +164; the 17
    // black numbers other than 17 lose all 16; 16/37 ≈ 0.43. Here every non-zero number wins back
    // what the other colour loses, and zero loses all 20, so 20/37 ≈ 0.54.
    QTest::newRow("red and black together")
        << Placements{{10, 146}, {10, 145}}
        << "Nächste Drehung\nGedeckt: 36 von 37 Zahlen\nEinsatz: 20 Jetons\n"
           "Bestes Ergebnis: 0 bei 1, 2, 3, 4, 5, 6, 7, 8 … (36 Zahlen)\n"
           "Schlechtestes Ergebnis: −20 bei 0\n"
           "Erwarteter Verlust: 0,5 Jetons je Drehung";
}

void TestInsight::theRiskPreviewSettlesEveryNumberInAdvance() {
    QFETCH(Placements, placements);
    QFETCH(QString, preview);
    // Builds the table, previews its risk and compares the whole rendered text.
    QCOMPARE(text(insight::RiskText(insight::PreviewRisk(tableWith(placements)))), preview);
}

void TestInsight::theChiSquareTailMatchesPublishedCriticalValues_data() {
    QTest::addColumn<double>("chiSquare");
    QTest::addColumn<double>("pValue");
    // Critical values of the chi-square distribution with 36 degrees of freedom.
    QTest::newRow("5 %") << 50.998 << 0.05;
    QTest::newRow("1 %") << 58.619 << 0.01;
    QTest::newRow("0.1 %") << 67.985 << 0.001;
    // At zero deviation the tail covers the whole distribution, so p must be exactly 1.
    QTest::newRow("near the mean (series)") << 36.0 << 0.468648;
    QTest::newRow("far in the tail (fraction)") << 100.0 << 6.1795e-8;
    QTest::newRow("no deviation at all") << 0.0 << 1.0;
}

void TestInsight::theChiSquareTailMatchesPublishedCriticalValues() {
    QFETCH(double, chiSquare);
    QFETCH(double, pValue);
    // Thirty-six degrees of freedom are the 37 pockets minus one.
    const double p = insight::ChiSquarePValue(chiSquare, 36);
    // The tolerance is relative, a thousandth of the expected p, so tiny tail values are checked
    // as tightly as large ones.
    QVERIFY2(std::abs(p - pValue) <= pValue * 1e-3,
             qPrintable(QStringLiteral("p = %1, expected %2").arg(p).arg(pValue)));
}

void TestInsight::theVerdictNeedsEnoughSpinsAndCatchesARiggedWheel_data() {
    QTest::addColumn<std::vector<std::int16_t>>("numbers");
    QTest::addColumn<bool>("enough");
    QTest::addColumn<bool>("suspicious");
    QTest::addColumn<QString>("verdict");

    // Each number exactly ten times matches the expected count everywhere, so chi-square is 0 and
    // p prints as 1,000.
    std::vector<std::int16_t> even;
    for (int round = 0; round < 10; ++round)
        for (std::int16_t n = 0; n <= 36; ++n)
            even.push_back(n);
    QTest::newRow("every number ten times")
        << even << true << false
        << "Nach 370 Drehungen nichts Auffälliges: Die Zahlen verteilen sich, wie es ein fairer "
           "Kessel tut (Chi-Quadrat-Test, p = 1,000).";

    // The engine is shared with the rigged row, which draws after these 2000 numbers, so both rows
    // depend on this order.
    std::mt19937 engine(20261213);
    std::uniform_int_distribution<int> pocket(0, 36);
    std::vector<std::int16_t> random;
    for (int i = 0; i < 2000; ++i)
        random.push_back(static_cast<std::int16_t>(pocket(engine)));
    // An empty verdict means only the flags are checked for this row.
    QTest::newRow("a seeded fair wheel") << random << true << false << QString();

    // Every fourth ball falls into 17.
    std::vector<std::int16_t> rigged;
    // A hundred of the 400 spins are forced to 17 and the rest stay random.
    for (int i = 0; i < 400; ++i)
        rigged.push_back(static_cast<std::int16_t>(i % 4 == 0 ? 17 : pocket(engine)));
    QTest::newRow("a wheel that favours 17")
        << rigged << true << true
        << "Nach 400 Drehungen auffällig: So ungleich kommen die Zahlen bei einem fairen Kessel "
           "seltener als einmal in hundert Spielen (Chi-Quadrat-Test, p = 0,000).";

    // Twenty spins of 17 look anything but fair, yet stay below the 185 the verdict asks for, so
    // the wheel is neither judged nor flagged.
    const std::vector<std::int16_t> short_(20, 17);
    QTest::newRow("twenty spins, all 17")
        << short_ << false << false
        << "Erst 20 Drehungen: zu wenige Drehungen für ein Urteil über den Kessel (ab 185).";
    QTest::newRow("one spin") << std::vector<std::int16_t>{5} << false << false
                              << "Erst 1 Drehung: zu wenige Drehungen für ein Urteil über den "
                                 "Kessel (ab 185).";
    // No spins at all get their own wording rather than a count of zero.
    QTest::newRow("no spin yet, not \"Erst 0\"")
        << std::vector<std::int16_t>{} << false << false
        << "Noch keine Drehung gespielt: Ein Urteil über den Kessel gibt es ab 185 Drehungen.";
}

void TestInsight::theVerdictNeedsEnoughSpinsAndCatchesARiggedWheel() {
    QFETCH(std::vector<std::int16_t>, numbers);
    QFETCH(bool, enough);
    QFETCH(bool, suspicious);
    QFETCH(QString, verdict);
    const insight::Fairness fairness = insight::JudgeFairness(countsOf(numbers));
    // The spin count must be the input length, whatever the verdict.
    QCOMPARE(fairness.spins, static_cast<int>(numbers.size()));
    QCOMPARE(fairness.enoughSpins, enough);
    QCOMPARE(fairness.suspicious, suspicious);
    if (!verdict.isEmpty())
        QCOMPARE(text(fairness.verdict), verdict);
}

void TestInsight::coloursAreCountedInPercentOfAllSpins() {
    // Eight spins: zero twice gives 25 %, red 1, 3, 5 and 36 give 50 %, black 2 and 17 give 25 %;
    // the shares are of all spins, zeros included, so the three add up to 100.
    const insight::RunStatistics s = countsOf({0, 1, 2, 3, 5, 0, 17, 36});
    QCOMPARE(s.spins, 8);
    QCOMPARE(s.counts[0], 2);
    QCOMPARE(s.expectedCount, 8.0 / 37);
    QCOMPARE(s.zeroPercent, 25.0);
    QCOMPARE(s.redPercent, 50.0);   // 1, 3, 5, 36
    QCOMPARE(s.blackPercent, 25.0); // 2, 17
}

QTEST_GUILESS_MAIN(TestInsight)
#include "test_insight.moc"
