#include "tests/table/tablefixture.h"

#include "game/game.h"
#include "platform/precisetimer.h"
#include "platform/random.h"
#include "platform/system.h"
#include "settings/recordstore.h"
#include "table/fieldareas.h"

#include <QAbstractEventDispatcher>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <array>
#include <numeric>

using testing::TableFixture;
using Message = TableFixture::Message;
using Placements = QList<QPair<int, int>>; // chip, field

namespace {

void placeAll(TableFixture& f, const Placements& placements) {
    for (const auto& [chip, field] : placements)
        f.place(static_cast<std::int16_t>(chip), static_cast<std::int16_t>(field));
}

bool buttonsEnabled(const frmRoulette& w) {
    const frmRoulette::Controls& ui = w.controls();
    const std::array<const QWidget*, 4> buttons{ui.clearAllButton, ui.removeLastButton,
                                                ui.spinButton, ui.endButton};
    return std::all_of(buttons.begin(), buttons.end(),
                       [&w](const QWidget* b) { return b->isEnabledTo(&w); });
}

QString stored(const TableFixture& f, const QString& key) {
    QSettings store(f.env.settingsFile(), QSettings::IniFormat);
    return store.value(QStringLiteral("Options/") + key).toString();
}

} // namespace

class TableSpinTest : public QObject {
    Q_OBJECT
private slots:
    void settlementShowsTheWinAndStartsTheCountUpOrThePause_data();
    void settlementShowsTheWinAndStartsTheCountUpOrThePause();
    void countUpMovesTheWinChipByChipThenFreesTheTable();
    void winningFieldsBlinkUntilTheCountUpHasEnded();
    void winningNumberIsMarkedUnderItsChipsUntilTheNextChipOrSpin();
    void spinWithoutStakeIsRefusedButCountsAsPlayed();
    void renewalShowsTheBetsThatStayAndEndsTheGameWhenNothingIsLeft_data();
    void renewalShowsTheBetsThatStayAndEndsTheGameWhenNothingIsLeft();
    void longSeededRunPassesChiSquare();
    void endOfGameReportsAndStoresTheStanding_data();
    void endOfGameReportsAndStoresTheStanding();
    void endOfGameThatCannotStoreTheStandingSaysSoOnce();
    void endingBeforeAnySpinClosesTheWindowWithThePromotion();
    void everyEndOfAPlayedGameRecordsItOnceAsScored_data();
    void everyEndOfAPlayedGameRecordsItOnceAsScored();
    void startScreenOpensOnceShortlyAfterShowing();
    void wholeSpinInRealTimePaysCountsAndRenews();
    void spielenHasTheFocusAfterEverySpinAndMessage_data();
    void spielenHasTheFocusAfterEverySpinAndMessage();
    void closingDuringASpinClosesOnceTheSpinHasEnded_data();
    void closingDuringASpinClosesOnceTheSpinHasEnded();
    void theTablesCloseBoxIsKeptWhileTheWheelWindowIsOpen();
};

// What a spin wins is the game's rule (tests/game). The window shows the win, and a win starts
// the count-up with its sound and blinking behind a disabled table, while a spin without one
// goes straight to the pause.
void TableSpinTest::settlementShowsTheWinAndStartsTheCountUpOrThePause_data() {
    QTest::addColumn<Placements>("placements");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("win");
    QTest::newRow("a win") << Placements{{1, 5}, {1, 146}, {1, 146}} << 5 << 40;
    QTest::newRow("no win") << Placements{{1, 139}, {1, 145}, {1, 150}} << 0 << 0;
}

