// Kills at random moments while the game writes: at start-up (the real game) and while a
// standing or the record of games is stored over and over (a child that uses the game's store). The
// settings file must always be the old one or the new one, and a standing the store confirmed is
// never lost. Then the session ends in the middle of a spin: the program must close the ordinary
// way. Last, a game played by a seeded script is killed again and again and goes on each time:
// it must hold exactly what the player did, and no spin may draw twice.
#include "game/game.h"
#include "game/journal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <bit>
#include <csignal>
#include <map>
#include <optional>

#include <sys/types.h>

namespace {

const QByteArray kSeed = "[Options]\nVersion=1.2.0\nRuntimes=%1\nInst_Path=/opt/Roulette Spiel\n"
                         "First=1\nSounds=0\n1=-35\n2=60\n3=12\n";

class Store {
public:
    Store() {
        QDir(m_root.path()).mkpath(QStringLiteral("config/Velquist"));
        QDir(m_root.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(m_root.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString file() const { return m_root.filePath(QStringLiteral("config/Velquist/roulette.ini")); }
    QString folder() const { return m_root.filePath(QStringLiteral("config/Velquist")); }
    void write(const QByteArray& content) const {
        QFile out(file());
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
    }
    QByteArray content() const {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<absent>");
    }
    // Read straight from the file's lines: a reader that caches would hide a lost write.
    QString value(const QString& key) const {
        QString found = QStringLiteral("<absent>");
        bool inOptions = false;
        for (const QByteArray& line : content().split('\n')) {
            if (line.startsWith('['))
                inOptions = line == "[Options]";
            else if (inOptions && line.startsWith(key.toLatin1() + '='))
                found = QString::fromUtf8(line.mid(key.size() + 1));
        }
        return found;
    }
    void start(QProcess& process, const QString& program, const QStringList& arguments) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath("config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.filePath("run"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
    }

private:
    QTemporaryDir m_root;
};

QString builtGame() {
    return qEnvironmentVariable("ROULETTE_PROGRAM_DIR") + QStringLiteral("/roulette");
}

// A child that has already ended has no process id any more, and kill(0) would end this test's
// whole process group, the test runner with it.
void killNow(QProcess& process) {
    if (const auto pid = static_cast<pid_t>(process.processId()); pid > 0)
        ::kill(pid, SIGKILL);
}

void killAfter(QProcess& process, int microseconds) {
    QVERIFY(process.waitForStarted(5000));
    QElapsedTimer clock;
    clock.start();
    while (clock.nsecsElapsed() / 1000 < microseconds && process.state() == QProcess::Running)
        QThread::usleep(200);
    killNow(process);
    process.waitForFinished(5000);
}

// One of the player's actions as the child reported it, with the wheel's draws of a spin.
struct Action {
    QByteArray kind;
    std::int16_t chip = 0;
    std::int16_t field = 0;
    std::vector<float> draws;
};

// Plays the action on the parent's own model of the game. False when it cannot have reached
// the journal: a spin that had not yet drawn both numbers.
bool apply(game::Game& g, const Action& action) {
    if (action.kind == "place") {
        g.takeChip(action.chip);
        g.placeChip(action.field);
    } else if (action.kind == "remove") {
        g.removeLast();
    } else if (action.kind == "clear") {
        g.clearAll();
    } else if (action.kind == "spin") {
        game::Game started = g;
        if (started.startSpin() == game::SpinStart::Started) {
            if (action.draws.size() < 2)
                return false;
            started.drawSpin({game::StartPosition(action.draws[0]), game::RunOut(action.draws[1])});
            started.finishSpin();
        }
        g = started;
    }
    return true;
}

QByteArray stateLine(const game::Game& g) {
    return QByteArray::fromStdString(game::EncodeJournal(g.snapshot())).replace('\n', '|');
}

// Nothing the journal would keep: the child starts afresh.
bool leavesNothing(const game::Game& g) {
    return g.phase() == game::Phase::GameOver || (!g.played() && g.totalStake() == 0);
}

game::Game freshGame() {
    game::Game g;
    g.choose(1);
    return g;
}

} // namespace

// The kill moments come from a generator of this test's own, seeded afresh for each test
// function. A failure names the seed; ROULETTE_KILL_SEED=<seed> draws the same moments again
// (the machine's timing still varies around them).
class KillTest : public QObject {
    Q_OBJECT
public:
    KillTest() {
        bool given = false;
        const uint seed = qEnvironmentVariable("ROULETTE_KILL_SEED").toUInt(&given);
        m_seed = given ? seed : QRandomGenerator::system()->generate();
    }

private slots:
    void init() { m_random.seed(m_seed); }
    void cleanup() {
        if (QTest::currentTestFailed())
            qWarning("the kill moments were drawn with ROULETTE_KILL_SEED=%u", m_seed);
    }
    void aKilledStartLeavesTheOldStoreOrTheNew();
    void aConfirmedStandingSurvivesAnyKill();
    void aConfirmedRecordSurvivesAnyKill();
    void aSessionThatEndsPromotesNothing_data();
    void aSessionThatEndsPromotesNothing();
    void aKilledGameGoesOnWithExactlyWhatThePlayerDid();
    void aSecondGameLeavesTheRunningGamesJournalAlone();

private:
    quint32 m_seed = 0;
    QRandomGenerator m_random;
};

void KillTest::aKilledStartLeavesTheOldStoreOrTheNew() {
    Store store;
    int runtimes = 100;
    store.write(QString::fromLatin1(kSeed).arg(runtimes).toLatin1());
    // How long a start takes to write both counters, so that the kills fall on the writes.
    QElapsedTimer clock;
    QProcess first;
    clock.start();
    store.start(first, builtGame(), {});
    while (store.value(QStringLiteral("Runtimes")) != QString::number(runtimes + 1) &&
           clock.elapsed() < 10000)
        QThread::msleep(1);
    const int writesDoneUs = static_cast<int>(clock.nsecsElapsed() / 1000);
    first.kill();
    first.waitForFinished(5000);
    ++runtimes;

    const int kills = 100;
    int newStores = 0;
    for (int i = 0; i < kills; ++i) {
        QProcess game;
        store.start(game, builtGame(), {});
        killAfter(game, m_random.bounded(writesDoneUs * 3 / 2));
        const QString found = store.value(QStringLiteral("Runtimes"));
        QVERIFY2(
            found == QString::number(runtimes) || found == QString::number(runtimes + 1),
            qPrintable(
                QStringLiteral("kill %1: Runtimes %2 after %3").arg(i).arg(found).arg(runtimes)));
        if (found != QString::number(runtimes))
            ++newStores;
        runtimes = found.toInt();
        for (const char* key : {"Version", "Inst_Path", "First", "Sounds", "1", "2", "3"})
            QVERIFY2(store.value(QLatin1String(key)) != QStringLiteral("<absent>"), key);
        QCOMPARE(store.value(QStringLiteral("2")), QStringLiteral("60"));
    }
    qInfo("%d kills at start-up: %d left the new counter, %d the old one", kills, newStores,
          kills - newStores);
}

void KillTest::aConfirmedStandingSurvivesAnyKill() {
    Store store;
    store.write(QString::fromLatin1(kSeed).arg(7).toLatin1());
    const int kills = 150;
    long long stored = -35;
    int leftovers = 0;
    for (int i = 0; i < kills; ++i) {
        QProcess writer;
        store.start(writer, QStringLiteral(GAME_CHILD),
                    {QStringLiteral("write"), QString::number(stored)});
        killAfter(writer, m_random.bounded(30000));
        long long confirmed = stored;
        for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                confirmed = line.toLongLong();
        }
        const long long found = store.value(QStringLiteral("1")).toLongLong();
        // The confirmed one, or the one whose write the kill cut short.
        QVERIFY2(found == confirmed || found == confirmed + 1,
                 qPrintable(QStringLiteral("kill %1: %2 stored, %3 confirmed")
                                .arg(i)
                                .arg(found)
                                .arg(confirmed)));
        stored = found;
        for (const char* key : {"Version", "Runtimes", "Inst_Path", "First", "Sounds", "2", "3"})
            QVERIFY2(store.value(QLatin1String(key)) != QStringLiteral("<absent>"), key);
    }
    leftovers =
        static_cast<int>(QDir(store.folder()).entryList(QDir::Files | QDir::Hidden).size()) - 1;
    QVERIFY(leftovers <= 1);
    qInfo("%d kills while storing standings: %lld stored in all, %d unfinished new files left "
          "beside the store",
          kills, stored + 35, leftovers);
}

// The record file is written the same way: after any kill it reads in full, with the games the
// child confirmed or one more, and the settings beside it are untouched.
void KillTest::aConfirmedRecordSurvivesAnyKill() {
    Store store;
    const QByteArray seed = QString::fromLatin1(kSeed).arg(7).toLatin1();
    store.write(seed);
    const QString record = store.folder() + QStringLiteral("/roulette.bilanz");
    const auto gamesInRecord = [&record]() -> long long {
        QFile in(record);
        if (!in.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> lines = in.readAll().split('\n');
        // "Bilanz 1", one line per game type, "Ende": anything else is a torn file.
        if (lines.size() != 6 || lines[0] != "Bilanz 1" || lines[4] != "Ende")
            return -1;
        return lines[1].split(' ').value(1).toLongLong();
    };
    const int kills = 100;
    long long stored = 0;
    for (int i = 0; i < kills; ++i) {
        QProcess writer;
        store.start(writer, QStringLiteral(GAME_CHILD), {QStringLiteral("record")});
        killAfter(writer, QRandomGenerator::global()->bounded(30000));
        long long confirmed = stored;
        for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                confirmed = line.toLongLong();
        }
        const long long found = gamesInRecord();
        QVERIFY2(found == confirmed || found == confirmed + 1,
                 qPrintable(QStringLiteral("kill %1: %2 games stored, %3 confirmed")
                                .arg(i)
                                .arg(found)
                                .arg(confirmed)));
        stored = found;
        QCOMPARE(store.content(), seed);
    }
    const QStringList left = QDir(store.folder()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(left.size() <= 3, qPrintable(left.join(QLatin1Char(' '))));
    QVERIFY(!left.join(QLatin1Char(' ')).contains(QStringLiteral("beschaedigt")));
    qInfo("%d kills while recording games: %lld recorded in all", kills, stored);
}

void KillTest::aSessionThatEndsPromotesNothing_data() {
    QTest::addColumn<QByteArray>("phase");
    // A session that ends is the player leaving: at an idle table as little as in a spin.
    QTest::newRow("idle table") << QByteArray("idle");
    QTest::newRow("wheel") << QByteArray("wheel");
    QTest::newRow("count-up") << QByteArray("count-up");
    QTest::newRow("pause") << QByteArray("pause");
    QTest::newRow("after the spin") << QByteArray("spun");
}

void KillTest::aSessionThatEndsPromotesNothing() {
    QFETCH(QByteArray, phase);
    Store store;
    const QByteArray seed = QString::fromLatin1(kSeed).arg(3).toLatin1();
    store.write(seed);
    QProcess child;
    store.start(child, QStringLiteral(GAME_CHILD),
                {phase == "idle" ? QStringLiteral("idle") : QStringLiteral("spin")});
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    while (!said.split('\n').contains(phase) && clock.elapsed() < 60000) {
        child.waitForReadyRead(100);
        said += child.readAllStandardOutput();
    }
    QVERIFY2(said.split('\n').contains(phase), said.constData());

    child.terminate();

    QVERIFY(child.waitForFinished(10000));
    said += child.readAllStandardOutput();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // A spin that still waits ends with the program and does not go on behind closed windows.
    QCOMPARE(said.split('\n').contains("spun"), phase == "spun");
    QVERIFY(!said.split('\n').contains("promotion"));
    QCOMPARE(store.content(), seed);
    // The game was left, not ended: its journal stays for the next start to offer, and it goes
    // into the record only when it ends, or it would count twice. The idle table had nothing to
    // keep.
    QStringList files{QStringLiteral("roulette.ini")};
    if (phase != "idle")
        files.append(QStringLiteral("roulette.journal"));
    QCOMPARE(QDir(store.folder()).entryList(QDir::Files | QDir::Hidden), files);
}

// The child plays its script against the real table with the turn's timers sped up and is killed
// at a random moment of placing, the wheel, the count-up, the pause or a message. Its next run
// answers "Ja" and reports the game it went on with, once bets are placed again: that must be
// the parent's tally of every acknowledged action, with the action in flight at the kill either
// landed or not. A spin broken off ends on the draws reported before the kill: the resumed run
// draws nothing before its state is reported.
void KillTest::aKilledGameGoesOnWithExactlyWhatThePlayerDid() {
    Store store;
    const int kills = 36;
    const int longestMs = 1500;
    game::Game tally = freshGame();
    std::optional<Action> inFlight;
    std::map<QByteArray, int> moments;
    int compared = 0;
    int landed = 0;
    int lost = 0;
    int spins = 0;
    int gamesEnded = 0;
    int mismatches = 0;
    for (int run = 0; run < kills; ++run) {
        QProcess child;
        store.start(child, QStringLiteral(GAME_CHILD),
                    {QStringLiteral("journal"), QString::number(m_seed), QString::number(run)});
        QVERIFY(child.waitForStarted(5000));
        QByteArray said;
        QElapsedTimer clock;
        clock.start();
        // Most kills are counted from the moment the game has started (a sanitizer build takes
        // far longer to get there), some fall on the start itself.
        const bool duringStart = m_random.bounded(6) == 0;
        while (!duringStart && !said.contains('\n') && clock.elapsed() < 20000 &&
               child.state() == QProcess::Running) {
            child.waitForReadyRead(10);
            said += child.readAllStandardOutput();
        }
        clock.restart();
        const int killAtMs = static_cast<int>(m_random.bounded(duringStart ? 400 : longestMs));
        while (clock.elapsed() < killAtMs && child.state() == QProcess::Running) {
            child.waitForReadyRead(std::max(1, killAtMs - static_cast<int>(clock.elapsed())));
            said += child.readAllStandardOutput();
        }
        killNow(child);
        child.waitForFinished(5000);
        said += child.readAllStandardOutput();

        QByteArray moment = "start-up";
        bool stateSeen = false;
        // What follows the last line's end is empty, or a line the kill cut short: no report.
        QList<QByteArray> lines = said.split('\n');
        lines.removeLast();
        for (const QByteArray& line : lines) {
            const QList<QByteArray> words = line.split(' ');
            const QByteArray& word = words.front();
            const QString where = QStringLiteral("run %1 (ROULETTE_KILL_SEED=%2): %3")
                                      .arg(run)
                                      .arg(m_seed)
                                      .arg(QString::fromUtf8(line.left(200)));
            if (word == "fresh") {
                // No journal: the game before was over, ended or never begun.
                game::Game withAction = tally;
                const bool actionLeavesNothing =
                    inFlight && apply(withAction, *inFlight) && leavesNothing(withAction);
                if (!leavesNothing(tally) && !actionLeavesNothing) {
                    ++mismatches;
                    QFAIL(qPrintable(where + QStringLiteral(": the game was lost")));
                }
                if (tally.phase() == game::Phase::GameOver)
                    ++gamesEnded;
                tally = freshGame();
                inFlight.reset();
            } else if (word == "state" && !stateSeen) {
                stateSeen = true;
                moment = "placing";
                ++compared;
                const QByteArray found = line.mid(6);
                game::Game withAction = tally;
                if (found == stateLine(tally)) {
                    if (inFlight)
                        ++lost;
                } else if (inFlight && apply(withAction, *inFlight) &&
                           found == stateLine(withAction)) {
                    tally = withAction;
                    ++landed;
                } else {
                    ++mismatches;
                    QFAIL(qPrintable(
                        where +
                        QStringLiteral("\nexpected %1").arg(QString::fromUtf8(stateLine(tally)))));
                }
                inFlight.reset();
            } else if (word == "draw") {
                // Only a spin of the script draws; a resumed one has its draws already.
                QVERIFY2(stateSeen && inFlight && inFlight->kind == "spin", qPrintable(where));
                inFlight->draws.push_back(std::bit_cast<float>(words.value(1).toUInt()));
            } else if (word == "do") {
                QVERIFY2(stateSeen && !inFlight, qPrintable(where));
                inFlight = Action{words.value(1),
                                  static_cast<std::int16_t>(words.value(2).toInt()),
                                  static_cast<std::int16_t>(words.value(3).toInt()),
                                  {}};
                moment = "placing";
            } else if (word == "ack") {
                QVERIFY2(inFlight && apply(tally, *inFlight), qPrintable(where));
                if (inFlight->kind == "spin" && !inFlight->draws.empty())
                    ++spins;
                inFlight.reset();
            } else if (word == "settled" && stateSeen) {
                // The number the spin's reported draws bring the ball to.
                QCOMPARE(words.value(1).toInt(), int(tally.history().back().number));
                moment = "placing";
            } else if (word == "wheel" || word == "count-up" || word == "pause" ||
                       word == "message") {
                moment = word;
            }
        }
        ++moments[child.exitStatus() == QProcess::CrashExit ? moment : QByteArray("ended itself")];
    }
    QString where;
    for (const auto& [moment, count] : moments)
        where += QStringLiteral(" %1 %2,").arg(QString::fromUtf8(moment)).arg(count);
    qInfo("ROULETTE_KILL_SEED=%u: %d kills at moments up to %d ms:%s %d resumed states compared "
          "with the tally (%d actions in flight landed, %d not), %d spins, %d games over, "
          "%d mismatches",
          m_seed, kills, longestMs, qPrintable(where), compared, landed, lost, spins, gamesEnded,
          mismatches);
    QVERIFY(compared > kills / 3);
}

// A damaged journal is set aside by the game that reads it. The second game must not read it at
// all: the running one is about to offer it, or is playing the game that writes it.
void KillTest::aSecondGameLeavesTheRunningGamesJournalAlone() {
    Store store;
    store.write(QString::fromLatin1(kSeed).arg(3).toLatin1());
    const QString journal = store.folder() + QStringLiteral("/roulette.journal");
    const QByteArray damaged = "Roulette-Journal 1 9 0\ndamaged!\n";
    {
        QFile out(journal);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(damaged);
    }
    const auto content = [&journal] {
        QFile in(journal);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<absent>");
    };
    QProcess first;
    store.start(first, builtGame(), {});
    QVERIFY(first.waitForStarted(5000));
    QElapsedTimer clock;
    clock.start();
    // The start is recorded once the first game holds the lock and shows its splash.
    while (store.value(QStringLiteral("Runtimes")) != QStringLiteral("4") &&
           clock.elapsed() < 10000)
        QThread::msleep(5);
    QCOMPARE(store.value(QStringLiteral("Runtimes")), QStringLiteral("4"));

    QProcess second;
    store.start(second, builtGame(), {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(content(), damaged);
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(store.value(QStringLiteral("Runtimes")), QStringLiteral("4"));

    // The running game reads it after its splash, and sets it aside.
    while (QFile::exists(journal) && clock.elapsed() < 20000)
        QThread::msleep(20);
    QVERIFY(QFile::exists(journal + QStringLiteral(".unlesbar")));
    first.kill();
    first.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(KillTest)
#include "test_kills.moc"
