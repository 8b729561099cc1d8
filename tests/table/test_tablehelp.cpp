/*
 * Drives the roulette table window through a TableFixture with synthetic mouse, enter, leave and
 * key events, and checks what table::TableHelp makes of them: the lit numbers and popup text of a
 * hovered field, the keyboard frame and its arrow moves, chip keys, Space and Return, the names a
 * screen reader gets, and the statistics and outlook windows opened by F2 and F3. Each test builds
 * its own fixture, sets up a game with ChooseGame and place, sends events, then reads state back
 * through helpOf, controls() and game(). Helpers in the anonymous namespaces deliver events the
 * way Qt would for a real pointer, and count focus-gold pixels in grabbed images.
 */
#include "tests/table/tablefixture.h"

#include "insight/fieldhelp.h"
#include "outlook/outlookwindow.h"
#include "stats/statswindow.h"
#include "table/fieldareas.h"
#include "table/tablehelp.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QtTest>

#include <deque>
#include <set>

using testing::TableFixture;
using Numbers = QList<int>;

namespace {

// Every test reads the lit field, the frame, the popup and the opened windows from this one
// TableHelp, the same object the sent events reach through the window.
table::TableHelp& helpOf(frmRoulette& window) {
    return window.help();
}

// Sends an enter event at local point (2, 2), with the window and global positions mapped from
// that same point, so a handler reading any of the three sees one spot just inside the widget.
void enter(QWidget* widget) {
    QEnterEvent event(QPointF(2, 2), widget->mapTo(widget->window(), QPointF(2, 2)),
                      widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &event);
}

// The pointer comes to rest at a point of the layout, and the move goes to the control a
// player's pointer would be over there.
void pointAt(frmRoulette& window, QPoint at) {
    QWidget* layout = window.controls().layout;
    // childAt gives the deepest visible child under the point. Where there is none, the layout
    // itself takes the move.
    QWidget* under = layout->childAt(at);
    QWidget* receiver = under ? under : layout;
    // The point is mapped into the receiver's own coordinates. A child placed at (100, 40) in the
    // layout would otherwise read the point 100 pixels too far right and 40 too far down.
    const QPointF local = receiver->mapFrom(layout, QPointF(at));
    QMouseEvent event(QEvent::MouseMove, local, layout->mapToGlobal(QPointF(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &event);
}

// A bare Leave event carries no position. Tests send it to the layout to end hovering, then check
// that the light and the popup are gone.
void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Reads one text role through the accessibility interface Qt gives the object. When there is no
// interface, the placeholder shows up in a failed comparison rather than calling through a null
// pointer.
QString accessible(QObject* object, QAccessible::Text text) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(text) : QStringLiteral("<no interface>");
}

// Copies the int16 numbers into a QList<int> so QCOMPARE can match them against the Numbers data
// column. The order is kept, so the rows list their numbers in the order litNumbers returns them.
Numbers lit(const table::TableHelp& help) {
    const std::vector<std::int16_t> numbers = help.litNumbers();
    return Numbers(numbers.begin(), numbers.end());
}

} // namespace

// QTEST_MAIN runs each private slot as a test. A slot with a _data partner runs once for every row
// that partner adds.
class TableHelpTest : public QObject {
    Q_OBJECT
private slots:
    void hoveringAFieldLightsItsNumbersAndNamesTheBet_data();
    void hoveringAFieldLightsItsNumbersAndNamesTheBet();
    void theLightNeverTouchesChipPicturesOrTheChipCursor();
    void hoveringTheWheelShowsTheRiskOnlyWhileTheTableTakesInput();
    void everyFieldCanBeReachedWithTheArrowKeys();
    void arrowsFollowTheLayout_data();
    void arrowsFollowTheLayout();
    void spaceSpinsUntilAnArrowKeyTakesTheTable();
    void aWholeBetIsPlacedAndTakenBackWithKeysAlone();
    void escapeAndTabHandTheKeysBackToTheButtons_data();
    void escapeAndTabHandTheKeysBackToTheButtons();
    void spielenHasTheKeysAgainAfterAPayout();
    void aChipKeyBringsUpTheFrameSoThatSpacePlacesIt();
    void spaceAfterAWinningSpinPlaysAgain();
    void keysDuringASpinChangeNothing_data();
    void keysDuringASpinChangeNothing();
    void aChipKeyDuringTheCountUpCannotRunTheBalanceIntoDebt();
    void aScreenReaderHearsWhatEachControlHolds();
    void f2ShowsTheStatisticsOfTheSpinsPlayed();
    void f3ShowsTheOutlookOfTheBetsOnTheTable();
    void anOpenStatisticsWindowCountsEverySpinInEveryPart();
    void escapeFromAnyButtonHandsSpaceBackToSpielen_data();
    void escapeFromAnyButtonHandsSpaceBackToSpielen();
    void tabReachesStatistikAfterTheFourButtons();
    void f2OpensAndClosesTheStatistics();
    void onlyTheFocusedButtonWearsTheFocusRim_data();
    void onlyTheFocusedButtonWearsTheFocusRim();
    void theChipInHandIsShownOnTheTrayAndInTheKeyboardFrame_data();
    void theChipInHandIsShownOnTheTrayAndInTheKeyboardFrame();
};

// Each row picks a field by its index into FieldAreas, or into WideAreas when wideArea is set, and
// gives the help text and lit numbers expected for it. The test body puts three chips on plein 17
// and five on the Rouge field, which the first and last rows read back. Every other row expects no
// chips.
void TableHelpTest::hoveringAFieldLightsItsNumbersAndNamesTheBet_data() {
    QTest::addColumn<bool>("wideArea");
    QTest::addColumn<int>("area");
    QTest::addColumn<QString>("help");
    QTest::addColumn<Numbers>("numbers");
    QTest::newRow("plein") << false << 17 << "Plein 17 – zahlt 35 zu 1\nDarauf: 3 Jetons"
                           << Numbers{17};
    // Index 53 is the cheval on the line between 17 and 20, so a move to its centre lights those
    // two numbers and not the pleins beside it.
    QTest::newRow("cheval") << false << 53
                            << "Cheval 17/20 – zahlt 17 zu 1\nNoch keine Jetons "
                               "darauf"
                            << Numbers{17, 20};
    QTest::newRow("transversale pleine")
        << false << 74 << "Transversale pleine 13–15 – zahlt 11 zu 1\nNoch keine Jetons darauf"
        << Numbers{13, 14, 15};
    QTest::newRow("carré") << false << 117
                           << "Carré 1-2-4-5 – zahlt 8 zu 1\nNoch keine Jetons "
                              "darauf"
                           << Numbers{1, 2, 4, 5};
    QTest::newRow("transversale simple")
        << false << 106 << "Transversale simple 1–6 – zahlt 5 zu 1\nNoch keine Jetons darauf"
        << Numbers{1, 2, 3, 4, 5, 6};
    QTest::newRow("colonne") << false << 141
                             << "Colonne 3, 6 … 36 – zahlt 2 zu 1\nNoch keine "
                                "Jetons darauf"
                             << Numbers{3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36};
    // The douzaine and Rouge rows hover a WideAreas rectangle, so the same bets can also be
    // reached over their larger areas.
    QTest::newRow("douzaine by its wide area")
        << true << 0 << "Douzaine 1–12 – zahlt 2 zu 1\nNoch keine Jetons darauf"
        << Numbers{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("rouge by its wide area")
        << true << 4 << "Rouge – zahlt 1 zu 1\nDarauf: 5 Jetons"
        << Numbers{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
}

void TableHelpTest::hoveringAFieldLightsItsNumbersAndNamesTheBet() {
    QFETCH(bool, wideArea);
    QFETCH(int, area);
    QFETCH(QString, help);
    QFETCH(Numbers, numbers);
    TableFixture f;
    f.window.ChooseGame(2, 100);
    // Three single chips on 17 and five on 146, which the accessibility test below names Rouge,
    // give the chip counts the plein and rouge rows expect.
    f.place(1, 17);
    f.place(1, 17);
    f.place(1, 17);
    f.place(5, 146);
    table::TableHelp& h = helpOf(f.window);
    const auto& ui = f.window.controls();
    // The hover point is the centre of the chosen rectangle. That keeps narrow targets such as a
    // cheval or a carré clear of the fields around them.
    const QRect where = wideArea ? table::WideAreas()[static_cast<std::size_t>(area)]
                                 : table::FieldAreas()[static_cast<std::size_t>(area)];

    pointAt(f.window, where.center());
    // The lit numbers are compared at once because the move sets them itself. The popup's
    // visibility is polled on the next line, since it may only appear after the event loop runs.
    QCOMPARE(lit(h), numbers);
    QTRY_VERIFY(h.popup()->isVisible());
    QCOMPARE(h.fieldHelp(h.litField()), help);
    // The headline is searched for in its HTML-escaped form. For a text such as "Rouge – zahlt 1
    // zu 1" escaping changes nothing.
    QVERIFY(h.popup()->text().contains(help.section(QLatin1Char('\n'), 0, 0).toHtmlEscaped()));
    // Only the part after the last ": " of the second help line is searched for: "5 Jetons" out of
    // "Darauf: 5 Jetons". Rows without chips have no ": ", so their whole second line, "Noch keine
    // Jetons darauf", is looked for.
    QVERIFY(h.popup()->text().contains(
        help.section(QLatin1Char('\n'), 1).section(QStringLiteral(": "), -1)));

    // Leaving the layout must clear all three at once: litField goes back to -1, no number stays
    // lit and the popup hides.
    leave(ui.layout);
    QCOMPARE(h.litField(), -1);
    QVERIFY(lit(h).isEmpty());
    QVERIFY(!h.popup()->isVisible());
}

void TableHelpTest::theLightNeverTouchesChipPicturesOrTheChipCursor() {
    TableFixture f;
    f.place(5, 17);
    f.window.SelectChip(10);
    const auto& ui = f.window.controls();
    // The cache key identifies the picture drawn on field 17 with its five chips. An equal key at
    // the end shows that hovering and highlighting never replaced that picture.
    const qint64 chip = ui.fieldAreas[17]->picture().cacheKey();
    const Qt::CursorShape cursor = ui.layout->cursor().shape();
    table::TableHelp& h = helpOf(f.window);
    // The overlay lets mouse events pass through, so pointer moves reach the layout and the field
    // areas beneath it.
    QVERIFY(h.overlay()->testAttribute(Qt::WA_TransparentForMouseEvents));

    pointAt(f.window, table::FieldAreas()[17].center());
    // Hovering is mixed with the window's own HighlightField and RestoreField calls on the same
    // field, to show that the light and the highlight leave each other's picture alone.
    f.window.HighlightField(17);
    leave(ui.layout);
    f.window.RestoreField(17);
    QCOMPARE(ui.fieldAreas[17]->picture().cacheKey(), chip);

    // A payout disables the table: the light goes, so the winning fields blink unlit.
    pointAt(f.window, table::FieldAreas()[17].center());
    QCOMPARE(h.litField(), 17);
    // Disabling the window drops the light by itself, without any Leave event.
    f.window.setEnabled(false);
    QCOMPARE(h.litField(), -1);
    f.window.setEnabled(true);
    // After the window is enabled again, the layout still has the cursor recorded before any
    // hovering, and the 10 chip picked with SelectChip is still in hand.
    QCOMPARE(ui.layout->cursor().shape(), cursor);
    QCOMPARE(f.window.game().chipInHand(), std::int16_t{10});
}

void TableHelpTest::hoveringTheWheelShowsTheRiskOnlyWhileTheTableTakesInput() {
    TableFixture f;
    f.place(1, 17);
    table::TableHelp& h = helpOf(f.window);
    QWidget* wheel = f.window.controls().smallWheel;
    // With one chip on plein 17, entering the small wheel shows the risk in the popup: 1 of 37
    // numbers covered, and +35 if 17 comes up.
    enter(wheel);
    QTRY_VERIFY(h.popup()->isVisible());
    QVERIFY(h.popup()->text().contains(QStringLiteral("1 von 37 Zahlen")));
    QVERIFY(h.popup()->text().contains(QStringLiteral("+35 bei 17")));
    leave(wheel);
    QVERIFY(!h.popup()->isVisible());

    // While a win is counted in, the next spin is not yet to come.
    f.wheelNumbers = {17};
    f.window.Spin();
    QCOMPARE(f.window.game().phase(), game::Phase::CountingIn);
    enter(wheel);
    // A fixed half-second wait is used rather than QTRY, because the check is that the popup stays
    // hidden for that whole time.
    QTest::qWait(500);
    QVERIFY(!h.popup()->isVisible());
}

void TableHelpTest::everyFieldCanBeReachedWithTheArrowKeys() {
    // Breadth-first search over the arrow-key moves, starting from field 0. set::insert reports
    // whether a field is new, so each field is queued once, and a move that returns its own field
    // adds nothing.
    std::set<int> seen{0};
    std::deque<int> next{0};
    while (!next.empty()) {
        const int field = next.front();
        next.pop_front();
        for (auto d : {table::Direction::Left, table::Direction::Right, table::Direction::Up,
                       table::Direction::Down}) {
            const int to = table::FieldInDirection(field, d);
            if (seen.insert(to).second)
                next.push_back(to);
        }
    }
    // If every field can be reached from the zero, the seen set ends with exactly kFieldCount
    // entries.
    QCOMPARE(seen.size(), std::size_t{rules::kFieldCount});
}

void TableHelpTest::arrowsFollowTheLayout_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("to");
    const int left = int(table::Direction::Left), right = int(table::Direction::Right),
              up = int(table::Direction::Up), down = int(table::Direction::Down);
    // The numbers run from the zero at the right towards the columns at the left.
    QTest::newRow("zero, left to 2") << 0 << left << 2;
    // A cheval lies on the line between two numbers, so going left from 2 needs two presses,
    // through cheval 38, to reach 5.
    QTest::newRow("2, left to the cheval 2/5") << 2 << left << 38;
    QTest::newRow("cheval 2/5, left to 5") << 38 << left << 5;
    QTest::newRow("1, right to the zero") << 1 << right << 0;
    QTest::newRow("2, up to the cheval 1/2") << 2 << up << 82;
    QTest::newRow("1, up to its street") << 1 << up << 70;
    QTest::newRow("street 1-3, left to six numbers") << 70 << left << 106;
    QTest::newRow("3, down to the first dozen") << 3 << down << 142;
    QTest::newRow("34, left to its column") << 34 << left << 139;
    QTest::newRow("first dozen, down to Manque below it") << 142 << down << 147;
    QTest::newRow("Manque, left to Pair") << 147 << left << 149;
    // When no field lies in a direction, FieldInDirection returns the starting field, here street
    // 70 going up.
    QTest::newRow("nothing above a street") << 70 << up << 70;
}

void TableHelpTest::arrowsFollowTheLayout() {
    QFETCH(int, from);
    QFETCH(int, direction);
    QFETCH(int, to);
    QCOMPARE(table::FieldInDirection(from, table::Direction(direction)), to);
}

void TableHelpTest::spaceSpinsUntilAnArrowKeyTakesTheTable() {
    TableFixture f;
    const auto& ui = f.window.controls();
    table::TableHelp& h = helpOf(f.window);

    // Space on Spielen with nothing placed only brings the message asking for a stake. The
    // keyboard frame stays off.
    QTest::keyClick(ui.spinButton, Qt::Key_Space);
    QCOMPARE(f.messages,
             (std::vector<TableFixture::Message>{
                 {QStringLiteral("Sorry!"), QStringLiteral("Bitte erst einmal etwas setzen!")}}));
    QVERIFY(!h.frameActive());

    // An arrow key on Spielen hands the keys to the table. The frame appears on field 0 without
    // moving first.
    QTest::keyClick(ui.spinButton, Qt::Key_Left);
    QVERIFY(h.frameActive());
    QCOMPARE(h.frameField(), 0); // the first arrow shows the frame where it stands
    // The 1 key takes the 1 chip. Space on the overlay then places it on the framed zero instead
    // of spinning, so no second message is added.
    QTest::keyClick(ui.spinButton, Qt::Key_1);
    QTest::keyClick(h.overlay(), Qt::Key_Space);
    QCOMPARE(f.window.game().stakeOn(0), std::int16_t{1});
    QCOMPARE(f.messages.size(), std::size_t{1}); // no spin, no message

    // With the chip placed, Space presses "Spielen" again, as on the buttons; Enter without a
    // chip in hand is told so.
    QTest::keyClick(h.overlay(), Qt::Key_Return);
    QCOMPARE(f.messages.back().text, QStringLiteral("Vorher bitte einen Betrag wählen!"));
    // Return with no chip in hand only brings its message. The wheel has not started.
    QVERIFY(f.wheelStarts.empty());
    // With a chip on the table, Space starts the wheel exactly once.
    QTest::keyClick(h.overlay(), Qt::Key_Space);
    QCOMPARE(f.wheelStarts.size(), std::size_t{1});
}

void TableHelpTest::aChipKeyBringsUpTheFrameSoThatSpacePlacesIt() {
    TableFixture f;
    const auto& ui = f.window.controls();
    table::TableHelp& h = helpOf(f.window);
    // The 1 key sent to Spielen alone, with no arrow first, brings up the frame.
    QTest::keyClick(ui.spinButton, Qt::Key_1);
    QVERIFY(h.frameActive());
    QCOMPARE(h.frameField(), 0); // the first time on the zero
    QTest::keyClick(h.overlay(), Qt::Key_Space);
    QCOMPARE(f.window.game().stakeOn(0), std::int16_t{1});
    QVERIFY(f.wheelStarts.empty());

    // Back on the field framed last.
    QTest::keyClick(h.overlay(), Qt::Key_Left);
    // framed is field 2, one step left of the zero. Escape hides the frame, and the next chip key
    // must bring it back on that same field.
    const int framed = h.frameField();
    QTest::keyClick(h.overlay(), Qt::Key_Escape);
    QVERIFY(!h.frameActive());
    QTest::keyClick(ui.spinButton, Qt::Key_5);
    QVERIFY(h.frameActive());
    QCOMPARE(h.frameField(), framed);
    QTest::keyClick(h.overlay(), Qt::Key_Space);
    // Space places the 5 chip on the framed field. The 1 chip on the zero stays where it is.
    QCOMPARE(f.window.game().stakeOn(framed), std::int16_t{5});
    QVERIFY(f.messages.empty());

    // A chip the balance does not cover brings up nothing.
    QTest::keyClick(h.overlay(), Qt::Key_Escape);
    // The second argument of ChooseGame sets the balance, here 4. The 0 key asks for the 10 chip,
    // which 4 does not cover, so neither a chip nor the frame comes up.
    f.window.ChooseGame(0, 4);
    QTest::keyClick(ui.spinButton, Qt::Key_0);
    QVERIFY(!h.frameActive());
}

void TableHelpTest::spaceAfterAWinningSpinPlaysAgain() {
    TableFixture f;
    // The window is shown because the key clicks below go to its window handle.
    f.show();
    const auto& ui = f.window.controls();
    f.place(1, 17);
    // The wheel numbers are used in turn: 17 wins the first spin and 3 answers the second.
    f.wheelNumbers = {17, 3};
    // Keys sent to the window handle reach whichever widget has the focus, as a player's keys
    // would.
    QTest::keyClick(f.window.windowHandle(), Qt::Key_Space);
    QCOMPARE(f.window.game().phase(), game::Phase::CountingIn);
    // finishTurn runs the count-up to its end before the balance is read.
    f.finishTurn();
    QCOMPARE(f.window.game().balance(), 134);
    // Focus comes back to Spielen only once the payout enables the table again, so it is polled.
    QTRY_COMPARE(QApplication::focusWidget(), ui.spinButton);
    QTest::keyClick(f.window.windowHandle(), Qt::Key_Space);
    QCOMPARE(f.wheelStarts.size(), std::size_t{2});
}

namespace {

// When keysDuringASpinChangeNothing presses its keys: while the wheel turns, halfway through the
// count-up of a win, or after the count-up has ended but before the turn is finished.
enum class During { Wheel, CountUp, Pause };

} // namespace

void TableHelpTest::keysDuringASpinChangeNothing_data() {
    QTest::addColumn<During>("during");
    QTest::newRow("wheel turning") << During::Wheel;
    QTest::newRow("win counted in") << During::CountUp;
    QTest::newRow("pause after the count-up") << During::Pause;
}

// 37 pleins of 1 in a 50-chip game: Backspace during the count-up took fields off while
// "Letztes Feld löschen" was disabled, "0" picked up the 10 chip as soon as the balance passed
// 10, Escape stopped the count-up's clicks and F2 opened the statistics.
void TableHelpTest::keysDuringASpinChangeNothing() {
    QFETCH(During, during);
    TableFixture f;
    f.show();
    frmRoulette& w = f.window;
    const auto& ui = w.controls();
    table::TableHelp& h = helpOf(w);
    w.ChooseGame(3, 50);
    // One chip on every number from 0 to 36 covers the whole wheel, so 17 wins and there is always
    // a count-up to press keys in.
    for (std::int16_t number = 0; number <= 36; ++number)
        f.place(1, number);
    f.wheelNumbers = {17};

    // The stakes are copied before the spin, so pressEverything can show that no key changed them.
    const rules::Stakes stakes = w.game().stakes();
    qsizetype sounds = 0;
    // Sends every key to the window, to Spielen and to the overlay in turn, then checks that
    // nothing moved: stakes, chip in hand, sound requests, frame, popup, statistics window and
    // messages. Backspace is sent twice, so a second removal would show as well.
    const auto pressEverything = [&] {
        sounds = f.env.sounds.requests.size();
        for (QObject* target : std::initializer_list<QObject*>{&w, ui.spinButton, h.overlay()}) {
            for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_0, Qt::Key_5,
                                Qt::Key_1, Qt::Key_Left, Qt::Key_Up, Qt::Key_Escape, Qt::Key_F2,
                                Qt::Key_Space, Qt::Key_Return})
                QTest::keyClick(qobject_cast<QWidget*>(target), key);
        }
        QVERIFY(w.game().stakes() == stakes);
        QCOMPARE(w.game().chipInHand(), std::int16_t{0});
        QCOMPARE(f.env.sounds.requests.size(), sounds);
        QVERIFY(!h.frameActive());
        QVERIFY(!h.popup()->isVisible());
        QVERIFY(!h.statisticsWindow());
        QVERIFY(f.messages.empty());
    };
    // In the wheel case the fixture calls the lambda while the wheel turns, from inside the click.
    // The other cases press the keys after the click returns.
    if (during == During::Wheel)
        f.whileTheWheelTurns = pressEverything;
    ui.spinButton->click();
    if (during != During::Wheel) {
        // Halfway through the count-up the balance has passed 10.
        for (int tick = 0; tick < 20; ++tick)
            w.CountUpTick();
        // For the pause, ticks go on until the phase has left CountingIn.
        if (during == During::Pause)
            while (w.game().phase() == game::Phase::CountingIn)
                w.CountUpTick();
        pressEverything();
    }
    f.finishTurn();