void TableSpinTest::settlementShowsTheWinAndStartsTheCountUpOrThePause() {
    QFETCH(Placements, placements);
    QFETCH(int, number);
    QFETCH(int, win);
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    placeAll(f, placements);
    f.wheelNumbers = {static_cast<std::int16_t>(number)};

    w.Spin();
    QCOMPARE(w.game().pendingWin(), win);
    QCOMPARE(ui.winDisplay->text(), QString::number(win));
    QCOMPARE(f.soundRequests("play", "gewinn.wav"), win > 0 ? 1 : 0);
    QCOMPARE(w.isEnabled(), win == 0);
    QCOMPARE(buttonsEnabled(w), win == 0);
    QCOMPARE(w.payoutDone(), win == 0);
    QCOMPARE(ui.countUpTimer->isEnabled(), win > 0);
    QCOMPARE(ui.pauseTimer->isEnabled(), win == 0);
    QCOMPARE(ui.blinkTimer->isEnabled(), win > 0);
    if (win > 0) {
        QCOMPARE(ui.countUpTimer->interval(), 5900);
        QCOMPARE(ui.blinkTimer->interval(), 1);
    }
}

void TableSpinTest::countUpMovesTheWinChipByChipThenFreesTheTable() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    f.place(1, 17);
    f.wheelNumbers = {17};
    w.Spin();
    QVERIFY(!w.payoutDone());
    int ticks = 0;
    while (!w.payoutDone() && ticks < 100) {
        QVERIFY(!buttonsEnabled(w));
        w.CountUpTick();
        ++ticks;
    }
    QCOMPARE(ticks, 37); // one per chip and one that ends it
    QCOMPARE(w.game().balance(), 135);
    QCOMPARE(ui.winDisplay->text(), QStringLiteral("0"));
    QVERIFY(buttonsEnabled(w));
    QVERIFY(!ui.countUpTimer->isEnabled());
    QCOMPARE(f.soundRequests("stop", "gewinn.wav"), 1);
    // The pause follows on its own timer; the bets are renewed only after it.
    QVERIFY(ui.pauseTimer->isEnabled());
    QCOMPARE(ui.pauseTimer->interval(), 1200);
    QCOMPARE(w.game().phase(), game::Phase::Pause);
    w.PauseTick();
    QCOMPARE(w.game().balance(), 134);
    QVERIFY(w.game().placingBets());
}

void TableSpinTest::winningFieldsBlinkUntilTheCountUpHasEnded() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    f.place(5, 20);
    f.place(1, 145);
    f.place(1, 145);
    f.place(1, 146);
    f.wheelNumbers = {20};
    w.Spin();
    QVERIFY(!w.payoutDone());
    const auto normal = [&](int field, int stake) {
        return ui.fieldAreas[static_cast<std::size_t>(field)]->picture().cacheKey() ==
               ui.normalChips[static_cast<std::size_t>(stake - 1)]->picture().cacheKey();
    };
    const auto light = [&](int field, int stake) {
        return ui.fieldAreas[static_cast<std::size_t>(field)]->picture().cacheKey() ==
               ui.highlightedChips[static_cast<std::size_t>(stake - 1)]->picture().cacheKey();
    };

    w.BlinkTick();
    QVERIFY(w.blinkOn());
    QVERIFY(light(20, 5) && light(145, 2));
    QVERIFY(normal(146, 1));
    QCOMPARE(ui.blinkTimer->interval(), 250);
    w.BlinkTick();
    QVERIFY(!w.blinkOn());
    QVERIFY(normal(20, 5) && normal(145, 2));
    w.BlinkTick();
    QVERIFY(light(20, 5));

    ui.spinButton->setEnabled(true); // the count-up has ended, the window is still disabled
    w.BlinkTick();
    QVERIFY(!w.blinkOn());
    QVERIFY(normal(20, 5) && normal(145, 2));
    QVERIFY(!ui.blinkTimer->isEnabled());

    w.HighlightField(0); // no chips there: nothing to show
    QVERIFY(!ui.fieldAreas[0]->hasPicture());
}

