/*
 * Runs the program named by TERMINATE_CHILD as a child on the offscreen platform, with a temporary
 * folder as both its runtime and config home. Once it first writes output, the test checks that it
 * holds exactly one lock file and sends the row's signals. It then requires a normal exit with
 * code 0, exactly the expected output lines, and no lock file left behind.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The end of a desktop session: the program gets SIGTERM (and SIGHUP) wherever it stands, and
// must close its windows the ordinary way and end, never hang.
class TerminateTest : public QObject {
    Q_OBJECT
private slots:
    void aSessionEndClosesTheWindowsAndEndsTheProgram_data();
    void aSessionEndClosesTheWindowsAndEndsTheProgram();
};

void TerminateTest::aSessionEndClosesTheWindowsAndEndsTheProgram_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QList<int>>("signalsSent");
    QTest::addColumn<bool>("hangUpIgnored");
    QTest::addColumn<QStringList>("lines");
    const QStringList idle{"ready", "closed main", "returned"};
    QTest::newRow("idle, SIGTERM") << "idle" << QList<int>{SIGTERM} << false << idle;
    QTest::newRow("idle, SIGHUP") << "idle" << QList<int>{SIGHUP} << false << idle;
    // Three signals in a row expect the same lines as one, so a repeated signal must not close the
    // windows twice or print anything more.
    QTest::newRow("idle, both at once, closed once")
        << "idle" << QList<int>{SIGTERM, SIGHUP, SIGTERM} << false << idle;
    // The child starts with SIGHUP ignored; a sent SIGHUP must then do nothing, while SIGTERM
    // still ends the program.
    QTest::newRow("started with SIGHUP ignored") << "idle" << QList<int>{SIGTERM} << true << idle;
    // Nothing after the wait may run: the handler that waited would go on behind closed windows.
    QTest::newRow("modal dialog") << "modal" << QList<int>{SIGTERM} << false
                                  << QStringList{"ready", "closed dialog", "closed main"};
    // Even when the dialog refuses to close, the main window still closes and the program still
    // ends with code 0.
    QTest::newRow("modal dialog that refuses to close")
        << "refusing" << QList<int>{SIGTERM} << false
        << QStringList{"ready", "refused dialog", "closed main"};
}

void TerminateTest::aSessionEndClosesTheWindowsAndEndsTheProgram() {
    QFETCH(QString, scenario);
    QFETCH(QList<int>, signalsSent);
    QFETCH(bool, hangUpIgnored);
    QFETCH(QStringList, lines);
    QTemporaryDir runtime;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The lock lies beside the store.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.path());
    child.setProcessEnvironment(environment);
    if (hangUpIgnored)
        child.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });

    child.start(QStringLiteral(TERMINATE_CHILD), {scenario});
    QVERIFY(child.waitForStarted());
    QVERIFY2(child.waitForReadyRead(5000), "the program never got ready");
    const auto lockFiles = [&] {
        return QDir(runtime.filePath(QStringLiteral("Velquist")))
            .entryList({QStringLiteral("*.lock")}, QDir::Files);
    };
    QCOMPARE(lockFiles(), QStringList{QStringLiteral("terminatechild.lock")});
    // Never 0 from here on: kill(0) would signal the test runner's whole process group.
    const auto pid = static_cast<pid_t>(child.processId());
    QVERIFY2(pid > 0, "the program ended before it was signalled");
    if (hangUpIgnored) {
        ::kill(pid, SIGHUP);
        // Only a 300 ms stretch without an exit shows that the ignored SIGHUP had no effect.
        QVERIFY2(!child.waitForFinished(300), "an ignored SIGHUP ended the program");
    }
    for (int signalNumber : signalsSent)
        ::kill(pid, signalNumber);

    QVERIFY2(child.waitForFinished(5000), "the program did not end");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // SkipEmptyParts drops the empty piece after the final newline, so the output must be exactly
    // the listed lines, in order.
    QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             lines);
    QCOMPARE(lockFiles(), QStringList{});
}

QTEST_GUILESS_MAIN(TerminateTest)
#include "test_terminate.moc"