    // Traced through: 50 less the 37 staked is 13, the plein on 17 returns 36 to make 49, and the
    // 37 placed again for the next turn leave 12, with 37 shown as the stake.
    QCOMPARE(ui.balanceDisplay->text(), QStringLiteral("12"));
    QCOMPARE(ui.stakeDisplay->text(), QStringLiteral("37"));
    // One wheel start only: neither Space nor Return started another spin.
    QCOMPARE(f.wheelStarts.size(), std::size_t{1});
}

// 15 chips scored as a 50-chip game, 10 on red and 5 on black: "0" during the count-up of the
// win on red left the 10 chip in hand after the renewal, and placing it took the balance
// below zero. Zero then came up, the game could neither go on nor end, and "Beenden" stored a
// loss of 55.
void TableHelpTest::aChipKeyDuringTheCountUpCannotRunTheBalanceIntoDebt() {
    TableFixture f;
    f.show();
    frmRoulette& w = f.window;
    const auto& ui = w.controls();
    w.ChooseGame(3, 15);
    // The whole balance of 15 is staked, 10 on Rouge (146) and 5 on 145.
    f.place(10, 146);
    f.place(5, 145);
    // 1 comes up first and the red bet wins. Zero answers the second spin.
    f.wheelNumbers = {1, 0};
    ui.spinButton->click();
    // Fifteen ticks stop in the middle of the count-up, where the 0 key is pressed.
    for (int tick = 0; tick < 15; ++tick)
        w.CountUpTick();
    QTest::keyClick(ui.spinButton, Qt::Key_0);
    f.finishTurn();
    // After the turn no chip is in hand. The balance is 0 after staking, 20 back from the 10 on
    // red, less the 15 placed again, which leaves 5.
    QCOMPARE(w.game().chipInHand(), std::int16_t{0});
    QCOMPARE(w.game().balance(), 5);

    f.spin(); // zero: the bets cannot be paid again and go back
    QCOMPARE(w.game().balance(), 5);
    QCOMPARE(ui.stakeDisplay->text(), QStringLiteral("0"));
    ui.endButton->click();
    // The loss is counted against the 50 the game is scored as: 50 less the 5 left is 45.
    QCOMPARE(f.messages.front().text, QStringLiteral("Sie haben leider 45 Jetons verspielt!"));
}