// Looked at in pictures of the layout: the marker shows on the number that came up, never over
// the chips blinking there, and goes with the next chip placed or the next spin.
void TableSpinTest::winningNumberIsMarkedUnderItsChipsUntilTheNextChipOrSpin() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    w.ChooseGame(3, 50);
    f.place(1, 17);
    // The marker sits on the lower right of the disc; the number to the left may show its own.
    const QRect around17 = table::FieldAreas()[17].adjusted(0, 0, 10, 10);
    const QRect around20 = table::FieldAreas()[20].adjusted(0, 0, 10, 10);
    const QImage unmarked17 = ui.layout->grab(around17).toImage();
    const QImage unmarked20 = ui.layout->grab(around20).toImage();
    f.wheelNumbers = {17};
    w.Spin();      // the wheel has stopped, the win is being counted in
    w.BlinkTick(); // and the chip on 17 lights up
    const QImage chip = ui.fieldAreas[17]->picture().toImage();
    const QImage shown = ui.layout->grab(ui.fieldAreas[17]->geometry()).toImage();
    int chipPixels = 0;
    for (int y = 0; y < chip.height(); ++y) {
        for (int x = 0; x < chip.width(); ++x) {
            if (qAlpha(chip.pixel(x, y)) < 255)
                continue;
            ++chipPixels;
            QCOMPARE(shown.pixelColor(x, y), chip.pixelColor(x, y));
        }
    }
    QVERIFY(chipPixels > 500);
    f.finishTurn();
    if (ui.blinkTimer->isEnabled())
        w.BlinkTick(); // the last blink puts the chip back
    QVERIFY(!ui.winningMarker->isHidden());
    QVERIFY(ui.layout->grab(around17).toImage() != unmarked17);

    bool markedWhileTurning = true;
    f.whileTheWheelTurns = [&] { markedWhileTurning = !ui.winningMarker->isHidden(); };
    f.wheelNumbers = {20};
    f.spin();
    QVERIFY(!markedWhileTurning);
    QCOMPARE(ui.layout->grab(around17).toImage(), unmarked17);
    QVERIFY(ui.layout->grab(around20).toImage() != unmarked20);

    f.place(1, 5);
    QCOMPARE(ui.layout->grab(around20).toImage(), unmarked20);
}

void TableSpinTest::spinWithoutStakeIsRefusedButCountsAsPlayed() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    w.SelectChip(5);
    w.Spin();
    QCOMPARE(f.messages,
             (std::vector<Message>{
                 {QStringLiteral("Sorry!"), QStringLiteral("Bitte erst einmal etwas setzen!")}}));
    QVERIFY(w.game().played());
    QCOMPARE(w.game().chipInHand(), 0);
    QVERIFY(f.wheelStarts.empty());
    QCOMPARE(f.env.random.draws, 0);
    QCOMPARE(ui.boardBoxes[0]->text(), QStringLiteral("gespielte Zahlen werden hier angezeigt"));
}

// Which bets the balance pays again is the game's rule (tests/game); the window shows the
// renewed bets, takes off the chips of the bets it took back, and ends a game with nothing left.
void TableSpinTest::renewalShowsTheBetsThatStayAndEndsTheGameWhenNothingIsLeft_data() {
    QTest::addColumn<int>("balance");
    QTest::addColumn<int>("balanceAfter");
    QTest::addColumn<int>("stakeAfter");
    QTest::addColumn<bool>("ended");
    QTest::newRow("renewed") << 100 << 90 << 5 << false;
    QTest::newRow("taken back") << 8 << 3 << 0 << false;
    QTest::newRow("nothing left ends the game") << 5 << 0 << 0 << true;
}

void TableSpinTest::renewalShowsTheBetsThatStayAndEndsTheGameWhenNothingIsLeft() {
    QFETCH(int, balance);
    QFETCH(int, balanceAfter);
    QFETCH(int, stakeAfter);
    QFETCH(bool, ended);
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    w.ChooseGame(0, balance);
    f.place(5, 17);
    f.wheelNumbers = {18};
    f.spin();

    QCOMPARE(w.game().balance(), balanceAfter);
    QCOMPARE(ui.balanceDisplay->text(), QString::number(balanceAfter));
    QCOMPARE(ui.stakeDisplay->text(), QString::number(stakeAfter));
    QCOMPARE(ui.fieldAreas[17]->hasPicture(), stakeAfter > 0);
    QCOMPARE(ui.boardBoxes[1]->text(), QStringLiteral(" 18"));
    QVERIFY(f.env.sleeps.empty()); // the pause is a timer, never a sleep on this thread
    QVERIFY(w.isEnabled());
    QCOMPARE(f.env.exits, ended ? std::vector<int>{0} : std::vector<int>{});
    if (ended) {
        QCOMPARE(f.messages.size(), std::size_t(2));
        QCOMPARE(f.messages[0].text, QStringLiteral("Sie haben leider 50 Jetons verspielt!"));
        QCOMPARE(stored(f, QStringLiteral("3")), QStringLiteral("-50"));
    } else {
        QVERIFY(f.messages.empty());
    }
}

