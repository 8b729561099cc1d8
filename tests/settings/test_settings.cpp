#include "platform/settingsbackend.h"
#include "platform/system.h"
#include "settings/settings.h"
#include "tests/support/fakes.h"
#include "tests/support/logcapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs op in a child process so that a store operation that never returns cannot hang the
// test: the child's exit code is op's answer, and a child still running after ten seconds
// (far beyond any honest operation) is killed and counts as hung.
enum class Outcome { False, True, Hung };
Outcome inChild(const std::function<bool()>& op) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(op() ? 1 : 0);
    for (int waited = 0; waited < 1000; ++waited) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 1 ? Outcome::True : Outcome::False;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return Outcome::Hung;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

Q_DECLARE_METATYPE(Outcome)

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
    void valuesThatDecodeToDataOfAnotherKindAreNotTheGames();
    void storeThatCannotBeWrittenKeepsTheValueForThisRunOnly();
    void refusedWritesAreLoggedWithFolderAndReasonFirstAsAWarning();
    void aSoundSwitchThatIsNotANumberIsLoggedOnceAsAWarning();
    void whatIsNotARegularFileIsNeitherFollowedNorWaitedFor_data();
    void whatIsNotARegularFileIsNeitherFollowedNorWaitedFor();
    void handEditedLinesSurviveAWriteByteForByte_data();
    void handEditedLinesSurviveAWriteByteForByte();
    void everyValueTheGameWritesReadsBackAsWritten_data();
    void everyValueTheGameWritesReadsBackAsWritten();
    void aPathThatIsNoTextIsStoredAsItsOwnBytes();
    void aLongCommentDoesNotHideOrLoseTheStandings();
    void anUnreadableStoreIsSetAsideNeverOverwritten();
    void theStoreIsReadWithoutTheTemporaryFolder();
    void aStoreOpenedWithoutDescriptorsLeftStaysWhereItIs();
    void configFolderFollowsTheBaseDirectoryRules_data();
    void configFolderFollowsTheBaseDirectoryRules();
};

void TestSettings::absentKeyGivesTheFallbackButAnEmptyValueStaysEmpty() {
    testing::TestEnvironment env;
    QCOMPARE(settings::ReadSetting("First", ""), QString());
    QCOMPARE(settings::ReadSetting("Runtimes", "0"), QStringLiteral("0"));
    QVERIFY(settings::WriteSetting("First", ""));
    QCOMPARE(settings::ReadSetting("First", "x"), QString());
}

void TestSettings::writtenValueIsOnDiskInSectionOptionsOfTheProgramsFile() {
    testing::TestEnvironment env;
    QVERIFY(settings::WriteSetting("2", "-35"));
    QVERIFY(settings::WriteSetting("Version", "1.2.0"));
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
    QVERIFY(settings::WriteSetting("Runtimes", "5"));
    platform::setProgramName(QStringLiteral("roulette2"));
    QCOMPARE(settings::ReadSetting("Runtimes", "0"), QStringLiteral("0"));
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
    QCOMPARE(settings::ReadSetting("Runtimes", "0"), QStringLiteral("0"));
    // Found by fuzzing: the write went through but was reported as refused, so the end of a
    // game would have told the player that the standing was lost.
    QVERIFY(settings::WriteSetting("Runtimes", "1"));
    QCOMPARE(settings::ReadSetting("Runtimes", "0"), QStringLiteral("1"));
}

// Found by fuzzing: the toolkit decodes such values into data of any type and size, and a
// hand-edited one made it ask for 60 GB at the start.
void TestSettings::valuesThatDecodeToDataOfAnotherKindAreNotTheGames() {
    testing::TestEnvironment env;
    env.writeSettingsFile("[Options]\n1=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"
                          "2=\"@ByteArray(12)\"\r3=\\x40Rect(1 2 3 4)\nFirst=@@1\n");
    QCOMPARE(settings::ReadSetting("1", "0"), QStringLiteral("0"));
    QCOMPARE(settings::ReadSetting("2", "0"), QStringLiteral("0"));
    QCOMPARE(settings::ReadSetting("3", "0"), QStringLiteral("0"));
    // What the store itself writes for a text that begins with "@".
    QCOMPARE(settings::ReadSetting("First", ""), QStringLiteral("@1"));
    QVERIFY(settings::WriteSetting("Sounds", "@0"));
    QCOMPARE(settings::ReadSetting("Sounds", ""), QStringLiteral("@0"));
}

