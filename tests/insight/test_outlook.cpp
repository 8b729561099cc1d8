#include "insight/outlook.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <random>

using Placements = QList<QPair<int, int>>; // chip, field

namespace {

constexpr int kRed = 146;
constexpr int kFirstDozen = 142;
constexpr int kSplitOneTwo = 37;

game::Game tableWith(std::int32_t balance, const Placements& placements) {
    game::Game g;
    g.choose(2, balance);
    for (const auto& [chip, field] : placements) {
        g.takeChip(static_cast<std::int16_t>(chip));
        g.placeChip(static_cast<std::int16_t>(field));
    }
    return g;
}

insight::Table everyFieldFull() {
    rules::Stakes stakes;
    stakes.fill(rules::kMaxStake);
    insight::Table table;
    table.stake = rules::kFieldCount * rules::kMaxStake;
    for (std::int16_t n = 0; n < rules::kNumbers; ++n)
        table.credit[static_cast<std::size_t>(n)] = rules::Settle(stakes, n).credit;
    return table;
}

double binomial(int n, int k, double p) {
    return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) +
                    k * std::log(p) + (n - k) * std::log1p(-p));
}

insight::Outlook runFor(const insight::Table& table, std::int64_t start, int spins) {
    insight::Outlook outlook(table, start);
    for (int i = 0; i < spins; ++i)
        outlook.step();
    return outlook;
}

} // namespace

class TestOutlook : public QObject {
    Q_OBJECT
private slots:
    // One chip on an even chance with room to spare never stops within the horizon, so the
    // wealth is a binomial walk: 18 of 37 numbers win a chip, 19 lose one.
    void oneEvenChanceChipFollowsTheBinomial_data() {
        QTest::addColumn<int>("spins");
        QTest::newRow("10 spins") << 10;
        QTest::newRow("50 spins") << 50;
    }
    void oneEvenChanceChipFollowsTheBinomial() {
        QFETCH(int, spins);
        const game::Game g = tableWith(100, {{1, kRed}});
        const std::int64_t start = insight::WealthOf(g);
        QCOMPARE(start, 100);
        const insight::Outlook outlook = runFor(insight::TableOf(g), start, spins);
        const double p = 18.0 / 37.0;
        double ahead = 0.0;
        for (int wins = 0; wins <= spins; ++wins) {
            const double expected = binomial(spins, wins, p);
            QVERIFY2(std::abs(outlook.probabilityOf(start + 2 * wins - spins) - expected) < 1e-12,
                     qPrintable(QStringLiteral("%1 wins").arg(wins)));
            if (2 * wins > spins)
                ahead += expected;
        }
        const insight::OutlookPoint& point = outlook.current();
        QCOMPARE(point.spins, spins);
        QVERIFY(std::abs(point.ahead - ahead) < 1e-12);
        QCOMPARE(point.stopped, 0.0);
        QVERIFY(std::abs(point.mean - (start - spins / 37.0)) < 1e-9);
        QCOMPARE(outlook.expectedLossPerSpin(), 1.0 / 37.0);
    }

    // Every number pays 36 for the 37 chips a spin costs: the wealth falls by one a spin,
    // without any spread, until it can no longer pay the 37.
    void allPleinsLoseOneChipASpinForSure() {
        Placements pleins;
        for (int n = 0; n < rules::kNumbers; ++n)
            pleins.append({1, n});
        const game::Game g = tableWith(40, pleins);
        QCOMPARE(insight::WealthOf(g), 40);
        const insight::Outlook outlook = runFor(insight::TableOf(g), insight::WealthOf(g), 6);
        for (const insight::OutlookPoint& point : outlook.points()) {
            const std::int64_t expected = std::max(40 - point.spins, 36);
            for (const std::int64_t q : point.quantiles)
                QCOMPARE(q, expected);
            QCOMPARE(point.mean, double(expected));
            QCOMPARE(point.stopped, point.spins >= 4 ? 1.0 : 0.0);
            QCOMPARE(point.ahead, 0.0);
        }
    }

