#include "platform/settingsbackend.h"
#include "platform/system.h"
#include "startup/settings.h"
#include "tests/support/fakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void absentKeyGivesTheFallbackButAnEmptyValueStaysEmpty();
    void writtenValueIsOnDiskInSectionOptionsOfTheProgramsFile();
    void renamingTheProgramStartsAFreshStore();
    void lenientReadingTakesTheLeadingNumber_data();
    void lenientReadingTakesTheLeadingNumber();
    void strictReadingAcceptsOnlyAWholeNumber_data();
    void strictReadingAcceptsOnlyAWholeNumber();
    void soundSwitchIsOnUnlessItReadsAsZero_data();
    void soundSwitchIsOnUnlessItReadsAsZero();
    void brokenFileReadsAsDefaultsAndTakesNewValues();
    void storeThatCannotBeWrittenKeepsTheValueForThisRunOnly();
};

void TestSettings::absentKeyGivesTheFallbackButAnEmptyValueStaysEmpty() {
    testing::TestEnvironment env;
    QCOMPARE(ReadSetting("First", ""), QString());
    QCOMPARE(ReadSetting("Runtimes", "0"), QStringLiteral("0"));
    QVERIFY(WriteSetting("First", ""));
    QCOMPARE(ReadSetting("First", "x"), QString());
}

void TestSettings::writtenValueIsOnDiskInSectionOptionsOfTheProgramsFile() {
    testing::TestEnvironment env;
    QVERIFY(WriteSetting("2", "-35"));
    QVERIFY(WriteSetting("Version", "1.2.0"));
    QVERIFY(env.settingsFile().startsWith(env.configFolder()));
    QVERIFY(env.settingsFile().endsWith(QStringLiteral("/roulette.ini")));
    // Another reader of the file, as a later run would be, sees both at once.
    QSettings file(env.settingsFile(), QSettings::IniFormat);
    QCOMPARE(file.value("Options/2").toString(), QStringLiteral("-35"));
    QCOMPARE(file.value("Options/Version").toString(), QStringLiteral("1.2.0"));
    const QStringList leftovers =
        QDir(QFileInfo(env.settingsFile()).path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(leftovers, QStringList{QStringLiteral("roulette.ini")});
}

void TestSettings::renamingTheProgramStartsAFreshStore() {
    testing::TestEnvironment env;
    QVERIFY(WriteSetting("Runtimes", "5"));
    platform::setProgramName(QStringLiteral("roulette2"));
    QCOMPARE(ReadSetting("Runtimes", "0"), QStringLiteral("0"));
}

void TestSettings::lenientReadingTakesTheLeadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<long long>("expected");
    QTest::newRow("plain") << "41" << 41LL;
    QTest::newRow("trailing garbage") << "7x" << 7LL;
    QTest::newRow("leading blanks") << "  12abc" << 12LL;
    QTest::newRow("no number") << "abc" << 0LL;
    QTest::newRow("empty") << "" << 0LL;
    QTest::newRow("negative") << "-3" << -3LL;
}

void TestSettings::lenientReadingTakesTheLeadingNumber() {
    QFETCH(QString, text);
    QFETCH(long long, expected);
    QCOMPARE(settings::LenientNumber(text), expected);
}

void TestSettings::strictReadingAcceptsOnlyAWholeNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("negative") << "-35" << true << -35;
    QTest::newRow("blanks around") << " 2 " << true << 2;
    QTest::newRow("plus sign") << "+7" << true << 7;
    QTest::newRow("word") << "abc" << false << 0;
    QTest::newRow("number then word") << "7x" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("beyond 16 bits") << "40000" << false << 0;
}

void TestSettings::strictReadingAcceptsOnlyAWholeNumber() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, expected);
    const std::optional<int> value = settings::StrictNumber(text);
    QCOMPARE(value.has_value(), valid);
    if (valid)
        QCOMPARE(*value, expected);
}

void TestSettings::soundSwitchIsOnUnlessItReadsAsZero_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("expected"); // 1 on, 0 off, -1 unreadable
    QTest::newRow("absent") << QByteArray() << 1;
    QTest::newRow("on") << QByteArray("[Options]\nSounds=1\n") << 1;
    QTest::newRow("any other number") << QByteArray("[Options]\nSounds=2\n") << 1;
    QTest::newRow("off") << QByteArray("[Options]\nSounds=0\n") << 0;
    QTest::newRow("not a number") << QByteArray("[Options]\nSounds=laut\n") << -1;
}

void TestSettings::soundSwitchIsOnUnlessItReadsAsZero() {
    QFETCH(QByteArray, file);
    QFETCH(int, expected);
    testing::TestEnvironment env;
    if (!file.isEmpty())
        env.writeSettingsFile(file);
    const std::optional<bool> on = settings::SoundsOn();
    QCOMPARE(on ? int(*on) : -1, expected);
}

void TestSettings::brokenFileReadsAsDefaultsAndTakesNewValues() {
    testing::TestEnvironment env;
    env.writeSettingsFile(QByteArray("\x00\xff[[[Options\n=\n\x01garbage", 22));
    QCOMPARE(ReadSetting("Runtimes", "0"), QStringLiteral("0"));
    WriteSetting("Runtimes", "1");
    QCOMPARE(ReadSetting("Runtimes", "0").isEmpty(), false);
}

// A refused write once vanished at once: the sound switch the player had turned off read as on
// again before the next sound. The value now holds for the run; only a later run lacks it.
void TestSettings::storeThatCannotBeWrittenKeepsTheValueForThisRunOnly() {
    testing::TestEnvironment env;
    // A file where the maker's folder should be: nothing can be created below it.
    QFile blocker(env.configFolder() + QStringLiteral("/Velquist"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!WriteSetting("Sounds", "0"));
    QCOMPARE(ReadSetting("Sounds", "1"), QStringLiteral("0"));
    QCOMPARE(settings::SoundsOn(), std::optional<bool>(false));
    QCOMPARE(platform::readSetting(QStringLiteral("roulette"), QStringLiteral("Options"),
                                   QStringLiteral("Sounds"), QStringLiteral("1")),
             QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