void TableSpinTest::longSeededRunPassesChiSquare() {
    platform::ClockSeededRandom random;
    random.seed(1234567);
    constexpr int kDraws = 370000;
    std::array<int, 37> counts{};
    for (int i = 0; i < kDraws; ++i) {
        const std::int16_t start = game::StartPosition(random.next());
        const std::int16_t runOut = game::RunOut(random.next());
        ++counts[static_cast<std::size_t>(game::PlanSpin(start, runOut).number)];
    }
    const double expected = kDraws / 37.0;
    double chiSquare = 0;
    for (int c : counts)
        chiSquare += (c - expected) * (c - expected) / expected;
    // 36 degrees of freedom: exceeded by chance once in a thousand runs.
    QVERIFY2(chiSquare < 67.98, qPrintable(QString::number(chiSquare)));
}

void TableSpinTest::endOfGameReportsAndStoresTheStanding_data() {
    QTest::addColumn<int>("spiel");
    QTest::addColumn<int>("balance");
    QTest::addColumn<Placements>("placements");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("standing");
    QTest::newRow("a gain counts the chips on the table")
        << 2 << 134 << Placements{{10, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}
        << "Sie haben 34 Jetons in diesem Spiel gut gemacht!"
        << "2"
        << "34";
    QTest::newRow("even is a gain of 0")
        << 2 << 100 << Placements{} << "Sie haben 0 Jetons in diesem Spiel gut gemacht!"
        << "2"
        << "0";
    QTest::newRow("a 250 game lost")
        << 1 << 0 << Placements{} << "Sie haben leider 250 Jetons verspielt!"
        << "1"
        << "-250";
}

void TableSpinTest::endOfGameReportsAndStoresTheStanding() {
    QFETCH(int, spiel);
    QFETCH(int, balance);
    QFETCH(Placements, placements);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, standing);
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    w.Spin(); // refused on the empty table, yet it makes the game a played one
    f.messages.clear();
    w.ChooseGame(static_cast<std::int16_t>(spiel), balance);
    placeAll(f, placements);
    const int before = w.game().balance();

    ui.endButton->click();
    QCOMPARE(f.messages, (std::vector<Message>{{QStringLiteral("Endstand"), text},
                                               {QStringLiteral("Spielende"),
                                                QStringLiteral("Danke fürs Spielen :-)")}}));
    QCOMPARE(stored(f, key), standing);
    QCOMPARE(f.env.exits, std::vector<int>{0});
    QCOMPARE(w.game().balance(), before); // only the display counts the table back
    QVERIFY(f.env.launcher.urls.empty() && f.env.launcher.programs.empty());
}

void TableSpinTest::endOfGameThatCannotStoreTheStandingSaysSoOnce() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    // A file where the maker's folder should be: the store cannot be made.
    const QString blocker = f.env.configFolder() + QStringLiteral("/Velquist");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    w.Spin();
    f.messages.clear();

    ui.endButton->click();

    QCOMPARE(f.messages.size(), 3u);
    QCOMPARE(f.messages[0].title, QStringLiteral("Endstand"));
    QCOMPARE(f.messages[1],
             (Message{QStringLiteral("Achtung"),
                      QStringLiteral("Ihr Ergebnis konnte leider nicht gespeichert werden!\n"
                                     "Der Ordner %1 lässt sich nicht anlegen.")
                          .arg(blocker)}));
    QCOMPARE(f.messages[2].text, QStringLiteral("Danke fürs Spielen :-)"));
    QCOMPARE(f.env.exits, std::vector<int>{0});
}