// A refused write once vanished at once: the sound switch the player had turned off read as on
// again before the next sound. The value now holds for the run; only a later run lacks it.
void TestSettings::storeThatCannotBeWrittenKeepsTheValueForThisRunOnly() {
    testing::TestEnvironment env;
    // A file where the maker's folder should be: nothing can be created below it.
    QFile blocker(env.configFolder() + QStringLiteral("/Velquist"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!settings::WriteSetting("Sounds", "0"));
    QCOMPARE(platform::lastSettingsWriteFailure().folder, blocker.fileName());
    QCOMPARE(platform::lastSettingsWriteFailure().error, ENOTDIR);
    QCOMPARE(settings::ReadSetting("Sounds", "1"), QStringLiteral("0"));
    QCOMPARE(settings::SoundsOn(), std::optional<bool>(false));
    QCOMPARE(platform::readSetting(QStringLiteral("roulette"), QStringLiteral("Options"),
                                   QStringLiteral("Sounds"), QStringLiteral("1")),
             QStringLiteral("1"));
}

// Every caller but the end of a game went on silently when its value was not stored.
void TestSettings::refusedWritesAreLoggedWithFolderAndReasonFirstAsAWarning() {
    testing::TestEnvironment env;
    QFile blocker(env.configFolder() + QStringLiteral("/Velquist"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const LogCapture log;
    QVERIFY(!settings::WriteSetting("Runtimes", "1"));
    QVERIFY(!settings::WriteSetting("Version", "1.2.0"));

    const auto messages = log.of("roulette.settings");
    QCOMPARE(messages.size(), std::size_t(2));
    QCOMPARE(messages[0].type, QtWarningMsg);
    QCOMPARE(messages[0].text,
             "Cannot store Runtimes in " + blocker.fileName() + ": Not a directory");
    QCOMPARE(messages[1].type, QtDebugMsg);
    QCOMPARE(messages[1].text,
             "Cannot store Version in " + blocker.fileName() + ": Not a directory");
}

void TestSettings::aSoundSwitchThatIsNotANumberIsLoggedOnceAsAWarning() {
    testing::TestEnvironment env;
    env.writeSettingsFile("[Options]\nSounds=laut\n");
    const LogCapture log;
    QCOMPARE(settings::SoundsOn(), std::nullopt);
    QCOMPARE(settings::SoundsOn(), std::nullopt);

    const auto messages = log.of("roulette.settings");
    QCOMPARE(messages.size(), std::size_t(2));
    QCOMPARE(messages[0].type, QtWarningMsg);
    QVERIFY2(messages[0].text.startsWith("The sound switch \"laut\" in " + env.settingsFile()),
             qPrintable(messages[0].text));
    QCOMPARE(messages[1].type, QtDebugMsg);
}

void TestSettings::whatIsNotARegularFileIsNeitherFollowedNorWaitedFor_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<bool>("atLock"); // in place of the store, or of "roulette.ini.lock"
    QTest::addColumn<Outcome>("written");
    // A link to a file of the user's own would lose that file's text to the store.
    QTest::newRow("link to a text file") << "link" << false << Outcome::True;
    // Opening a named pipe for reading waits for a writer that never comes.
    QTest::newRow("named pipe") << "pipe" << false << Outcome::True;
    QTest::newRow("folder") << "folder" << false << Outcome::False;
    // What a kill between creating and filling a lock file leaves: a lock of nobody's.
    QTest::newRow("empty lock file") << "file" << true << Outcome::True;
    QTest::newRow("folder as lock") << "folder" << true << Outcome::True;
}

void TestSettings::whatIsNotARegularFileIsNeitherFollowedNorWaitedFor() {
    QFETCH(QString, obstacle);
    QFETCH(bool, atLock);
    QFETCH(Outcome, written);
    testing::TestEnvironment env;
    const QString store = env.settingsFile();
    QVERIFY(QDir().mkpath(QFileInfo(store).path()));
    const QString path = atLock ? store + QStringLiteral(".lock") : store;
    const QString target = env.configFolder() + QStringLiteral("/notes.txt");
    const QByteArray notes = "[Options]\n1=55\nmy own notes\n";
    if (obstacle == "link") {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(notes) == notes.size());
        file.close();
        QVERIFY(QFile::link(target, path));
    } else if (obstacle == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (obstacle == "folder") {
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QCOMPARE(inChild([] { return settings::ReadSetting("1", "0") == QStringLiteral("0"); }),
             Outcome::True);
    QCOMPARE(inChild([] { return settings::WriteSetting("1", "20"); }), written);

    if (written == Outcome::True) {
        QCOMPARE(settings::ReadSetting("1", "0"), QStringLiteral("20"));
        QVERIFY(QFileInfo(store).isFile() && !QFileInfo(store).isSymLink());
    }
    if (obstacle == "link")
        QCOMPARE(contentOf(target), notes);
}

void TestSettings::handEditedLinesSurviveAWriteByteForByte_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // Each once lost or changed something when "1" was written.
    QTest::newRow("comments and a foreign key")
        << QByteArray("; mine\n[Options]\n# note\n1=5\nColour=blau\n")
        << QByteArray("; mine\n[Options]\n# note\n1=20\nColour=blau\n");
    QTest::newRow("a line with a NUL byte") << QByteArray("[Options]\nX=a\0b\n1=5\n", 19)
                                            << QByteArray("[Options]\nX=a\0b\n1=20\n", 20);
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("[Options]\nName=M\xfcller\n2=7\n")
        << QByteArray("[Options]\nName=M\xfcller\n2=7\n1=20\n");
    QTest::newRow("a semicolon in a value")
        << QByteArray("[Options]\nX=a;b\n1=5\n") << QByteArray("[Options]\nX=a;b\n1=20\n");
    QTest::newRow("a trailing backslash")
        << QByteArray("[Options]\nX=C:\\\n1=5\n") << QByteArray("[Options]\nX=C:\\\n1=20\n");
    QTest::newRow("keys spelled as the editor left them")
        << QByteArray("[Options]\r\n 1 = 5 ; old\r\nY=%41\r\n")
        << QByteArray("[Options]\r\n 1 =20\r\nY=%41\r\n");
    QTest::newRow("another section after ours")
        << QByteArray("[Options]\n2=7\n\n[Other]\n1=9\n")
        << QByteArray("[Options]\n2=7\n1=20\n\n[Other]\n1=9\n");
    QTest::newRow("no section of ours, no last line break")
        << QByteArray("[Other]\n1=9") << QByteArray("[Other]\n1=9\n\n[Options]\n1=20\n");
}

void TestSettings::handEditedLinesSurviveAWriteByteForByte() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    testing::TestEnvironment env;
    env.writeSettingsFile(before);
    QVERIFY(settings::WriteSetting("1", "20"));
    QCOMPARE(contentOf(env.settingsFile()), after);
    QCOMPARE(settings::ReadSetting("1", "0"), QStringLiteral("20"));
}

void TestSettings::everyValueTheGameWritesReadsBackAsWritten_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");
    // The lines are those the store has always written, so that older files read the same.
    QTest::newRow("number") << "-35" << QByteArray("1=-35");
    QTest::newRow("version") << "1.2.0" << QByteArray("1=1.2.0");
    QTest::newRow("empty") << "" << QByteArray("1=");
    QTest::newRow("blanks and umlauts") << "/opt/Mein Spiel ä" << QByteArray("1=/opt/Mein Spiel ä");
    QTest::newRow("separators") << "/a;b,c=d" << QByteArray("1=\"/a;b,c=d\"");
    QTest::newRow("blank at the ends") << " x " << QByteArray("1=\" x \"");
    QTest::newRow("quote and backslash") << "a\"b\\" << QByteArray("1=a\\\"b\\\\");
    QTest::newRow("leading at sign") << "@x" << QByteArray("1=@@x");
    QTest::newRow("control characters") << QString::fromUtf8("a\tb\nc\x01"
                                                             "2")
                                        << QByteArray("1=a\\tb\\nc\\x1\\x32");
}

