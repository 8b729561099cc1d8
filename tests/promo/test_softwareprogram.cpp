#include <QFileInfo>
#include <QProcess>
#include <QtTest>

// The built advertisement program, run as the game runs it: no arguments, nothing shared.
class SoftwareProgramTest : public QObject {
    Q_OBJECT
private slots:
    void staysOpenAndEndsWhenItsWindowIsClosed();
};

void SoftwareProgramTest::staysOpenAndEndsWhenItsWindowIsClosed() {
    const QString path = qEnvironmentVariable("ROULETTE_PROGRAM_DIR") + QStringLiteral("/software");
    QVERIFY2(QFileInfo(path).isExecutable(), qPrintable(path + QStringLiteral(" is missing")));
    QProcess software;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    software.setProcessEnvironment(environment);

    software.start(path, {});
    QVERIFY(software.waitForStarted());
    QVERIFY2(!software.waitForFinished(2000), "the program ended on its own");

    // SIGTERM is how the session closes the window of a program; it must end the ordinary way.
    software.terminate();
    QVERIFY(software.waitForFinished(5000));
    QCOMPARE(software.exitStatus(), QProcess::NormalExit);
    QCOMPARE(software.exitCode(), 0);
}

QTEST_GUILESS_MAIN(SoftwareProgramTest)
#include "test_softwareprogram.moc"