void TableSpinTest::endingBeforeAnySpinClosesTheWindowWithThePromotion() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    w.show();
    f.place(5, 3);
    ui.endButton->click();
    QCOMPARE(f.messages, (std::vector<Message>{{QStringLiteral("Schade"),
                                                QStringLiteral("Vielleicht das nächste Mal...")}}));
    QCOMPARE(ui.balanceDisplay->text(), QStringLiteral("100"));
    QVERIFY(!w.isVisible());
    QVERIFY(f.env.exits.empty());
    QCOMPARE(f.env.launcher.urls.size() + f.env.launcher.programs.size(), std::size_t(1));
    QVERIFY(!QFile::exists(f.env.settingsFile()));
}

// "Beenden", the close box and the session's end (which closes the window the same way) all
// count a played game in the record, as it is scored, and only once; closing cannot hide a loss.
void TableSpinTest::everyEndOfAPlayedGameRecordsItOnceAsScored_data() {
    QTest::addColumn<bool>("played");
    QTest::addColumn<bool>("beenden");
    QTest::newRow("Beenden, then the window closes") << true << true;
    QTest::newRow("close box") << true << false;
    QTest::newRow("close box, never played") << false << false;
    QTest::newRow("Beenden, never played") << false << true;
}

void TableSpinTest::everyEndOfAPlayedGameRecordsItOnceAsScored() {
    QFETCH(bool, played);
    QFETCH(bool, beenden);
    TableFixture f;
    frmRoulette& w = f.window;
    w.show();
    w.ChooseGame(2, 100);
    f.place(10, 1);
    f.wheelNumbers = {4};
    if (played)
        f.spin();
    f.place(5, 2);
    if (beenden)
        w.controls().endButton->click();
    w.close();

    const insight::Record record = settings::LoadRecord().record;
    QCOMPARE(record.types[1].games, played ? 1 : 0);
    if (played) {
        QCOMPARE(record.types[1].spins, 1);
        QCOMPARE(record.types[1].staked, 10);
        QCOMPARE(record.types[1].results, -10);
        QCOMPARE(record.types[1].worst, -10);
    }
    QCOMPARE(record.types[0].games + record.types[2].games, 0);
}

void TableSpinTest::startScreenOpensOnceShortlyAfterShowing() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    int opened = 0;
    w.OpenStartScreen = [&] {
        ++opened;
        QTest::qWait(100); // the start screen is modal: the timer must not fire meanwhile
    };
    QCOMPARE(ui.startScreenTimer->interval(), 50);
    w.show();
    QTRY_COMPARE(opened, 1);
    QTest::qWait(150);
    QCOMPARE(opened, 1);
    QVERIFY(!ui.startScreenTimer->isEnabled());
}

// Wheel, count-up and blinking all on their real timers.
void TableSpinTest::wholeSpinInRealTimePaysCountsAndRenews() {
    testing::TestEnvironment env;
    frmRoulette w;
    const frmRoulette::Controls& ui = w.controls();
    int wheels = 0;
    env.setModalHook([&wheels](QDialog& dialog) {
        if (qobject_cast<frmGo*>(&dialog))
            ++wheels;
        dialog.show();
        return 0;
    });
    // Find the start that, with the shortest run-out (r = 0), brings the ball to 17.
    std::int16_t start = 0;
    while (game::PlanSpin(start, 40).number != 17)
        ++start;
    env.random.setValues({(static_cast<float>(start) + 0.5f) / 37.0f, 0.0f});
    w.show();
    w.SelectChip(1);
    w.PlaceChip(17);
    QCOMPARE(ui.balanceDisplay->text(), QStringLiteral("99"));

    bool secondSpinRefused = false;
    QTimer::singleShot(8000, &w, [&] {
        w.Spin(); // lands in the first spin's count-up
        secondSpinRefused = wheels == 1;
    });
    ui.spinButton->click();
    QVERIFY(!w.game().placingBets());
    QTRY_VERIFY_WITH_TIMEOUT(w.game().placingBets(), 30000);

    QCOMPARE(w.game().balance(), 134);
    QCOMPARE(ui.balanceDisplay->text(), QStringLiteral("134"));
    QCOMPARE(ui.winDisplay->text(), QStringLiteral("0"));
    QCOMPARE(ui.stakeDisplay->text(), QStringLiteral("1"));
    QCOMPARE(w.game().stakes()[17], 1);
    QCOMPARE(ui.boardBoxes[1]->text(), QStringLiteral(" 17"));
    QCOMPARE(ui.boardBoxes[1]->palette().color(QPalette::Text), QColor(Qt::black));
    QVERIFY(w.isEnabled());
    QVERIFY(buttonsEnabled(w));
    QVERIFY(secondSpinRefused);
    QCOMPARE(wheels, 1);
    QTRY_VERIFY(!ui.blinkTimer->isEnabled());
    QVERIFY(!w.blinkOn());
    QCOMPARE(ui.fieldAreas[17]->picture().cacheKey(), ui.normalChips[0]->picture().cacheKey());
}

