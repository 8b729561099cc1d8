/*
 * Starts the built roulette program as separate processes, each inside a Sandbox that points its
 * config store, runtime folder and display into a temporary folder. Each test starts the game,
 * sometimes several times at once, then checks exit codes, standard error and the contents of
 * roulette.ini. Lines such as "Runtimes=N" and "Inst_Path=..." show how far the game got. Running
 * kills any process still alive when a test leaves early. exactlyOneOfTwoStartsPlays expects its
 * count argument to equal the number of games already played on that sandbox's store.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A process that is killed when the test leaves, whatever happened.
struct Running {
    // The QProcess lives behind a unique_ptr so callers can hand out a raw QProcess* through
    // operator-> or process.get() while Running keeps ownership.
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    // A failing QVERIFY returns from the test at once, so this is what keeps a started game from
    // outliving the test; it waits up to 5 s after the kill.
    ~Running() {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    QProcess* operator->() const { return process.get(); }
};

// The built game started as a player would, but with its per-user store, its instance lock
// and its display kept in a temporary folder.
class Sandbox {
public:
    Sandbox() {
        QDir(m_root.path()).mkpath(QStringLiteral("config"));
        // The platform accepts only a runtime folder that no one else can enter.
        QDir(m_root.path()).mkpath(QStringLiteral("run"));
        // setPermissions replaces every permission bit, so the runtime folder ends up exactly
        // owner read, write and enter (0700).
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path(const char* name) const { return m_root.filePath(QString::fromLatin1(name)); }
    QString settingsFile() const {
        // The file exists only once the game has written to it; store() reports its absence
        // instead of failing.
        return path("config") + QStringLiteral("/Velquist/roulette.ini");
    }
    QByteArray store() const {
        QFile file(settingsFile());
        // The "<absent>" sentinel lets tests assert with one comparison that the game never
        // created its store.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
    }
    // Matches whole lines only, so "Runtimes=1" does not match a store that holds "Runtimes=10".
    bool storeHas(const QByteArray& line) const { return store().split('\n').contains(line); }

    void start(Running& game, const QString& program,
               const QString& platform = QStringLiteral("offscreen"),
               const QString& display = {}) const {
        // The sandbox values are inserted after the system environment and before changes, so
        // changes can still override or remove them; for example, a null XDG_RUNTIME_DIR unsets
        // the run folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
        // DISPLAY is touched only when a display is given; otherwise the caller's value, if any,
        // stays.
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        for (const auto& [name, value] : changes) {
            if (value.isNull())
                environment.remove(name);
            else
                environment.insert(name, value);
        }
        game->setProcessEnvironment(environment);
        game->setProgram(program);
        // start is asynchronous; callers detect progress by polling the store or the process
        // state.
        game->start();
    }

    // Applied over the sandbox's own environment at every start; a null value removes.
    QList<std::pair<QString, QString>> changes;

private:
    QTemporaryDir m_root;
};

QString builtGame() {
    // An unset variable yields "/roulette", which initTestCase then reports as the missing path.
    return qEnvironmentVariable("ROULETTE_PROGRAM_DIR") + QStringLiteral("/roulette");
}

// The game installed in the sandbox with lesen.txt and, instead of the advertisement program,
// a script that leaves a mark when the exit promotion starts it.
QString installGame(const Sandbox& sandbox) {
    const QString game = sandbox.path("roulette");
    // lesen.txt is created empty beside the copy; only its presence is needed here.
    QFile::copy(builtGame(), game);
    QFile readme(sandbox.path("lesen.txt"));
    readme.open(QIODevice::WriteOnly);
    QFile advertisement(sandbox.path("software"));
    advertisement.open(QIODevice::WriteOnly);
    // The script marks its own folder with "promoted", so a test can see whether the game launched
    // it.
    advertisement.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/promoted\"\n");
    // Without the owner execute bit the game could not start the script.
    advertisement.setPermissions(advertisement.permissions() | QFile::ExeOwner);
    return game;
}

bool waitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // done is checked before the clock, so a condition already true returns true even with a zero
    // timeout.
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        // qWait keeps the event loop running, which is what lets QProcess state and output update
        // between checks.
        QTest::qWait(20);
    }
    return true;
}

QString run(const QString& program, const QStringList& arguments, const QString& display) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(5000);
    // If the helper fails or takes longer than 5 s, whatever it printed so far, possibly nothing,
    // is returned.
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Starts two games at the same instant; exactly one must play on while the other ends at once
// without a word. The one that plays has written this start's count when this returns.
void exactlyOneOfTwoStartsPlays(const Sandbox& sandbox, const QString& game, int start) {
    Running first;
    Running second;
    sandbox.start(first, game);
    sandbox.start(second, game);
    // Wait for the loser of the race to end, whichever of the two it is.
    QVERIFY(waitFor(
        [&] {
            return first->state() == QProcess::NotRunning ||
                   second->state() == QProcess::NotRunning;
        },
        10000));
    QVERIFY(
        waitFor([&] { return sandbox.storeHas("Runtimes=" + QByteArray::number(start)); }, 10000));
    // Gives a second process that is also about to end the time to do so, so that two quiet exits
    // are not mistaken for one player.
    QTest::qWait(100);
    const bool firstPlays = first->state() != QProcess::NotRunning;
    const bool secondPlays = second->state() != QProcess::NotRunning;
    QCOMPARE(int(firstPlays) + int(secondPlays), 1);
    QProcess* ended = firstPlays ? second.process.get() : first.process.get();
    // The loser must end normally with code 0, not by a crash or an error code.
    QCOMPARE(ended->exitStatus(), QProcess::NormalExit);
    QCOMPARE(ended->exitCode(), 0);
    // The holder dies the hard way; the next start must not be kept out by what it left.
    QProcess* playing = firstPlays ? first.process.get() : second.process.get();
    // kill sends SIGKILL, so the game gets no chance to clean up after itself.
    playing->kill();
    QVERIFY(playing->waitForFinished(5000));
}

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    // The failure message is the expected path, so a wrong ROULETTE_PROGRAM_DIR shows up at once.
    void initTestCase() { QVERIFY2(QFile::exists(builtGame()), qPrintable(builtGame())); }

    void secondStartEndsAtOnceAndKilledGameLeavesNoLock() {
        Sandbox sandbox;
        Running first;
        sandbox.start(first, builtGame());
        QVERIFY(waitFor([&] { return sandbox.storeHas("Runtimes=1"); }, 10000));
        // Snapshot taken once the first game has counted itself; the refused start must leave it
        // byte for byte unchanged.
        const QByteArray store = sandbox.store();

        Running second;
        sandbox.start(second, builtGame());
        QVERIFY(second->waitForFinished(5000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(sandbox.store(), store);
        QCOMPARE(first->state(), QProcess::Running);

        first->kill();
        QVERIFY(first->waitForFinished(5000));
        Running third;
        // After the hard kill a fresh start must be admitted and raise the count from 1 to 2.
        sandbox.start(third, builtGame());
        QVERIFY(waitFor([&] { return sandbox.storeHas("Runtimes=2"); }, 10000));
    }

    void pairsOfSimultaneousStartsLeaveExactlyOneGame() {
        Sandbox sandbox;
        // Each pair's player counts itself, so pair n expects "Runtimes=n"; with 30 pairs the last
        // expects "Runtimes=30".
        for (int pair = 1; pair <= 30; ++pair) {
            exactlyOneOfTwoStartsPlays(sandbox, builtGame(), pair);
            // QVERIFY inside the helper returns only from the helper, so the failure is checked
            // here and the loop stops with the pair number.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("pair %1").arg(pair)));
        }
    }

    void theGameStartsOnceWhateverBlocksItsLock_data() {
        QTest::addColumn<QString>("blocked");
        // A kill between creating the lock file and writing into it leaves it empty.
        QTest::newRow("empty lock file") << "empty";
        QTest::newRow("lock file with garbage") << "garbage";
        QTest::newRow("lock path is a folder with files") << "folder";
        QTest::newRow("lock path is a link") << "link";
        QTest::newRow("runtime folder missing") << "missing";
        QTest::newRow("store folder not writable") << "readonly";
    }
    // Each row prepares one obstacle at or around the lock path before two pairs of simultaneous
    // starts.
    void theGameStartsOnceWhateverBlocksItsLock() {
        QFETCH(QString, blocked);
        Sandbox sandbox;
        // The fallback runtime folder must be this sandbox's, not the machine's.
        QVERIFY(QDir().mkpath(sandbox.path("tmp")));
        // Replaces the list so that only TMPDIR is changed unless a row appends more.
        sandbox.changes = {{QStringLiteral("TMPDIR"), sandbox.path("tmp")}};
        const QString storeFolder = sandbox.path("config") + QStringLiteral("/Velquist");
        QVERIFY(QDir().mkpath(storeFolder));
        const QString lock = storeFolder + QStringLiteral("/roulette.lock");
        // Rows "empty" and "garbage" leave a plain file at the lock path, with no content or with
        // unreadable bytes.
        if (blocked == "empty" || blocked == "garbage") {
            QFile file(lock);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (blocked == "garbage")
                file.write("\x01\xfe not a holder\n");
        } else if (blocked == "folder") {
            QVERIFY(QDir().mkpath(lock + QStringLiteral("/inside")));
        } else if (blocked == "link") {
            // The lock path becomes a symbolic link to the config folder.
            QVERIFY(QFile::link(sandbox.path("config"), lock));
        } else if (blocked == "missing") {
            // Points XDG_RUNTIME_DIR at a folder that is never created.
            sandbox.changes.append({QStringLiteral("XDG_RUNTIME_DIR"), sandbox.path("gone")});
        } else {
            // Mode 0500: the store folder can be read and entered but nothing new can be created
            // in it.
            QVERIFY(QFile::setPermissions(storeFolder, QFile::ReadOwner | QFile::ExeOwner));
        }
        // The second pair finds what the first one's holder left when it was killed.
        exactlyOneOfTwoStartsPlays(sandbox, builtGame(), 1);
        // Running the second pair after a failure would only add noise to the first failure.
        if (!QTest::currentTestFailed())
            exactlyOneOfTwoStartsPlays(sandbox, builtGame(), 2);
    }

    // One start with XDG_RUNTIME_DIR set and one without, or with a relative one, once gave two
    // games at once on one store.
    void startsThatSeeAnotherRuntimeFolderStillShareOneGame_data() {
        QTest::addColumn<QString>("runtime");
        QTest::newRow("unset") << QString();
        QTest::newRow("relative") << "run";
        QTest::newRow("another folder") << "other";
    }
    void startsThatSeeAnotherRuntimeFolderStillShareOneGame() {
        QFETCH(QString, runtime);
        Sandbox sandbox;
        Running first;
        // The first game sees the sandbox's own run folder.
        sandbox.start(first, builtGame());
        QVERIFY(waitFor([&] { return sandbox.storeHas("Runtimes=1"); }, 10000));
        QVERIFY(QDir().mkpath(sandbox.path("other")));
        QFile::setPermissions(sandbox.path("other"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        sandbox.changes = {{QStringLiteral("XDG_RUNTIME_DIR"),
                            runtime == "other" ? sandbox.path("other") : runtime}};
        Running second;
        second->setWorkingDirectory(sandbox.path("config"));
        sandbox.start(second, builtGame());
        // The second start must end by itself with code 0, and the first game must still run with
        // its count left at 1.
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(sandbox.storeHas("Runtimes=1"));
    }

    void theGameStartsFromAFolderWhoseNameIsNotText() {
        Sandbox sandbox;
        // The folder name contains bytes that are not valid UTF-8; going through "config/.." puts
        // it beside config in the sandbox root.
        const QByteArray folder = QFile::encodeName(sandbox.path("config")) + "/../spiel-\xff\xfe";
        // Plain mkdir and std::filesystem take the name as raw bytes, with no conversion through
        // QString.
        QCOMPARE(::mkdir(folder.constData(), 0755), 0);
        std::filesystem::copy_file(QFile::encodeName(builtGame()).toStdString(),
                                   (folder + "/roulette").toStdString());
        std::filesystem::copy_file(
            QFile::encodeName(QFileInfo(builtGame()).path() + "/lesen.txt").toStdString(),
            (folder + "/lesen.txt").toStdString());
        // Started through a link with a plain name; the program finds its real folder itself.
        QCOMPARE(::symlink((folder + "/roulette").constData(),
                           QFile::encodeName(sandbox.path("game")).constData()),
                 0);
        Running game;
        sandbox.start(game, sandbox.path("game"));
        QVERIFY(waitFor([&] { return sandbox.storeHas("Runtimes=1"); }, 10000));
        QCOMPARE(game->state(), QProcess::Running);
        // Stored with its bytes replaced, once.
        const QByteArray real =
            QFile::encodeName(QFileInfo(sandbox.path("config")).canonicalPath()) +
            "/spiel-\xff\xfe";
        // On failure the store's content is printed for inspection.
        QVERIFY2(waitFor([&] { return sandbox.storeHas("Inst_Path=" + real); }, 10000),
                 sandbox.store().constData());
    }

    void withoutADisplayTheProgramsSayWhyInOneLineAndFail_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("roulette") << "roulette";
        QTest::newRow("software") << "software";
    }
    void withoutADisplayTheProgramsSayWhyInOneLineAndFail() {
        QFETCH(QString, program);
        Sandbox sandbox;
        // Null values remove both display variables, and xcb is forced below, so no display can be
        // found.
        sandbox.changes = {{QStringLiteral("DISPLAY"), QString()},
                           {QStringLiteral("WAYLAND_DISPLAY"), QString()}};
        Running running;
        sandbox.start(running,
                      qEnvironmentVariable("ROULETTE_PROGRAM_DIR") + QLatin1Char('/') + program,
                      QStringLiteral("xcb"));
        QVERIFY(running->waitForFinished(10000));
        QCOMPARE(running->exitStatus(), QProcess::NormalExit);
        QVERIFY(running->exitCode() != 0);
        const QList<QByteArray> lines = running->readAllStandardError().trimmed().split('\n');
        // Exactly one line on standard error, and it must name the missing screen ("Bildschirm").
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains("Bildschirm"), lines[0].constData());
    }

    void withFewFileDescriptorsTheGameRaisesTheLimitOrSaysWhyInOneLine_data() {
        QTest::addColumn<int>("soft");
        QTest::addColumn<int>("hard");
        QTest::addColumn<bool>("plays");
        // These ended in a crash inside GLib, a blank "Achtung" or a splash that hung.
        QTest::newRow("8") << 8 << 8 << false;
        QTest::newRow("11") << 11 << 11 << false;
        QTest::newRow("14") << 14 << 14 << false;
        // The hard limit allows raising the soft one, so the game must play normally.
        QTest::newRow("8, may be raised") << 8 << 4096 << true;
    }
    void withFewFileDescriptorsTheGameRaisesTheLimitOrSaysWhyInOneLine() {
        QFETCH(int, soft);
        QFETCH(int, hard);
        QFETCH(bool, plays);
        Sandbox sandbox;
        Running game;
        // The modifier runs in the child between fork and exec, so only the game gets the reduced
        // limit.
        game->setChildProcessModifier([soft, hard] {
            const rlimit limit{rlim_t(soft), rlim_t(hard)};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
        sandbox.start(game, builtGame());
        if (plays) {
            QVERIFY(waitFor([&] { return sandbox.storeHas("Runtimes=1"); }, 10000));
            QCOMPARE(game->state(), QProcess::Running);
            return;
        }
        QVERIFY(game->waitForFinished(10000));
        QCOMPARE(game->exitStatus(), QProcess::NormalExit);
        // Besides exit code 1 and one line naming "Dateideskriptoren", the store must be absent:
        // nothing is written before giving up.
        QCOMPARE(game->exitCode(), 1);
        const QList<QByteArray> lines = game->readAllStandardError().trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains("Dateideskriptoren"), lines[0].constData());
        QCOMPARE(sandbox.store(), QByteArray("<absent>"));
    }

    void endOfSessionEndsTheGameAndPromotesNothing_data() {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<bool>("tableOpened");
        QTest::newRow("during the splash") << QByteArray("Runtimes=1") << false;
        // The Inst_Path value is not known in advance, so the store is searched for a substring
        // rather than a whole line.
        QTest::newRow("at the start screen") << QByteArray("Inst_Path=") << true;
    }
    void endOfSessionEndsTheGameAndPromotesNothing() {
        QFETCH(QByteArray, written);
        QFETCH(bool, tableOpened);
        Sandbox sandbox;
        const QString game = installGame(sandbox);
        Running running;
        sandbox.start(running, game);
        QVERIFY(waitFor([&] { return sandbox.store().contains(written); }, 10000));
        // The start screen opens 50 ms after the table; the signal handling is in place right
        // after "Runtimes" has been written.
        QTest::qWait(300);

        // terminate sends SIGTERM, unlike the kill used elsewhere, so the game can react as at the
        // end of a session.
        running->terminate();

        QVERIFY(running->waitForFinished(5000));
        // A normal exit with code 0 shows that the signal was handled rather than fatal.
        QCOMPARE(running->exitStatus(), QProcess::NormalExit);
        QCOMPARE(running->exitCode(), 0);
        // A session that ends is the player leaving, so even the table that closes promotes
        // nothing; only a splash that opened the table records the folder.
        QVERIFY(!waitFor([&] { return QFile::exists(sandbox.path("promoted")); }, 2000));
        QCOMPARE(sandbox.store().contains("Inst_Path="), tableOpened);
    }

    // With an X server at hand the message box is found by its title and answered; else the
    // game must be left waiting on it (offscreen nobody can press OK).
    void missingReadmeShowsTheMessageAndWritesNothing() {
        Sandbox sandbox;
        // Copied alone, without lesen.txt beside it.
        const QString copy = sandbox.path("roulette");
        QVERIFY(QFile::copy(builtGame(), copy));
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        Running game;

        // Without both tools, the offscreen game must still be waiting after 1.5 s with nothing
        // written; Running kills it when the test is skipped.
        if (xvfb.isEmpty() || xdotool.isEmpty()) {
            sandbox.start(game, copy);
            QVERIFY(!game->waitForFinished(1500));
            QCOMPARE(sandbox.store(), QByteArray("<absent>"));
            QSKIP("Without Xvfb and xdotool the message box itself cannot be answered.");
        }

        Running server;
        // With -displayfd 1, Xvfb prints its display number on standard output once it is ready.
        server->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(waitFor([&] { return server->canReadLine(); }, 10000));
        const QString display =
            QLatin1Char(':') + QString::fromLatin1(server->readLine().trimmed());
        sandbox.start(game, copy, QStringLiteral("xcb"), display);
        // xdotool searches for windows by this process id.
        const QString pid = QString::number(game->processId());
        QStringList windows;
        QVERIFY(waitFor(
            [&] {
                windows =
                    run(xdotool, {"search", "--onlyvisible", "--pid", pid, "--name", "."}, display)
                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                return !windows.isEmpty();
            },
            10000));
        // A second search after a pause makes sure one window, and only one, stays visible.
        QTest::qWait(300);
        windows = run(xdotool, {"search", "--onlyvisible", "--pid", pid, "--name", "."}, display)
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(windows.size(), 1);
        QCOMPARE(run(xdotool, {"getwindowname", windows[0]}, display), QStringLiteral("Achtung"));
        QCOMPARE(sandbox.store(), QByteArray("<absent>"));

        // Focuses the message box and presses Return; the game must then end with code 0 and still
        // leave no store.
        run(xdotool, {"windowfocus", "--sync", windows[0], "key", "Return"}, display);
        QVERIFY(game->waitForFinished(5000));
        QCOMPARE(game->exitCode(), 0);
        QCOMPARE(sandbox.store(), QByteArray("<absent>"));
    }
};

// The test process itself needs no GUI; qWait still runs an event loop for QProcess.
QTEST_GUILESS_MAIN(ProgramTest)
#include "test_roulette.moc"