    // Every one of the 37 numbers played through the game itself must land where the chain
    // puts its probability: the same credit, the same renewal, the same taking back.
    void oneSpinOfTheChainIsOneSpinOfTheGame_data() {
        QTest::addColumn<int>("balance");
        QTest::addColumn<Placements>("placements");
        QTest::newRow("typical table")
            << 20 << Placements{{1, 17}, {1, kSplitOneTwo}, {1, kFirstDozen}, {1, kRed}};
        QTest::newRow("nothing left in hand") << 10 << Placements{{5, 17}, {5, kRed}};
        QTest::newRow("a plein with a little in hand") << 8 << Placements{{5, 17}};
    }
    void oneSpinOfTheChainIsOneSpinOfTheGame() {
        QFETCH(int, balance);
        QFETCH(Placements, placements);
        const game::Game before = tableWith(balance, placements);
        insight::Outlook outlook(insight::TableOf(before), insight::WealthOf(before));
        outlook.step();
        std::map<std::int64_t, int> landed;
        int stops = 0;
        for (std::int16_t n = 0; n < rules::kNumbers; ++n) {
            game::Game g = before;
            QCOMPARE(g.startSpin(), game::SpinStart::Started);
            g.settle(n);
            while (g.countUpStep()) {
            }
            if (g.renewBets() == game::Renewal::TakenBack)
                ++stops;
            ++landed[insight::WealthOf(g)];
        }
        double total = 0.0;
        for (const auto& [wealth, count] : landed) {
            QVERIFY2(std::abs(outlook.probabilityOf(wealth) - count / 37.0) < 1e-15,
                     qPrintable(QStringLiteral("wealth %1").arg(wealth)));
            total += count / 37.0;
        }
        QVERIFY(std::abs(total - 1.0) < 1e-12);
        QVERIFY(std::abs(outlook.current().stopped - stops / 37.0) < 1e-15);
    }

    // An independent simulation of the same rule, seeded: every figure of the chain must lie
    // within five standard errors of what a million games show. The start is small, so that
    // many games stop within the horizon.
    void chainAgreesWithAMillionSimulatedGames() {
        const game::Game g =
            tableWith(16, {{1, 17}, {1, kSplitOneTwo}, {1, kFirstDozen}, {1, kRed}});
        const insight::Table table = insight::TableOf(g);
        const std::int64_t start = insight::WealthOf(g);
        constexpr int kSpins = 30;
        constexpr int kRuns = 1'000'000;
        const insight::Outlook outlook = runFor(table, start, kSpins);
        const insight::OutlookPoint& exact = outlook.current();

        std::mt19937_64 random(20261213);
        std::uniform_int_distribution<int> wheel(0, 36);
        std::vector<std::int64_t> finals(kRuns);
        for (std::int64_t& wealth : finals) {
            wealth = start;
            for (int spin = 0; spin < kSpins && wealth >= table.stake; ++spin)
                wealth += table.credit[static_cast<std::size_t>(wheel(random))] - table.stake;
        }
        int stopped = 0;
        double sum = 0.0, squares = 0.0;
        int ahead = 0, doubled = 0;
        for (const std::int64_t wealth : finals) {
            stopped += wealth < table.stake;
            ahead += wealth > start;
            doubled += wealth >= 2 * start;
            sum += double(wealth);
            squares += double(wealth) * double(wealth);
        }
        const auto within = [](double exact, int hits, const char* what) {
            const double sampled = double(hits) / kRuns;
            const double error = std::sqrt(std::max(exact * (1 - exact), 1e-6) / kRuns);
            QVERIFY2(std::abs(sampled - exact) < 5 * error,
                     qPrintable(QStringLiteral("%1: exact %2, sampled %3")
                                    .arg(QLatin1String(what))
                                    .arg(exact)
                                    .arg(sampled)));
        };
        within(exact.stopped, stopped, "stopped");
        within(exact.ahead, ahead, "ahead");
        within(exact.doubled, doubled, "doubled");
        const double mean = sum / kRuns;
        const double spread = std::sqrt(squares / kRuns - mean * mean);
        QVERIFY2(
            std::abs(mean - exact.mean) < 5 * spread / std::sqrt(double(kRuns)),
            qPrintable(QStringLiteral("mean: exact %1, sampled %2").arg(exact.mean).arg(mean)));
        std::sort(finals.begin(), finals.end());
        for (std::size_t i = 0; i < insight::kOutlookQuantiles.size(); ++i) {
            // The sampled share at or below the chain's quantile must reach q, and the share
            // strictly below it must not, each within the sampling error.
            const double q = insight::kOutlookQuantiles[i];
            const std::int64_t value = exact.quantiles[i];
            const auto atOrBelow =
                std::upper_bound(finals.begin(), finals.end(), value) - finals.begin();
            const auto below =
                std::lower_bound(finals.begin(), finals.end(), value) - finals.begin();
            const double error = 5 * std::sqrt(q * (1 - q) / kRuns);
            QVERIFY2(double(atOrBelow) / kRuns > q - error && double(below) / kRuns < q + error,
                     qPrintable(QStringLiteral("quantile %1 at %2").arg(q).arg(value)));
        }
        QVERIFY(exact.stopped > 0.05); // the case the test is for: stopping matters
    }

