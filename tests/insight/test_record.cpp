/*
 * Tests the per-type record of finished games: SummariseGame scores a game, Add folds a summary
 * into the matching slot of a Record, Serialise and ParseRecord must round-trip it and reject
 * damaged text, and RecordText renders one type's figures in German. The data shows that types[0]
 * collects games of type 1 and nothing else. Each data-driven slot reads its rows through QFETCH.
 */
#include "insight/record.h"

#include <QtTest>

#include <limits>

// Needed so TypeRecord can be a QTest column type and be fetched with QFETCH.
Q_DECLARE_METATYPE(insight::TypeRecord)

class TestRecord : public QObject {
    Q_OBJECT
private slots:
    // The best and the worst start from the first game, not from zero: a player who only ever
    // lost has no best game of 0.
    void gamesAddUpPerType_data() {
        QTest::addColumn<QList<QVariantList>>("games");
        QTest::addColumn<insight::TypeRecord>("expected");
        // Packs one game as type, spins, staked, result; gamesAddUpPerType reads the four values
        // back by index in that order.
        const auto game = [](int type, int spins, int staked, int result) {
            return QVariantList{type, spins, staked, result};
        };
        QTest::newRow("one lost game")
            << QList<QVariantList>{game(1, 12, 40, -35)}
            << insight::TypeRecord{1, 12, 40, -35, -35, -35, "2026-12-13"};
        // Worked example: spins 5+3+9 = 17, staked 10+7+30 = 47, result −10−4−25 = −39; the best
        // is the smallest loss, −4, and the worst is −25.
        QTest::newRow("losses only: the best is the smallest loss")
            << QList<QVariantList>{game(1, 5, 10, -10), game(1, 3, 7, -4), game(1, 9, 30, -25)}
            << insight::TypeRecord{3, 17, 47, -39, -4, -25, "2026-12-13"};
        // Only the type-1 game appears in types[0]; the games of types 2, 3 and 0 leave it
        // untouched.
        QTest::newRow("other types do not count")
            << QList<QVariantList>{game(1, 5, 10, 20), game(2, 3, 7, -4), game(3, 1, 1, 1),
                                   game(0, 1, 1, 99)}
            << insight::TypeRecord{1, 5, 10, 20, 20, 20, "2026-12-13"};
    }
    void gamesAddUpPerType() {
        QFETCH(QList<QVariantList>, games);
        QFETCH(insight::TypeRecord, expected);
        insight::Record record;
        // Every game is added with the same date string, which the expected rows carry as the last
        // date played.
        for (const QVariantList& g : games)
            insight::Add(record,
                         {static_cast<std::int16_t>(g[0].toInt()), g[1].toLongLong(),
                          g[2].toLongLong(), g[3].toLongLong()},
                         "2026-12-13");
        QCOMPARE(record.types[0], expected);
    }

    // A game counts as "Beenden" scores it: the balance with the chips on the table back,
    // against the starting stock of its type. A game never spun is not scored at all.
    void aGameIsSummarisedAsItIsScored() {
        game::Game g;
        g.choose(2, 100);
        g.takeChip(5);
        g.placeChip(17);
        // A chip is on the table but no spin has happened, so there is nothing to score yet.
        QVERIFY(!insight::SummariseGame(g));
        QCOMPARE(g.startSpin(), game::SpinStart::Started);
        // Number 4 misses field 17, so the 5 chips are lost. With the chip placed afterwards
        // counted back, the result against the starting 100 is −5, and one spin staked 5.
        g.settle(4);
        g.renewBets();
        g.takeChip(1);
        g.placeChip(146); // on the table, not yet spun: it still counts back
        const std::optional<insight::GameSummary> summary = insight::SummariseGame(g);
        QVERIFY(summary);
        QCOMPARE(summary->gameType, 2);
        QCOMPARE(summary->spins, 1);
        QCOMPARE(summary->staked, 5);
        QCOMPARE(summary->result, -5);
    }

