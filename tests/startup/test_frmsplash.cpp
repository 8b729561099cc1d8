#include "platform/dialogframe.h"
#include "settings/settings.h"
#include "startup/frmanfang.h"
#include "startup/frmsplash.h"
#include "table/frmroulette.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {
const QString kAbsent = QStringLiteral("<absent>");
}

class SplashTest : public QObject {
    Q_OBJECT

private slots:
    void startRecordsVersionAndCountsTheStart_data() {
        QTest::addColumn<QString>("runtimes");
        QTest::addColumn<QString>("counted");
        QTest::newRow("first start") << kAbsent << "1";
        QTest::newRow("41") << "41"
                            << "42";
        QTest::newRow("not a number restarts the count") << "abc"
                                                         << "1";
        QTest::newRow("leading number counts") << "7x"
                                               << "8";
        QTest::newRow("leading blanks") << "  9"
                                        << "10";
    }
    void startRecordsVersionAndCountsTheStart() {
        QFETCH(QString, runtimes);
        QFETCH(QString, counted);
        testing::TestEnvironment environment;
        if (runtimes != kAbsent)
            settings::WriteSetting(QStringLiteral("Runtimes"), runtimes);
        settings::WriteSetting(QStringLiteral("Inst_Path"), QStringLiteral("/old/place"));
        frmSplash splash;

        QVERIFY(splash.Load());
        // The synced writes wait for the first frame, so that the splash does not wait for them.
        QCOMPARE(settings::ReadSetting(QStringLiteral("Version"), kAbsent), kAbsent);
        splash.show();

        QTRY_COMPARE(settings::ReadSetting(QStringLiteral("Version"), kAbsent),
                     QStringLiteral("1.2.0"));
        QCOMPARE(settings::ReadSetting(QStringLiteral("Runtimes"), kAbsent), counted);
        // A game killed during the splash must not have recorded its folder.
        QCOMPARE(settings::ReadSetting(QStringLiteral("Inst_Path"), kAbsent),
                 QStringLiteral("/old/place"));
        QCOMPARE(environment.random.seedCount, 1);
        QVERIFY(splash.openTableTimer->isEnabled());
        QCOMPARE(splash.openTableTimer->interval(), 3500);
        QVERIFY(environment.exits.empty());
        QVERIFY(environment.stopMessages.empty());
    }

    // A splash that never came to paint (no screen showed it) still records its start, once,
    // when the table opens or the splash closes.
    void startIsRecordedOnceWithoutAFrame_data() {
        QTest::addColumn<bool>("tableOpens");
        QTest::newRow("table opens") << true;
        QTest::newRow("splash closes") << false;
    }
    void startIsRecordedOnceWithoutAFrame() {
        QFETCH(bool, tableOpens);
        testing::TestEnvironment environment;
        environment.setModalHook([](QDialog&) { return int(QDialog::Accepted); });
        settings::WriteSetting(QStringLiteral("Runtimes"), QStringLiteral("41"));
        frmSplash splash;
        QVERIFY(splash.Load());

        if (tableOpens)
            splash.OpenTable();
        else
            splash.close();
        splash.RecordStart();
        QTest::qWait(20);

        QCOMPARE(settings::ReadSetting(QStringLiteral("Version"), kAbsent),
                 QStringLiteral("1.2.0"));
        QCOMPARE(settings::ReadSetting(QStringLiteral("Runtimes"), kAbsent), QStringLiteral("42"));
    }

    // The end of the desktop session closes every window, the splash too.
    void splashClosedBeforeItsTimeRecordsNoFolder() {
        testing::TestEnvironment environment;
        frmSplash splash;
        QVERIFY(splash.Load());
        splash.show();

        QVERIFY(splash.close());

        QCOMPARE(settings::ReadSetting(QStringLiteral("Inst_Path"), kAbsent), kAbsent);
        QVERIFY(!splash.openTableTimer->isEnabled());
        QCOMPARE(splash.table(), nullptr);
    }

    void missingReadmeStopsTheGameWithoutWriting() {
        testing::TestEnvironment environment(false);
        frmSplash splash;

        QVERIFY(!splash.Load());

        QCOMPARE(environment.stopMessages.size(), 1u);
        QCOMPARE(environment.stopMessages[0].title, QStringLiteral("Achtung"));
        QCOMPARE(environment.stopMessages[0].text,
                 QStringLiteral(
                     "Fehler beim Laden!\r\nBitte installieren Sie Velquist´s Roulette erneut!"));
        QCOMPARE(environment.exits, std::vector<int>{0});
        QVERIFY(!splash.openTableTimer->isEnabled());
        QVERIFY(!QFile::exists(environment.settingsFile()));
        QCOMPARE(splash.table(), nullptr);
    }

