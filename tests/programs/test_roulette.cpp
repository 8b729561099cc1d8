#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A process that is killed when the test leaves, whatever happened.
struct Running {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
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
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path(const char* name) const { return m_root.filePath(QString::fromLatin1(name)); }
    QString settingsFile() const {
        return path("config") + QStringLiteral("/Velquist/roulette.ini");
    }
    QByteArray store() const {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
    }
    bool storeHas(const QByteArray& line) const { return store().split('\n').contains(line); }

    void start(Running& game, const QString& program,
               const QString& platform = QStringLiteral("offscreen"),
               const QString& display = {}) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        game->setProcessEnvironment(environment);
        game->setProgram(program);
        game->start();
    }

private:
    QTemporaryDir m_root;
};

QString builtGame() {
    return qEnvironmentVariable("ROULETTE_PROGRAM_DIR") + QStringLiteral("/roulette");
}

// The game installed in the sandbox with lesen.txt and, instead of the advertisement program,
// a script that leaves a mark when the exit promotion starts it.
QString installGame(const Sandbox& sandbox) {
    const QString game = sandbox.path("roulette");
    QFile::copy(builtGame(), game);
    QFile readme(sandbox.path("lesen.txt"));
    readme.open(QIODevice::WriteOnly);
    QFile advertisement(sandbox.path("software"));
    advertisement.open(QIODevice::WriteOnly);
    advertisement.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/promoted\"\n");
    advertisement.setPermissions(advertisement.permissions() | QFile::ExeOwner);
    return game;
}

bool waitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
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
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFile::exists(builtGame()), qPrintable(builtGame())); }

    void secondStartEndsAtOnceAndKilledGameLeavesNoLock() {
        Sandbox sandbox;
        Running first;
        sandbox.start(first, builtGame());
        QVERIFY(waitFor([&] { return sandbox.storeHas("Runtimes=1"); }, 10000));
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
        sandbox.start(third, builtGame());
        QVERIFY(waitFor([&] { return sandbox.storeHas("Runtimes=2"); }, 10000));
    }

    void endOfSessionClosesTheGameTheOrdinaryWay_data() {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<bool>("tableOpened");
        QTest::newRow("during the splash") << QByteArray("Runtimes=1") << false;
        QTest::newRow("at the start screen") << QByteArray("Inst_Path=") << true;
    }
    void endOfSessionClosesTheGameTheOrdinaryWay() {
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

        running->terminate();

        QVERIFY(running->waitForFinished(5000));
        QCOMPARE(running->exitStatus(), QProcess::NormalExit);
        QCOMPARE(running->exitCode(), 0);
        // Only a table window that closes runs the promotion, and only a splash that opened
        // the table records the folder.
        QCOMPARE(waitFor([&] { return QFile::exists(sandbox.path("promoted")); }, 2000),
                 tableOpened);
        QCOMPARE(sandbox.store().contains("Inst_Path="), tableOpened);
    }

    // With an X server at hand the message box is found by its title and answered; else the
    // game must be left waiting on it (offscreen nobody can press OK).
    void missingReadmeShowsTheMessageAndWritesNothing() {
        Sandbox sandbox;
        const QString copy = sandbox.path("roulette");
        QVERIFY(QFile::copy(builtGame(), copy));
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        Running game;

        if (xvfb.isEmpty() || xdotool.isEmpty()) {
            sandbox.start(game, copy);
            QVERIFY(!game->waitForFinished(1500));
            QCOMPARE(sandbox.store(), QByteArray("<absent>"));
            QSKIP("Without Xvfb and xdotool the message box itself cannot be answered.");
        }

        Running server;
        server->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(waitFor([&] { return server->canReadLine(); }, 10000));
        const QString display =
            QLatin1Char(':') + QString::fromLatin1(server->readLine().trimmed());
        sandbox.start(game, copy, QStringLiteral("xcb"), display);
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
        QTest::qWait(300);
        windows = run(xdotool, {"search", "--onlyvisible", "--pid", pid, "--name", "."}, display)
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(windows.size(), 1);
        QCOMPARE(run(xdotool, {"getwindowname", windows[0]}, display), QStringLiteral("Achtung"));
        QCOMPARE(sandbox.store(), QByteArray("<absent>"));

        run(xdotool, {"windowfocus", "--sync", windows[0], "key", "Return"}, display);
        QVERIFY(game->waitForFinished(5000));
        QCOMPARE(game->exitCode(), 0);
        QCOMPARE(sandbox.store(), QByteArray("<absent>"));
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "test_roulette.moc"