    void nothingOnTheTableLeavesTheWealthAsItIs() {
        const game::Game g = tableWith(80, {});
        const insight::Outlook outlook = runFor(insight::TableOf(g), insight::WealthOf(g), 10);
        const insight::OutlookPoint& point = outlook.current();
        QCOMPARE(point.spins, 10);
        for (const std::int64_t q : point.quantiles)
            QCOMPARE(q, 80);
        QCOMPARE(point.stopped, 0.0);
        QCOMPARE(point.ahead, 0.0);
        QCOMPARE(outlook.expectedLossPerSpin(), 0.0);
    }

    // Bets the balance could not renew are no longer charged, and the game refuses to spin
    // until they are cleared: there is nothing to look ahead with.
    void betsThatCouldNotBeRenewedAreNotPlayedOn() {
        game::Game g = tableWith(5, {{5, 17}});
        g.startSpin();
        g.settle(0);
        QCOMPARE(g.renewBets(), game::Renewal::TakenBack);
        const insight::Table table = insight::TableOf(g);
        QCOMPARE(table.stake, 0);
        const insight::Outlook outlook = runFor(table, insight::WealthOf(g), 10);
        QCOMPARE(outlook.current().quantiles[2], insight::WealthOf(g));
    }

    void aWealthBelowTheStakeHasStoppedBeforeTheFirstSpin() {
        insight::Table table;
        table.stake = 5;
        table.credit.fill(0);
        table.credit[17] = 180;
        const insight::Outlook outlook = runFor(table, 3, 10);
        for (const insight::OutlookPoint& point : outlook.points()) {
            QCOMPARE(point.stopped, 1.0);
            QCOMPARE(point.quantiles[4], 3);
        }
    }

    // 10 chips on every one of the 151 fields: the widest spread the table allows, and a
    // start near the top of the 32-bit range, where a narrower sum would wrap round.
    void theLargestTableStaysExactOverTheLongestHorizon_data() {
        QTest::addColumn<qint64>("start");
        QTest::newRow("a million chips") << qint64{1'000'000};
        QTest::newRow("near the 32-bit limit")
            << qint64{std::numeric_limits<std::int32_t>::max() - 100};
    }
    void theLargestTableStaysExactOverTheLongestHorizon() {
        QFETCH(qint64, start);
        const insight::Table table = everyFieldFull();
        const insight::Outlook outlook = runFor(table, start, insight::kOutlookHorizons.back());
        std::int32_t highestGain = 0;
        for (const std::int32_t credit : table.credit)
            highestGain = std::max(highestGain, credit - table.stake);
        for (const insight::OutlookPoint& point : outlook.points()) {
            // Far from stopping, the wealth falls by the expected loss exactly each spin.
            const double expected = start - point.spins * table.stake / 37.0;
            QVERIFY2(std::abs(point.mean - expected) < 1e-9 * start,
                     qPrintable(QStringLiteral("spin %1: %2 against %3")
                                    .arg(point.spins)
                                    .arg(point.mean)
                                    .arg(expected)));
            QCOMPARE(point.stopped, 0.0);
            QVERIFY(point.quantiles[0] <= point.quantiles[4]);
            QVERIFY(point.quantiles[4] <= start + std::int64_t{point.spins} * highestGain);
            QVERIFY(point.quantiles[0] >= start - std::int64_t{point.spins} * table.stake);
        }
        QVERIFY(outlook.current().quantiles[2] < start);
    }
};

QTEST_APPLESS_MAIN(TestOutlook)
#include "test_outlook.moc"