    // Every name the lock may take is blocked by a folder of someone's files: the game cannot
    // know whether it runs already, and says so instead of ending without a word.
    void aLockThatCannotBeMadeIsToldToThePlayer() {
        testing::TestEnvironment environment;
        for (const char* name : {"roulette.lock", "roulette-2.lock", "roulette-3.lock"})
            QVERIFY(QDir(environment.configFolder()).mkpath(QLatin1String(name) + "/inside"));
        frmSplash splash;

        QVERIFY(!splash.Load());

        QCOMPARE(environment.stopMessages.size(), 1u);
        QCOMPARE(environment.stopMessages[0].title, QStringLiteral("Achtung"));
        QVERIFY(environment.stopMessages[0].text.startsWith(
            QStringLiteral("Fehler beim Starten!\r\nVelquist´s Roulette kann nicht feststellen")));
        QVERIFY(environment.stopMessages[0].text.endsWith(environment.configFolder()));
        QCOMPARE(environment.exits, std::vector<int>{1});
        QVERIFY(!QFile::exists(environment.settingsFile()));
        QCOMPARE(splash.table(), nullptr);
    }

    // Without a caption no X11 window manager draws a border, and the splash stood bare on the
    // desktop.
    void thinFrameSurroundsTheClientAreaOnEverySide() {
        testing::TestEnvironment environment;
        frmSplash splash;
        using Frame = platform::DialogFrame;
        QCOMPARE(splash.size(), QSize(411 + 2 * Frame::kWidth, 275 + 2 * Frame::kWidth));
        QCOMPARE(splash.minimumSize(), splash.maximumSize());
        QVERIFY(!splash.windowFlags().testFlag(Qt::WindowTitleHint));
        const QWidget* client = splash.photoFrame->parentWidget();
        QCOMPARE(client->geometry(), QRect(Frame::kWidth, Frame::kWidth, 411, 275));
        QCOMPARE(splash.photoFrame->geometry(), QRect(0, 0, 414, 277));
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY((splash.frameGeometry().center() - screenCentre).manhattanLength() <= 1);

        const QImage shot = splash.grab().toImage();
        const int right = shot.width() - 1;
        const int bottom = shot.height() - 1;
        const QPoint middle(shot.width() / 2, shot.height() / 2);
        QCOMPARE(shot.pixelColor(middle.x(), 0), Frame::kOuterLit);
        QCOMPARE(shot.pixelColor(1, middle.y()), Frame::kInnerLit);
        QCOMPARE(shot.pixelColor(middle.x(), bottom), Frame::kOuterShaded);
        QCOMPARE(shot.pixelColor(right - 1, middle.y()), Frame::kInnerShaded);
    }

    // Real time: the table opens after the splash time, the splash records its folder as it
    // closes, and the table opens the start screen once, modally over itself.
    void tableAndStartScreenOpenInTurn() {
        testing::TestEnvironment environment;
        QList<bool> startScreens; // whether each modal dialog was the start screen over the table
        frmSplash splash;
        environment.setModalHook([&](QDialog& dialog) {
            startScreens << (qobject_cast<frmAnfang*>(&dialog) && splash.table() &&
                             dialog.parentWidget() == splash.table());
            return int(QDialog::Accepted);
        });
        QVERIFY(splash.Load());
        QCOMPARE(splash.openTableTimer->interval(), 3500);
        QVERIFY(splash.openTableTimer->isEnabled());
        splash.show();

        QTRY_VERIFY_WITH_TIMEOUT(splash.table() != nullptr, 10000);
        QVERIFY(splash.table()->isVisible());
        QVERIFY(!splash.isVisible());
        QCOMPARE(settings::ReadSetting(QStringLiteral("Inst_Path"), kAbsent),
                 environment.programFolder());

        QTRY_COMPARE(startScreens, QList<bool>{true});
        QTest::qWait(200);
        QCOMPARE(startScreens, QList<bool>{true});
        QCOMPARE(int(splash.table()->game().gameType()), 1);
        QCOMPARE(splash.table()->controls().balanceDisplay->text(), QStringLiteral("250"));
    }
};

QTEST_MAIN(SplashTest)
#include "test_frmsplash.moc"