void TableHelpTest::aWholeBetIsPlacedAndTakenBackWithKeysAlone() {
    TableFixture f;
    f.window.ChooseGame(2, 100);
    const auto& ui = f.window.controls();
    table::TableHelp& h = helpOf(f.window);
    QWidget* keys = h.overlay();
    // The first arrow on Spielen shows the frame on the zero, and the next Left moves it to 2.
    QTest::keyClick(ui.spinButton, Qt::Key_Left);
    QTest::keyClick(keys, Qt::Key_Left);
    QCOMPARE(h.frameField(), 2);
    // The 5 key takes the 5 chip and Return places it on 2. Down moves the frame to 94, 0 takes
    // the 10 chip, and keypad Enter places it there.
    QTest::keyClick(keys, Qt::Key_5);
    QCOMPARE(f.window.game().chipInHand(), std::int16_t{5});
    QTest::keyClick(keys, Qt::Key_Return);
    QTest::keyClick(keys, Qt::Key_Down);
    QTest::keyClick(keys, Qt::Key_0);
    QTest::keyClick(keys, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(h.frameField(), 94);
    QCOMPARE(f.window.game().stakeOn(2), std::int16_t{5});
    QCOMPARE(f.window.game().stakeOn(94), std::int16_t{10});
    // 100 less 5 and 10 leaves 85.
    QCOMPARE(f.window.game().balance(), 85);
    QVERIFY(h.popup()->text().contains(QStringLiteral("10 Jetons")));

    // Backspace takes back the last field only. The 10 on 94 returns to make 95, and the 5 on 2
    // stays staked.
    QTest::keyClick(keys, Qt::Key_Backspace);
    QCOMPARE(f.window.game().stakeOn(94), std::int16_t{0});
    QCOMPARE(f.window.game().balance(), 95);
    QCOMPARE(ui.stakeDisplay->text(), QStringLiteral("5"));
    QVERIFY(f.messages.empty());
}

void TableHelpTest::escapeAndTabHandTheKeysBackToTheButtons_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("chipPutAway");
    // Escape puts the chip in hand away. Tab keeps it. Both end the frame and the popup.
    QTest::newRow("escape") << int(Qt::Key_Escape) << true;
    QTest::newRow("tab") << int(Qt::Key_Tab) << false;
}

