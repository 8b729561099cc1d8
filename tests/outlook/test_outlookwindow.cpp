#include "outlook/outlookwindow.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

constexpr std::int16_t kRed = 146;

game::Game tableWith(std::int32_t balance, std::initializer_list<std::pair<int, int>> chips) {
    game::Game g;
    g.choose(1, balance);
    for (const auto& [chip, field] : chips) {
        g.takeChip(static_cast<std::int16_t>(chip));
        g.placeChip(static_cast<std::int16_t>(field));
    }
    return g;
}

// P(more than 5 of 10 spins on an even chance win): the chance of being ahead after 10 spins.
double binomialAhead() {
    const double p = 18.0 / 37.0;
    double ahead = 0.0;
    for (int wins = 6; wins <= 10; ++wins)
        ahead += std::tgamma(11.0) / (std::tgamma(wins + 1.0) * std::tgamma(11.0 - wins)) *
                 std::pow(p, wins) * std::pow(1 - p, 10 - wins);
    return ahead;
}

double percentIn(const QString& text) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("(\\d+),(\\d) %$")).match(text);
    return match.hasMatch() ? (match.captured(1) + QLatin1Char('.') + match.captured(2)).toDouble()
                            : -1.0;
}

} // namespace

class OutlookWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The window opens with the ten-spin figures already there, without waiting for a turn of
    // the event loop, and its texts can be read by their accessible names.
    void theFirstHorizonIsShownAsTheWindowOpens() {
        const game::Game g = tableWith(100, {{1, kRed}});
        outlook::OutlookWindow window(g);
        QCOMPARE(window.horizon(), 10);
        QVERIFY(window.computedSpins() >= 10);
        QCOMPARE(window.heading->accessibleName(),
                 QStringLiteral("Prognose: diese Einsätze 10 Drehungen lang"));
        QCOMPARE(window.ahead->accessibleName(), window.ahead->text());
        QVERIFY2(window.ahead->accessibleName().startsWith(
                     QStringLiteral("Chance, über dem heutigen Stand von 100 zu liegen: ")),
                 qPrintable(window.ahead->accessibleName()));
        QVERIFY(std::abs(percentIn(window.ahead->accessibleName()) - 100 * binomialAhead()) <=
                0.05);
        QCOMPARE(window.stopped->accessibleName(),
                 QStringLiteral("Chance, vorher aufhören zu müssen: 0,0 %"));
        QCOMPARE(window.doubled->accessibleName(),
                 QStringLiteral("Chance, den Stand mindestens zu verdoppeln: 0,0 %"));
        QCOMPARE(window.expectedBalance->accessibleName(),
                 QStringLiteral("Erwarteter Stand: 99,7 Jetons"));
        QCOMPARE(window.expectedLoss->accessibleName(),
                 QStringLiteral("Erwarteter Verlust: 0,03 Jetons je Drehung"));
        QVERIFY(!window.sentence->accessibleName().isEmpty());
    }

    // The sentence describes; it never advises and never promises a way to win.
    void theSentenceNeitherAdvisesNorPromises_data() {
        QTest::addColumn<int>("balance");
        QTest::addColumn<int>("field");
        QTest::newRow("one chip on Rouge") << 100 << int(kRed);
        QTest::newRow("a plein from little") << 10 << 17;
        QTest::newRow("nothing on the table") << 100 << -1;
    }
    void theSentenceNeitherAdvisesNorPromises() {
        QFETCH(int, balance);
        QFETCH(int, field);
        const game::Game g = field < 0 ? tableWith(balance, {}) : tableWith(balance, {{5, field}});
        outlook::OutlookWindow window(g);
        const QString text = window.sentence->text();
        QVERIFY(text.endsWith(QLatin1Char('.')));
        QVERIFY2(!text.contains(QRegularExpression(
                     QStringLiteral("system|sollten|empfehl|besser|sicher|garant"),
                     QRegularExpression::CaseInsensitiveOption)),
                 qPrintable(text));
    }

    // The largest table over 200 spins takes many frames: the window computes it in slices,
    // keeps serving its events meanwhile, and shows the figures once they are there.
    void longHorizonsAreComputedWhileTheWindowStaysResponsive() {
        game::Game g = tableWith(2000, {});
        for (int field = 0; field < rules::kFieldCount; ++field) {
            g.takeChip(10);
            g.placeChip(static_cast<std::int16_t>(field));
        }
        QCOMPARE(g.totalStake(), 1510);
        outlook::OutlookWindow window(g);
        QSignalSpy shown(&window, &outlook::OutlookWindow::figuresShown);
        int turns = 0;
        QTimer beat;
        connect(&beat, &QTimer::timeout, [&turns] { ++turns; });
        beat.start(0);
        window.horizonChoice->button(200)->click();
        QCOMPARE(window.horizon(), 200);
        QVERIFY(window.computedSpins() < 200);
        QVERIFY(window.ahead->text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(window.computedSpins() == 200, 120000);
        QVERIFY(!shown.isEmpty());
        QVERIFY2(turns > 5, qPrintable(QString::number(turns)));
        QVERIFY(!window.ahead->text().isEmpty());
        QVERIFY(window.expectedLoss->text().contains(QStringLiteral("40,81")));
        // Going back needs no new computing.
        window.horizonChoice->button(50)->click();
        QVERIFY(window.heading->text().contains(QStringLiteral("50 Drehungen")));
        QVERIFY(!window.ahead->text().isEmpty());
    }

    // Opened again after the bets changed, the window speaks of the new ones.
    void refreshingFollowsTheTable() {
        game::Game g = tableWith(100, {{1, kRed}});
        outlook::OutlookWindow window(g);
        const QString before = window.ahead->text();
        g.takeChip(5);
        g.placeChip(17);
        window.refresh();
        QVERIFY(window.ahead->text() != before);
        QVERIFY(window.expectedLoss->text().contains(QStringLiteral("0,16")));
    }
};

QTEST_MAIN(OutlookWindowTest)
#include "test_outlookwindow.moc"
