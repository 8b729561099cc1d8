#include "platform/launcher.h"
#include "platform/system.h"
#include "promo/exitpromotion.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Runs the real desktop launcher: a program folder whose name a shell would read as commands
// must still start exactly the advertisement program.
class DesktopLaunchTest : public QObject {
    Q_OBJECT
private slots:
    void aHostileFolderNameStartsTheProgramAndNothingElse();
};

void DesktopLaunchTest::aHostileFolderNameStartsTheProgramAndNothingElse() {
    testing::TestEnvironment env;
    platform::setLauncher(nullptr);

    // Anything an injected command creates lands in the working folder, which is otherwise
    // empty but for the program folder.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString previousCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    const auto restoreCurrent = qScopeGuard([&] { QDir::setCurrent(previousCurrent); });

    const QString folderName = QStringLiteral(
        "Spiele 'alt' \"neu\"; touch semikolon $(touch dollar) `touch backtick` & touch und");
    QVERIFY(QDir(work.path()).mkdir(folderName));
    const QString folder = work.filePath(folderName);
    QFile program(folder + QStringLiteral("/software"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    program.close();
    QVERIFY(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));
    platform::setProgramFolder(folder);

    promo::ExitPromotion();

    const QString marker = folder + QStringLiteral("/ran");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
    // An injected command would run alongside the program; give it the time to do so.
    QTest::qWait(300);

    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{folderName});
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("ran"), QStringLiteral("software")}));
    QVERIFY(env.launcher.programs.empty());
}

QTEST_MAIN(DesktopLaunchTest)
#include "test_desktoplaunch.moc"