void TableHelpTest::escapeAndTabHandTheKeysBackToTheButtons() {
    QFETCH(int, key);
    QFETCH(bool, chipPutAway);
    TableFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const auto& ui = f.window.controls();
    table::TableHelp& h = helpOf(f.window);
    // Up on Spielen brings up the frame, and 1 takes a chip, so the key under test has both a
    // frame and a chip to act on.
    QTest::keyClick(ui.spinButton, Qt::Key_Up);
    QTest::keyClick(h.overlay(), Qt::Key_1);
    QTest::keyClick(h.overlay(), Qt::Key(key));
    QVERIFY(!h.frameActive());
    QVERIFY(!h.popup()->isVisible());
    QCOMPARE(f.window.game().chipInHand(), static_cast<std::int16_t>(chipPutAway ? 0 : 1));
    // Nothing has been placed yet, so Space on Spielen gives the single message asking for a
    // stake. That shows the button has the keys again.
    QTest::keyClick(ui.spinButton, Qt::Key_Space);
    QCOMPARE(f.messages.size(), std::size_t{1}); // "Spielen" answers Space again
}

// The table is disabled while a win is counted in, which takes the focus away.
void TableHelpTest::spielenHasTheKeysAgainAfterAPayout() {
    TableFixture f;
    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QWidget* spielen = f.window.controls().spinButton;
    QTRY_COMPARE(QApplication::focusWidget(), spielen);
    // As the payout does it: the window first, then the buttons, back in the other order.
    f.window.setEnabled(false);
    spielen->setEnabled(false);
    // processEvents lets the focus leave the disabled button before anything is enabled again. The
    // focus then has to find its way back to Spielen, so it is polled.
    QApplication::processEvents();
    spielen->setEnabled(true);
    f.window.setEnabled(true);
    QTRY_COMPARE(QApplication::focusWidget(), spielen);
}