void TestSettings::everyValueTheGameWritesReadsBackAsWritten() {
    QFETCH(QString, value);
    QFETCH(QByteArray, line);
    testing::TestEnvironment env;
    QVERIFY(settings::WriteSetting("1", value));
    QCOMPARE(contentOf(env.settingsFile()), "[Options]\n" + line + '\n');
    QCOMPARE(settings::ReadSetting("1", "<absent>"), value);
}

// The program folder "spiel-\xff\xfe" was stored with its bytes replaced.
void TestSettings::aPathThatIsNoTextIsStoredAsItsOwnBytes() {
    testing::TestEnvironment env;
    QVERIFY(settings::WriteSettingBytes("Inst_Path", "/home/x/spiel-\xff\xfe"));
    QCOMPARE(contentOf(env.settingsFile()),
             QByteArray("[Options]\nInst_Path=/home/x/spiel-\xff\xfe\n"));
}

// A file over 1 MiB once read as empty, and the next write replaced it with no word.
void TestSettings::aLongCommentDoesNotHideOrLoseTheStandings() {
    testing::TestEnvironment env;
    const QByteArray comment = "; " + QByteArray(2 << 20, 'x') + '\n';
    env.writeSettingsFile(comment + "[Options]\n1=-35\nRuntimes=41\nMine=ja\n");
    QCOMPARE(settings::ReadSetting("1", "0"), QStringLiteral("-35"));
    QVERIFY(settings::WriteSetting("Runtimes", "42"));
    QCOMPARE(contentOf(env.settingsFile()), comment + "[Options]\n1=-35\nRuntimes=42\nMine=ja\n");
    QVERIFY(!platform::takeSetAsideStore());
}