    void aStoredRecordReadsBackTheSame() {
        insight::Record record;
        record.types[0] = {4, 300, 1200, -180, 95, -250, "2025-01-31"};
        constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max();
        // The int64 extremes check that neither writing nor reading narrows a value or overflows.
        record.types[2] = {1,           huge,
                           huge,        std::numeric_limits<std::int64_t>::min(),
                           0,           std::numeric_limits<std::int64_t>::min(),
                           "2026-12-13"};
        const std::optional<insight::Record> read =
            insight::ParseRecord(insight::Serialise(record));
        QVERIFY(read);
        QCOMPARE(*read, record);
        // An empty record must also read back equal, so it stays distinct from a failed parse.
        QCOMPARE(insight::ParseRecord(insight::Serialise({})), insight::Record{});
    }

    // A damaged file must be told apart from an empty record, or it would be reset silently.
    void aDamagedTextIsNoRecord_data() {
        QTest::addColumn<QByteArray>("text");
        // Heading, one line per type with seven numbers and a date ("-" when no game was played),
        // then "Ende". Each row below changes exactly one detail of this text.
        const QByteArray good = "Bilanz 1\n1 2 10 40 5 20 -15 2026-12-13\n2 0 0 0 0 0 0 -\n"
                                "3 0 0 0 0 0 0 -\nEnde\n";
        // Confirms the base text parses, so each failing row fails only because of its own change.
        QVERIFY(insight::ParseRecord(good.toStdString()));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << good.left(good.size() - 5);
        QTest::newRow("no final line break") << good.chopped(1);
        QTest::newRow("other heading") << QByteArray(good).replace("Bilanz 1", "Bilanz 2");
        QTest::newRow("letters in a number") << QByteArray(good).replace(" 10 ", " 1O ");
        QTest::newRow("a field missing") << QByteArray(good).replace(" 5 20", " 5");
        // The type lines must appear in order; a correct line in the wrong position is refused.
        QTest::newRow("types swapped") << QByteArray(good).replace("2 0 0", "3 0 0");
        QTest::newRow("negative games") << QByteArray(good).replace("1 2 10", "1 -2 10");
        QTest::newRow("best below worst") << QByteArray(good).replace("20 -15", "-20 15");
        QTest::newRow("games without a date") << QByteArray(good).replace(" 2026-12-13", " -");
        QTest::newRow("no date") << QByteArray(good).replace("2026-12-13", "13.12.2026");
        // Twenty digits exceed the int64 range, so parsing must refuse the value rather than wrap
        // it.
        QTest::newRow("too large") << QByteArray(good).replace(" 10 ", " 99999999999999999999 ");
    }
    void aDamagedTextIsNoRecord() {
        QFETCH(QByteArray, text);
        QVERIFY(!insight::ParseRecord(text.toStdString()));
    }

    void theRecordReadsInGerman_data() {
        QTest::addColumn<insight::TypeRecord>("record");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << insight::TypeRecord{}
                              << QStringLiteral("Noch kein Spiel dieser Art beendet.");
        QTest::newRow("one") << insight::TypeRecord{1, 1, 1, 35, 35, 35, "2026-02-03"}
                             << QStringLiteral("1 Spiel, 1 Drehung\n1 Jeton gesetzt\n"
                                               "Ergebnis: +35 Jetons\nBestes Spiel: +35\n"
                                               "Schlechtestes: +35\nZuletzt am 03.02.2026");
        // Negative figures use the U+2212 minus sign, zero shows without a sign, and dates are
        // written day.month.year.
        QTest::newRow("many") << insight::TypeRecord{3, 40, 120, -60, 0, -50, "2026-12-13"}
                              << QStringLiteral("3 Spiele, 40 Drehungen\n120 Jetons gesetzt\n"
                                                "Ergebnis: \u221260 Jetons\nBestes Spiel: 0\n"
                                                "Schlechtestes: \u221250\nZuletzt am 13.12.2026");
    }
    void theRecordReadsInGerman() {
        QFETCH(insight::TypeRecord, record);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(insight::RecordText(record)), text);
    }
};

// Runs the slots without creating a Qt application object; none of these tests needs one.
QTEST_APPLESS_MAIN(TestRecord)
#include "test_record.moc"