void TableHelpTest::aScreenReaderHearsWhatEachControlHolds() {
    TableFixture f;
    // A balance of 250, with 10 on 17 and 1 on Rouge, gives the pot 239 and the stake 11 that the
    // names below report.
    f.window.ChooseGame(1, 250);
    f.place(10, 17);
    f.place(1, 146);
    const auto& ui = f.window.controls();
    QCOMPARE(accessible(ui.fieldAreas[17], QAccessible::Name),
             QStringLiteral("Plein 17, 10 Jetons"));
    QCOMPARE(accessible(ui.fieldAreas[17], QAccessible::Description),
             QStringLiteral("zahlt 35 zu 1, deckt 17"));
    QCOMPARE(accessible(ui.fieldAreas[146], QAccessible::Name), QStringLiteral("Rouge, 1 Jeton"));
    // The names use the singular for one chip, "1 Jeton", and "kein Jeton" for none.
    QCOMPARE(accessible(ui.fieldAreas[0], QAccessible::Name),
             QStringLiteral("Plein 0, kein Jeton"));
    QCOMPARE(accessible(ui.balanceDisplay, QAccessible::Name), QStringLiteral("Ihr Pot 239"));
    QCOMPARE(accessible(ui.stakeDisplay, QAccessible::Name), QStringLiteral("Einsatz 11"));
    QCOMPARE(accessible(ui.winDisplay, QAccessible::Name), QStringLiteral("Gewinn 0"));
    QCOMPARE(accessible(ui.fiveChip, QAccessible::Name), QStringLiteral("Jeton 5"));
    QCOMPARE(accessible(ui.spinButton, QAccessible::Name), QStringLiteral("Spielen"));
    QVERIFY(!accessible(ui.spinButton, QAccessible::Description).isEmpty());
    QCOMPARE(accessible(ui.smallWheel, QAccessible::Name), QStringLiteral("Kessel"));
    // Rouge covers 18 numbers, 17 is not among them, and the plein adds it: 19 of 37.
    QVERIFY(accessible(ui.smallWheel, QAccessible::Description)
                .contains(QStringLiteral("Gedeckt: 19 von 37 Zahlen")));

    // Taking the chips back is heard at once, whichever way they left.
    f.window.ClearAllBets();
    QCOMPARE(accessible(ui.fieldAreas[17], QAccessible::Name),
             QStringLiteral("Plein 17, kein Jeton"));
    QCOMPARE(accessible(ui.balanceDisplay, QAccessible::Name), QStringLiteral("Ihr Pot 250"));

    table::TableHelp& h = helpOf(f.window);
    // Down on Spielen brings up the frame on the zero. The overlay then carries the framed field's
    // name.
    QTest::keyClick(ui.spinButton, Qt::Key_Down);
    QCOMPARE(accessible(h.overlay(), QAccessible::Name), QStringLiteral("Plein 0, kein Jeton"));

    // Every control a player can reach has a name.
    for (QWidget* w : f.window.findChildren<QWidget*>()) {
        // Hidden widgets, the popup and its direct children are skipped. Labels and cornerChipBox
        // may stay without a name.
        if (!w->isVisibleTo(&f.window) || w == h.popup() || w->parent() == h.popup())
            continue;
        QVERIFY2(!accessible(w, QAccessible::Name).isEmpty() || qobject_cast<QLabel*>(w) ||
                     w == ui.cornerChipBox,
                 qPrintable(QStringLiteral("%1 at %2,%3 has no name")
                                .arg(QString::fromLatin1(w->metaObject()->className()))
                                .arg(w->x())
                                .arg(w->y())));
    }
}