namespace {

enum class Before { Spin, WinningSpin, RefusedRenewal, ClearAll, EmptySpin, NoChip, NoMoney };

} // namespace

void TableSpinTest::spielenHasTheFocusAfterEverySpinAndMessage_data() {
    QTest::addColumn<Before>("before");
    QTest::newRow("spin without a win") << Before::Spin;
    QTest::newRow("winning spin") << Before::WinningSpin;
    QTest::newRow("renewal refused, bets cleared") << Before::RefusedRenewal;
    QTest::newRow("Alles löschen clicked") << Before::ClearAll;
    QTest::newRow("message: nothing staked") << Before::EmptySpin;
    QTest::newRow("message: no chip in hand") << Before::NoChip;
    QTest::newRow("message: chip not covered") << Before::NoMoney;
}

// Disabling the table for the payout took the focus away and nothing gave it back; a click on
// "Alles löschen" kept it there. Space, meant to play the same bets again, then did nothing or
// took them all off the table.
void TableSpinTest::spielenHasTheFocusAfterEverySpinAndMessage() {
    QFETCH(Before, before);
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    f.showMessages = true;
    f.show();
    QCOMPARE(QApplication::focusWidget(), ui.spinButton);
    const auto space = [&w] { QTest::keyClick(w.windowHandle(), Qt::Key_Space); };

    switch (before) {
    case Before::Spin:
        f.place(1, 17);
        f.wheelNumbers = {18};
        space();
        f.finishTurn();
        break;
    case Before::WinningSpin:
        f.place(1, 17);
        f.wheelNumbers = {17};
        space();
        f.finishTurn();
        QCOMPARE(w.game().balance(), 134);
        break;
    case Before::RefusedRenewal:
        w.ChooseGame(0, 8);
        f.place(5, 17);
        f.wheelNumbers = {18};
        space();
        f.finishTurn();
        QCOMPARE(w.game().balance(), 3);
        break;
    case Before::ClearAll:
        f.place(1, 17);
        f.clickAt(ui.clearAllButton->geometry().center());
        break;
    case Before::EmptySpin:
        space();
        QCOMPARE(f.messages.size(), 1u);
        break;
    case Before::NoChip:
        f.clickAt(QPoint(0, 16) + ui.fieldAreas[17]->geometry().center());
        QCOMPARE(f.messages.size(), 1u);
        break;
    case Before::NoMoney:
        w.ChooseGame(0, 0);
        f.clickAt(ui.tenChip->geometry().center());
        QCOMPARE(f.messages.size(), 1u);
        w.ChooseGame(0, 100);
        break;
    }
    // The desktop hands the activation back once a message has gone; offscreen, the test does.
    w.activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), ui.spinButton);

    // Space plays whatever lies on the table, and never clears it.
    f.place(1, 20);
    const std::size_t spins = f.wheelStarts.size();
    const int staked = std::accumulate(w.game().stakes().begin(), w.game().stakes().end(), 0);
    f.wheelNumbers = {0};
    space();
    QCOMPARE(f.wheelStarts.size(), spins + 1);
    QCOMPARE(std::accumulate(w.game().stakes().begin(), w.game().stakes().end(), 0), staked);
    QCOMPARE(QApplication::focusWidget(), ui.spinButton);
}

