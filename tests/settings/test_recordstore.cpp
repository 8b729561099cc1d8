/*
 * Tests the store for finished games. RecordGame adds a game to a file beside the settings file,
 * LoadRecord and PeekRecord read it back, and ClearRecord empties it. Each test sets up its own
 * testing::TestEnvironment before touching the store. A damaged record is made by editing the
 * file's bytes directly. A refused write is made by putting a plain file where a folder must be
 * created.
 */
#include "settings/recordstore.h"
#include "settings/settings.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Plays one whole round with a 5 chip on 17, ending on number. The countUpStep loop runs until it
// returns false, so the payout is settled before renewBets.
game::Game playedGame(std::int16_t type, std::int32_t stock, std::int16_t number) {
    game::Game g;
    g.choose(type, stock);
    g.takeChip(5);
    g.placeChip(17);
    g.startSpin();
    g.settle(number);
    while (g.countUpStep()) {
    }
    g.renewBets();
    return g;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    // Gives "<absent>" when the file will not open, so a missing file never compares equal to
    // empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

} // namespace

class TestRecordStore : public QObject {
    Q_OBJECT
private slots:
    // The record lies in a file of its own: the settings file keeps exactly what it had.
    void gamesAreRecordedBesideTheSettingsWithoutTouchingThem() {
        testing::TestEnvironment env;
        env.writeSettingsFile("[Options]\nVersion=1.2.0\nFirst=1\n1=-35\n");
        const QByteArray settingsBefore = contentOf(env.settingsFile());
        QVERIFY(settings::RecordGame(playedGame(1, 250, 17)).stored);
        QVERIFY(settings::RecordGame(playedGame(1, 250, 4)).stored);
        game::Game unplayed;
        unplayed.choose(1, 250);
        QVERIFY(settings::RecordGame(unplayed).stored);

        QCOMPARE(contentOf(env.settingsFile()), settingsBefore);
        QCOMPARE(QFileInfo(settings::RecordFilePath()).path(),
                 QFileInfo(env.settingsFile()).path());
        const settings::LoadedRecord loaded = settings::LoadRecord();
        QVERIFY(loaded.setAsidePath.isEmpty());
        const insight::TypeRecord& r = loaded.record.types[0];
        // Only the two spun games count, not the unplayed one. The stake is 5 twice, which gives
        // 10. Losing on 4 gives -5. The results are 175 plus -5, which gives 170.
        QCOMPARE(r.games, 2);
        QCOMPARE(r.spins, 2);
        QCOMPARE(r.staked, 10);
        QCOMPARE(r.best, 175); // 36 x 5 back, 5 on the table counted back, 250 to start
        QCOMPARE(r.worst, -5);
        QCOMPARE(r.results, 170);
        QCOMPARE(QString::fromStdString(r.lastDate), QDate::currentDate().toString(Qt::ISODate));
        // The listing holds only these two names, so the store leaves no temporary or lock files
        // behind.
        QCOMPARE(QDir(QFileInfo(env.settingsFile()).path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("roulette.bilanz"), QStringLiteral("roulette.ini")}));
    }

    // Never reset silently: the damaged file is kept as it was under a name that says so, the
    // player gets a message, and the next game starts a new record.
    void aDamagedRecordIsSetAsideWithAMessage() {
        testing::TestEnvironment env;
        QVERIFY(settings::RecordGame(playedGame(2, 100, 4)).stored);
        const QString path = settings::RecordFilePath();
        QByteArray damaged = contentOf(path);
        // Shortening "Ende" to "En" damages the record, which relies on the stored file containing
        // that text.
        damaged.replace("Ende", "En");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
        }
        // PeekRecord reports the damage but leaves the file where it is. The later RecordGame is
        // what sets it aside, so the warning is expected only there.
        QVERIFY(!settings::PeekRecord());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("set aside")));
        const settings::Recorded recorded = settings::RecordGame(playedGame(2, 100, 17));
        QVERIFY(recorded.stored);
        QVERIFY2(QFileInfo(recorded.setAsidePath)
                     .fileName()
                     .startsWith(QStringLiteral("roulette.bilanz.beschaedigt-")),
                 qPrintable(recorded.setAsidePath));
        QCOMPARE(contentOf(recorded.setAsidePath), damaged);
        QVERIFY(settings::SetAsideText(recorded.setAsidePath).contains(recorded.setAsidePath));
        const std::optional<insight::Record> fresh = settings::PeekRecord();
        QVERIFY(fresh);
        // Type 2 sits at index 1. The new record holds only the game played after the damage.
        QCOMPARE(fresh->types[1].games, 1);
        QCOMPARE(fresh->types[1].best, 175);
    }

    void clearingLeavesAnEmptyRecord() {
        testing::TestEnvironment env;
        QVERIFY(settings::RecordGame(playedGame(3, 50, 4)).stored);
        QVERIFY(settings::ClearRecord());
        QCOMPARE(settings::LoadRecord().record, insight::Record{});
    }

    // A folder that takes no writes: the game goes on, and the failure is logged.
    void aRefusedWriteIsReportedNotHidden() {
        testing::TestEnvironment env;
        // A plain file under this name blocks creating the folder below it, so storing the game
        // fails.
        QFile blocker(env.configFolder() + QStringLiteral("/Velquist"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("could not be stored")));
        QVERIFY(!settings::RecordGame(playedGame(1, 250, 4)).stored);
    }
};

QTEST_GUILESS_MAIN(TestRecordStore)
#include "test_recordstore.moc"