void TableHelpTest::f2ShowsTheStatisticsOfTheSpinsPlayed() {
    TableFixture f;
    f.window.ChooseGame(3, 50);
    f.place(1, 17);
    // The spins land on 4, then 0. The chip on 17 stays placed for both.
    f.wheelNumbers = {4, 0};
    f.spin();
    f.spin();

    table::TableHelp& h = helpOf(f.window);
    QTest::keyClick(f.window.controls().spinButton, Qt::Key_F2);
    stats::StatisticsWindow* stats = h.statisticsWindow();
    QVERIFY(stats && stats->isVisible());
    // Of the two spins, 4 is black and 0 is zero, one each, so 50,0 % apiece in German number
    // format.
    QCOMPARE(stats->colourShares->text(),
             QStringLiteral("Rot 0,0 %   ·   Schwarz 50,0 %   ·   Zero 50,0 %"));
    QCOMPARE(stats->verdict->text(),
             QStringLiteral(
                 "Erst 2 Drehungen: zu wenige Drehungen für ein Urteil über den Kessel (ab 185)."));
    QVERIFY(stats->noMemory->text().startsWith(QStringLiteral("Frühere Zahlen sagen nichts")));
    // The game being played is not in the record until it ends.
    QCOMPARE(stats->record->accessibleName(),
             QStringLiteral("Bilanz mit 50 Jetons: Noch kein Spiel dieser Art beendet."));
    // No hot or cold numbers: the window never singles out a number as due or lucky.
    for (const QLabel* label : stats->findChildren<QLabel*>())
        QVERIFY2(
            !label->text().contains(QRegularExpression(QStringLiteral("hei(ß|ss)|kalt|fällig"),
                                                       QRegularExpression::CaseInsensitiveOption)),
            qPrintable(label->text()));

    // Clicking the button while the window is already open must not make a second window.
    h.statisticsButton()->click();
    QCOMPARE(f.window.findChildren<stats::StatisticsWindow*>().size(), 1);
}