enum class During { Wheel, CountUp, Pause };

void TableSpinTest::closingDuringASpinClosesOnceTheSpinHasEnded_data() {
    QTest::addColumn<During>("during");
    QTest::addColumn<int>("balance");
    QTest::addColumn<int>("chip"); // on 17
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("balanceAfter");
    QTest::newRow("wheel turning") << During::Wheel << 100 << 1 << 18 << 98;
    QTest::newRow("win counted in") << During::CountUp << 100 << 1 << 17 << 134;
    QTest::newRow("pause after the spin") << During::Pause << 100 << 1 << 18 << 98;
    QTest::newRow("pause before unpayable bets go back") << During::Pause << 8 << 5 << 18 << 3;
}

// A close request in the middle of a spin hid the table and ran the exit promotion while the
// spin went on unseen, with its sounds, for several seconds. The table now stays until the spin
// has ended and then closes the ordinary way, with nothing of the game left running.
void TableSpinTest::closingDuringASpinClosesOnceTheSpinHasEnded() {
    QFETCH(During, during);
    QFETCH(int, balance);
    QFETCH(int, chip);
    QFETCH(int, number);
    QFETCH(int, balanceAfter);
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    f.show();
    w.ChooseGame(0, balance);
    f.place(static_cast<std::int16_t>(chip), 17);
    f.wheelNumbers = {static_cast<std::int16_t>(number)};

    const auto launches = [&f] {
        return f.env.launcher.programs.size() + f.env.launcher.urls.size();
    };
    bool keptOpen = false;
    const auto requestClose = [&] {
        w.close();
        keptOpen = w.isVisible() && launches() == 0;
    };
    if (during == During::Wheel)
        f.whileTheWheelTurns = requestClose;
    ui.spinButton->click();
    if (during != During::Wheel) {
        QCOMPARE(w.game().phase(),
                 during == During::CountUp ? game::Phase::CountingIn : game::Phase::Pause);
        requestClose();
    }
    f.finishTurn();

    QVERIFY(keptOpen);
    QCOMPARE(ui.boardBoxes[1]->text(), QStringLiteral(" ") + QString::number(number));
    QCOMPARE(w.game().balance(), balanceAfter);
    QVERIFY(!w.isVisible());
    QCOMPARE(launches(), 1u);
    QVERIFY(!ui.countUpTimer->isEnabled());
    QVERIFY(!ui.blinkTimer->isEnabled());
    QVERIFY(f.env.exits.empty());
    const qsizetype soundsAtClose = f.env.sounds.requests.size();
    QTest::qWait(300);
    QCOMPARE(f.env.sounds.requests.size(), soundsAtClose);
}

// The close box of the table while the wheel window stood over it was dropped by the toolkit
// before the table could keep it, and the table stayed open after the spin. Here the wheel
// window opens as the program opens it, and the request comes from the window system.
void TableSpinTest::theTablesCloseBoxIsKeptWhileTheWheelWindowIsOpen() {
    TableFixture f;
    frmRoulette& w = f.window;
    f.show();
    w.ChooseGame(0, 100);
    f.place(1, 17);
    f.wheelNumbers = {18};
    f.env.setModalHook(nullptr);
    w.controls().spinButton->click();
    QVERIFY(QTest::qWaitForWindowExposed(w.wheel()));

    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        w.windowHandle());
    QVERIFY(w.isVisible());
    w.wheel()->finish();
    f.finishTurn();

    QCOMPARE(w.game().balance(), 98);
    QVERIFY(!w.isVisible());
    QCOMPARE(f.env.launcher.programs.size() + f.env.launcher.urls.size(), 1u);
}

QTEST_MAIN(TableSpinTest)
#include "test_spin.moc"
