#include "tests/table/tablefixture.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

// The promotion belongs to the ordinary closing of the table window and to nothing else: the
// ends at once after a played game close no window and so promote nothing.
class TableClosingTest : public QObject {
    Q_OBJECT
private slots:
    void everyOrdinaryClosingStartsTheAdvertisementProgram_data();
    void everyOrdinaryClosingStartsTheAdvertisementProgram();
    void endingAPlayedGamePromotesNothing_data();
    void endingAPlayedGamePromotesNothing();
};

namespace {

enum class Closing { CloseBox, CloseBoxAfterASpin, BeendenBeforeSpielen };

void putProgramBesideTheGame(const testing::TableFixture& f) {
    QFile program(QDir(f.env.programFolder()).filePath(QStringLiteral("software")));
    QVERIFY(program.open(QIODevice::WriteOnly));
}

void show(testing::TableFixture& f) {
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
}

} // namespace

void TableClosingTest::everyOrdinaryClosingStartsTheAdvertisementProgram_data() {
    QTest::addColumn<Closing>("closing");
    QTest::addColumn<bool>("launchWorks");
    QTest::newRow("close box") << Closing::CloseBox << true;
    // A program that is there but will not run once left the player with nothing at all.
    QTest::newRow("close box, launch fails") << Closing::CloseBox << false;
    QTest::newRow("close box after a spin") << Closing::CloseBoxAfterASpin << true;
    QTest::newRow("Beenden before Spielen") << Closing::BeendenBeforeSpielen << true;
}

void TableClosingTest::everyOrdinaryClosingStartsTheAdvertisementProgram() {
    QFETCH(Closing, closing);
    QFETCH(bool, launchWorks);
    testing::TableFixture f;
    f.env.launcher.succeed = launchWorks;
    putProgramBesideTheGame(f);
    show(f);

    switch (closing) {
    case Closing::CloseBox:
        f.window.close();
        break;
    case Closing::CloseBoxAfterASpin:
        f.place(5, 17);
        f.wheelNumbers = {0};
        f.window.controls().spinButton->click();
        f.finishTurn();
        QVERIFY(f.window.game().played());
        f.window.close();
        break;
    case Closing::BeendenBeforeSpielen:
        f.window.controls().endButton->click();
        break;
    }

    QCOMPARE(f.env.launcher.programs.size(), 1u);
    QCOMPARE(f.env.launcher.programs.front().program,
             f.env.programFolder() + QStringLiteral("/software"));
    QCOMPARE(f.env.launcher.urls.size(), launchWorks ? 0u : 1u);
    QVERIFY(!f.window.isVisible());
    QVERIFY(f.env.exits.empty());
}

void TableClosingTest::endingAPlayedGamePromotesNothing_data() {
    QTest::addColumn<bool>("programBeside");
    QTest::addColumn<QString>("sessionEndsDuring"); // the title of the message shown, or empty
    QTest::addColumn<bool>("storeBroken");
    QTest::newRow("program beside the game") << true << QString() << false;
    QTest::newRow("no program beside the game") << false << QString() << false;
    // The end of the session closes every window the ordinary way, the table's included, while
    // a message is still open, and the program ends right there.
    QTest::newRow("session ends during the result") << true << QStringLiteral("Endstand") << false;
    QTest::newRow("session ends while the store is broken")
        << true << QStringLiteral("Achtung") << true;
    QTest::newRow("session ends during the farewell")
        << true << QStringLiteral("Spielende") << false;
}

void TableClosingTest::endingAPlayedGamePromotesNothing() {
    QFETCH(bool, programBeside);
    QFETCH(QString, sessionEndsDuring);
    QFETCH(bool, storeBroken);
    testing::TableFixture f;
    if (programBeside)
        putProgramBesideTheGame(f);
    // A file where the maker's folder should be: the store cannot be made until it goes.
    QFile blocker(f.env.configFolder() + QStringLiteral("/Velquist"));
    if (storeBroken)
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    show(f);
    QString storedAtSessionEnd;
    bool promotedAtSessionEnd = false;
    bool sessionEnded = false;
    if (!sessionEndsDuring.isEmpty()) {
        f.env.setModalHook([&](QDialog& dialog) {
            auto* mb = qobject_cast<frmMB*>(&dialog);
            if (!mb)
                return 0;
            f.messages.push_back({mb->windowTitle(), mb->messageText->text()});
            if (sessionEnded || mb->windowTitle() != sessionEndsDuring)
                return 0;
            sessionEnded = true;
            // Whatever made the store fail may have gone by the time the session ends.
            blocker.remove();
            f.window.close();
            // The program ends here; nothing after the message's wait runs.
            QSettings store(f.env.settingsFile(), QSettings::IniFormat);
            storedAtSessionEnd = store.value(QStringLiteral("Options/3")).toString();
            promotedAtSessionEnd = !f.env.launcher.programs.empty() || !f.env.launcher.urls.empty();
            return 0;
        });
    }

    f.window.ChooseGame(0, 50);
    f.window.controls().spinButton->click(); // "Spielen" on an empty table still counts as played
    f.window.controls().endButton->click();

    QCOMPARE(f.env.exits, std::vector<int>{0});
    QCOMPARE(f.messages.back().text, QStringLiteral("Danke fürs Spielen :-)"));
    QVERIFY(f.env.launcher.programs.empty());
    QVERIFY(f.env.launcher.urls.empty());
    if (!sessionEndsDuring.isEmpty()) {
        QVERIFY(sessionEnded);
        QCOMPARE(storedAtSessionEnd, QStringLiteral("0"));
        QVERIFY(!promotedAtSessionEnd);
    }
}

QTEST_MAIN(TableClosingTest)
#include "test_tableclosing.moc"