// F3 and the button beside "Statistik" open one outlook, transient for the table, for the bets
// now on it.
void TableHelpTest::f3ShowsTheOutlookOfTheBetsOnTheTable() {
    TableFixture f;
    f.window.ChooseGame(3, 50);
    // Five chips on Rouge are the only bet, so the outlook has just one bet to assess.
    f.place(5, 146);

    table::TableHelp& h = helpOf(f.window);
    QTest::keyClick(f.window.controls().spinButton, Qt::Key_F3);
    outlook::OutlookWindow* outlook = h.outlookWindow();
    QVERIFY(outlook && outlook->isVisible());
    QCOMPARE(outlook->parentWidget(), &f.window);
    // 5 chips times the house edge of 1/37 is about 0,135, shown rounded as 0,14.
    QCOMPARE(outlook->expectedLoss->text(),
             QStringLiteral("Erwarteter Verlust: 0,14 Jetons je Drehung"));
    QVERIFY(outlook->ahead->text().startsWith(
        QStringLiteral("Chance, über dem heutigen Stand von 50 zu liegen: ")));

    // A click on the button reuses the open outlook, and the button is named for screen readers.
    h.outlookButton()->click();
    QCOMPARE(f.window.findChildren<outlook::OutlookWindow*>().size(), 1);
    QCOMPARE(h.outlookButton()->accessibleName(), QStringLiteral("Prognose"));
}

// The headline and the verdict once kept the count of the opening while the bars and the plot,
// which read the game when they paint, went on.
void TableHelpTest::anOpenStatisticsWindowCountsEverySpinInEveryPart() {
    TableFixture f;
    f.window.ChooseGame(3, 50);
    table::TableHelp& h = helpOf(f.window);
    // The window is opened before any spin, so the test can show that every part of it follows the
    // later spins.
    h.showStatistics();
    stats::StatisticsWindow* stats = h.statisticsWindow();
    QCOMPARE(stats->heading->text(), QStringLiteral("Dieses Spiel: noch keine Drehung"));
    QCOMPARE(stats->verdict->text(), QStringLiteral("Noch keine Drehung gespielt: Ein Urteil "
                                                    "über den Kessel gibt es ab 185 Drehungen."));

    f.place(1, 17);
    // 4 is black, 0 is zero and 5 is red: one spin each, so 33,3 % apiece.
    f.wheelNumbers = {4, 0, 5};
    f.spin();
    f.spin();
    f.spin();

    QVERIFY(stats->isVisible());
    QCOMPARE(stats->heading->text(), QStringLiteral("Dieses Spiel: 3 Drehungen"));
    QCOMPARE(stats->colourShares->text(),
             QStringLiteral("Rot 33,3 %   ·   Schwarz 33,3 %   ·   Zero 33,3 %"));
    QCOMPARE(stats->verdict->text(),
             QStringLiteral(
                 "Erst 3 Drehungen: zu wenige Drehungen für ein Urteil über den Kessel (ab 185)."));
    // Every child with an accessible description, such as the bars and the plot, must report the
    // three spins.
    for (const QWidget* plot : stats->findChildren<QWidget*>())
        if (!plot->accessibleDescription().isEmpty())
            QCOMPARE(plot->accessibleDescription(), QStringLiteral("3 Drehungen"));
}

namespace {

// Shown and active, so keys sent to the window handle reach the focused widget.
void showActive(TableFixture& f) {
    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
}

// Returns the first push button whose caption matches exactly, or nullptr when none does.
QPushButton* buttonNamed(frmRoulette& window, const QString& caption) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

// Pixels of the focus gold, rgb(255, 214, 90), in a part of a widget.
int goldPixels(QWidget* widget, const QRect& part) {
    const QImage shot = widget->grab(part).toImage();
    int gold = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The bounds bracket the gold with room for blending along the rim. 255, 214, 90
            // passes, while white fails on blue and plain yellow fails on green.
            gold += c.red() > 225 && c.green() > 180 && c.green() < 235 && c.blue() < 130;
        }
    return gold;
}

} // namespace

// After Tab to "Beenden", Escape once left the focus there, and the next Space ended the game.
void TableHelpTest::escapeFromAnyButtonHandsSpaceBackToSpielen_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Beenden") << QStringLiteral("Beenden");
    QTest::newRow("Alles löschen") << QStringLiteral("Alles löschen");
    QTest::newRow("Letztes Feld löschen") << QStringLiteral("Letztes Feld löschen");
    QTest::newRow("Statistik") << QStringLiteral("Statistik");
}

void TableHelpTest::escapeFromAnyButtonHandsSpaceBackToSpielen() {
    QFETCH(QString, button);
    TableFixture f;
    showActive(f);
    QPushButton* focused = buttonNamed(f.window, button);
    QVERIFY(focused);
    focused->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), focused);

    // Escape goes to the window handle, so it first reaches the focused button.
    QTest::keyClick(f.window.windowHandle(), Qt::Key_Escape);

    QCOMPARE(QApplication::focusWidget(), f.window.controls().spinButton);
    QTest::keyClick(f.window.windowHandle(), Qt::Key_Space);
    // Spielen answering Space with its message shows Space did not press the button that had the
    // focus before.
    QCOMPARE(f.messages.size(), std::size_t{1}); // "Spielen" asks for a stake first
    QVERIFY(f.window.isVisible());
}

