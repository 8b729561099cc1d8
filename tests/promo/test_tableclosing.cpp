#include "tests/table/tablefixture.h"

#include <QDir>
#include <QFile>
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
    QTest::addColumn<bool>("sessionEndsDuringFarewell");
    QTest::newRow("program beside the game") << true << false;
    QTest::newRow("no program beside the game") << false << false;
    // The end of the session closes every window the ordinary way, the table's included,
    // while the farewell is still open.
    QTest::newRow("session ends during the farewell") << true << true;
}

void TableClosingTest::endingAPlayedGamePromotesNothing() {
    QFETCH(bool, programBeside);
    QFETCH(bool, sessionEndsDuringFarewell);
    testing::TableFixture f;
    if (programBeside)
        putProgramBesideTheGame(f);
    show(f);
    if (sessionEndsDuringFarewell) {
        f.env.setModalHook([&f](QDialog& dialog) {
            auto* mb = qobject_cast<frmMB*>(&dialog);
            if (mb)
                f.messages.push_back({mb->windowTitle(), mb->messageText->text()});
            if (mb && mb->messageText->text() == QStringLiteral("Danke fürs Spielen :-)"))
                f.window.close();
            return 0;
        });
    }

    f.window.controls().spinButton->click(); // "Spielen" on an empty table still counts as played
    f.window.controls().endButton->click();

    QCOMPARE(f.env.exits, std::vector<int>{0});
    QCOMPARE(f.messages.back().text, QStringLiteral("Danke fürs Spielen :-)"));
    QVERIFY(f.env.launcher.programs.empty());
    QVERIFY(f.env.launcher.urls.empty());
}

QTEST_MAIN(TableClosingTest)
#include "test_tableclosing.moc"