// A file the player cannot read (mode 000) once read as empty and was replaced by the next write.
void TestSettings::anUnreadableStoreIsSetAsideNeverOverwritten() {
    testing::TestEnvironment env;
    const QByteArray old = "[Options]\n1=-35\n";
    env.writeSettingsFile(old);
    const QString folder = QFileInfo(env.settingsFile()).path();
    QVERIFY(QFile::setPermissions(env.settingsFile(), {}));
    // Access rights do not hold for the superuser, so the store runs as nobody there.
    const QByteArray nativeFolder = QFile::encodeName(folder);
    const auto runAsPlayer = [&](const std::function<bool()>& op) {
        return inChild([&] {
            if (::getuid() == 0 &&
                (::chown(QFile::encodeName(env.configFolder()).constData(), 65534, 65534) != 0 ||
                 ::chown(nativeFolder.constData(), 65534, 65534) != 0 ||
                 ::chown(QFile::encodeName(env.settingsFile()).constData(), 65534, 65534) != 0 ||
                 ::setgid(65534) != 0 || ::setuid(65534) != 0))
                return false;
            return op();
        });
    };
    const QString setAside = env.settingsFile() + QStringLiteral(".unlesbar");
    QCOMPARE(runAsPlayer([&] {
                 const bool read = settings::ReadSetting("1", "0") == QStringLiteral("0");
                 const std::optional<platform::SetAsideStore> told = platform::takeSetAsideStore();
                 const bool toldOnce = told && told->path == setAside && !told->tooBig &&
                                       !platform::takeSetAsideStore();
                 return read && toldOnce && settings::WriteSetting("1", "20") &&
                        settings::ReadSetting("1", "0") == QStringLiteral("20");
             }),
             Outcome::True);
    QVERIFY(QFile::setPermissions(setAside, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(contentOf(setAside), old);
    QCOMPARE(contentOf(env.settingsFile()), QByteArray("[Options]\n1=20\n"));
}

// The store used to read a copy of itself in the temporary folder; with that folder full or
// gone the standings were hidden although the file was fine.
void TestSettings::theStoreIsReadWithoutTheTemporaryFolder() {
    testing::TestEnvironment env;
    env.writeSettingsFile("[Options]\n2=-35\n");
    const QByteArray saved = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", saved); });
    qputenv("TMPDIR", "/nonexistent/tmp");
    QCOMPARE(settings::ReadSetting("2", "0"), QStringLiteral("-35"));
    QVERIFY(settings::WriteSetting("3", "4"));
    QCOMPARE(settings::ReadSetting("3", "0"), QStringLiteral("4"));
}

// With every file descriptor in use the store cannot be opened; that says nothing about the
// file, which must not be taken for unreadable and moved aside.
void TestSettings::aStoreOpenedWithoutDescriptorsLeftStaysWhereItIs() {
    testing::TestEnvironment env;
    const QByteArray old = "[Options]\n1=-35\n";
    env.writeSettingsFile(old);
    QCOMPARE(inChild([] {
                 const rlimit few{64, 64};
                 if (::setrlimit(RLIMIT_NOFILE, &few) != 0)
                     return false;
                 while (::open("/dev/null", O_RDONLY) >= 0) {
                 }
                 return settings::ReadSetting("1", "0") == QStringLiteral("0") &&
                        !settings::WriteSetting("1", "20") &&
                        platform::lastSettingsWriteFailure().error == EMFILE &&
                        !platform::takeSetAsideStore();
             }),
             Outcome::True);
    QCOMPARE(contentOf(env.settingsFile()), old);
    QCOMPARE(QDir(QFileInfo(env.settingsFile()).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("roulette.ini")});
}

void TestSettings::configFolderFollowsTheBaseDirectoryRules_data() {
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absolute") << QByteArray("/home/x") << QByteArray("/cfg/") << "/cfg";
    QTest::newRow("unset") << QByteArray("/home/x") << QByteArray() << "/home/x/.config";
    // A relative path put the store below whatever folder the game was started from.
    QTest::newRow("relative is ignored")
        << QByteArray("/home/x") << QByteArray("cfg") << "/home/x/.config";
    // Named as "//.config" in a message.
    QTest::newRow("home is the root") << QByteArray("/") << QByteArray() << "/.config";
}

void TestSettings::configFolderFollowsTheBaseDirectoryRules() {
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedXdg);
    });
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", xdg);
    platform::setConfigFolder({});
    QCOMPARE(platform::configFolder(), expected);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