void TableHelpTest::tabReachesStatistikAfterTheFourButtons() {
    TableFixture f;
    showActive(f);
    QStringList reached;
    // Five Tabs, starting from Spielen. Any focus that is not a push button is recorded as "?", so
    // the list shows where the order breaks.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(f.window.windowHandle(), Qt::Key_Tab);
        const auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        reached << (button ? button->text() : QStringLiteral("?"));
    }
    QCOMPARE(reached, (QStringList{"Beenden", "Alles löschen", "Letztes Feld löschen", "Statistik",
                                   "Spielen"}));
    // A click on "Statistik" leaves Space with "Spielen".
    QTest::mouseClick(helpOf(f.window).statisticsButton(), Qt::LeftButton);
    QVERIFY(helpOf(f.window).statisticsWindow()->isVisible());
    // The mouse click opens the window without taking the focus to the button.
    QVERIFY(!helpOf(f.window).statisticsButton()->hasFocus());
}

void TableHelpTest::f2OpensAndClosesTheStatistics() {
    TableFixture f;
    showActive(f);
    table::TableHelp& h = helpOf(f.window);

    QTest::keyClick(f.window.windowHandle(), Qt::Key_F2);
    stats::StatisticsWindow* stats = h.statisticsWindow();
    QVERIFY(stats && stats->isVisible());
    // A second F2 on the table hides the same window again.
    QTest::keyClick(f.window.windowHandle(), Qt::Key_F2);
    QVERIFY(!stats->isVisible());

    // And from inside the window, where the keys go once it is active.
    QTest::keyClick(f.window.windowHandle(), Qt::Key_F2);
    // Once the statistics window is active, F2 goes to it and must close it from there. Only one
    // window is ever made.
    QVERIFY(QTest::qWaitForWindowActive(stats));
    QTest::keyClick(stats->windowHandle(), Qt::Key_F2);
    QVERIFY(!stats->isVisible());
    QCOMPARE(f.window.findChildren<stats::StatisticsWindow*>().size(), 1);
}

// The focus rim was a shade lighter than the rim of "Spielen", which looked focused always.
void TableHelpTest::onlyTheFocusedButtonWearsTheFocusRim_data() {
    QTest::addColumn<QString>("focused");
    QTest::newRow("Spielen") << QStringLiteral("Spielen");
    QTest::newRow("Beenden") << QStringLiteral("Beenden");
    QTest::newRow("Alles löschen") << QStringLiteral("Alles löschen");
    QTest::newRow("Statistik") << QStringLiteral("Statistik");
}

void TableHelpTest::onlyTheFocusedButtonWearsTheFocusRim() {
    QFETCH(QString, focused);
    TableFixture f;
    showActive(f);
    // The focus is set with the Tab reason, as a keyboard user would arrive at the button.
    buttonNamed(f.window, focused)->setFocus(Qt::TabFocusReason);
    for (const QString& caption :
         {QStringLiteral("Spielen"), QStringLiteral("Beenden"), QStringLiteral("Alles löschen"),
          QStringLiteral("Letztes Feld löschen"), QStringLiteral("Statistik")}) {
        QPushButton* button = buttonNamed(f.window, caption);
        // The rim along the left edge, away from the caption.
        const int gold = goldPixels(button, QRect(0, 4, 4, button->height() - 8));
        // More than 20 gold pixels in the 4-pixel strip count as a rim. The rim must be on the
        // focused button and on no other.
        QVERIFY2((gold > 20) == (caption == focused),
                 qPrintable(QStringLiteral("%1: %2 gold pixels").arg(caption).arg(gold)));
    }
}

void TableHelpTest::theChipInHandIsShownOnTheTrayAndInTheKeyboardFrame_data() {
    QTest::addColumn<int>("key");
    // The tray index also says which of the three rings in marked() must be the lit one.
    QTest::addColumn<int>("tray"); // 0: the 1, 1: the 5, 2: the 10
    QTest::newRow("1") << int(Qt::Key_1) << 0;
    QTest::newRow("5") << int(Qt::Key_5) << 1;
    QTest::newRow("0 takes the 10") << int(Qt::Key_0) << 2;
}

void TableHelpTest::theChipInHandIsShownOnTheTrayAndInTheKeyboardFrame() {
    QFETCH(int, key);
    QFETCH(int, tray);
    TableFixture f;
    showActive(f);
    const auto& ui = f.window.controls();
    // Each tray chip's rectangle, grown by 4 pixels on every side, takes in the ring drawn around
    // it.
    const std::array<QRect, 3> trayChips = {ui.oneChipOnTable->geometry().adjusted(-4, -4, 4, 4),
                                            ui.fiveChipOnTable->geometry().adjusted(-4, -4, 4, 4),
                                            ui.tenChipOnTable->geometry().adjusted(-4, -4, 4, 4)};
    const auto marked = [&] {
        QList<bool> rings;
        for (const QRect& chip : trayChips)
            rings << (goldPixels(ui.layout, chip) > 30);
        return rings;
    };
    QCOMPARE(marked(), (QList<bool>{false, false, false}));

    QTest::keyClick(f.window.windowHandle(), Qt::Key(key));
    QList<bool> expected{false, false, false};
    expected[tray] = true;
    QCOMPARE(marked(), expected);

    // The keyboard frame, which the key has brought up, carries the chip: it shows more than the
    // frame alone does.
    table::TableHelp& h = helpOf(f.window);
    QVERIFY(h.frameActive());
    // The field rectangle grown by 14 pixels on each side holds both the frame and the chip drawn
    // with it.
    const QRect frame =
        table::FieldAreas()[static_cast<std::size_t>(h.frameField())].adjusted(-14, -14, 14, 14);
    const QImage carrying = ui.layout->grab(frame).toImage();
    QTest::keyClick(f.window.windowHandle(), Qt::Key_Escape); // the chip goes away
    QCOMPARE(marked(), (QList<bool>{false, false, false}));
    QTest::keyClick(f.window.windowHandle(), Qt::Key_Down); // the frame comes back where it was
    QVERIFY(h.frameActive());
    // The frame comes back without a chip, so its image must differ from the one taken while it
    // carried one.
    QVERIFY(ui.layout->grab(frame).toImage() != carrying);
}

QTEST_MAIN(TableHelpTest)
#include "test_tablehelp.moc"
