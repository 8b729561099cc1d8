#include "tests/table/tablefixture.h"

#include "insight/fieldhelp.h"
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

table::TableHelp& helpOf(frmRoulette& window) {
    auto* help = window.findChild<table::TableHelp*>();
    Q_ASSERT(help);
    return *help;
}

void enter(QWidget* widget) {
    QEnterEvent event(QPointF(2, 2), widget->mapTo(widget->window(), QPointF(2, 2)),
                      widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &event);
}

// The pointer comes to rest at a point of the layout, and the move goes to the control a
// player's pointer would be over there.
void pointAt(frmRoulette& window, QPoint at) {
    QWidget* layout = window.controls().layout;
    QWidget* under = layout->childAt(at);
    QWidget* receiver = under ? under : layout;
    const QPointF local = receiver->mapFrom(layout, QPointF(at));
    QMouseEvent event(QEvent::MouseMove, local, layout->mapToGlobal(QPointF(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &event);
}

void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

QString accessible(QObject* object, QAccessible::Text text) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(text) : QStringLiteral("<no interface>");
}

Numbers lit(const table::TableHelp& help) {
    const std::vector<std::int16_t> numbers = help.litNumbers();
    return Numbers(numbers.begin(), numbers.end());
}

} // namespace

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
    void aScreenReaderHearsWhatEachControlHolds();
    void f2ShowsTheStatisticsOfTheSpinsPlayed();
};

void TableHelpTest::hoveringAFieldLightsItsNumbersAndNamesTheBet_data() {
    QTest::addColumn<bool>("wideArea");
    QTest::addColumn<int>("area");
    QTest::addColumn<QString>("help");
    QTest::addColumn<Numbers>("numbers");
    QTest::newRow("plein") << false << 17 << "Plein 17 – zahlt 35 zu 1\nDarauf: 3 Jetons"
                           << Numbers{17};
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
    f.place(1, 17);
    f.place(1, 17);
    f.place(1, 17);
    f.place(5, 146);
    table::TableHelp& h = helpOf(f.window);
    const auto& ui = f.window.controls();
    const QRect where = wideArea ? table::WideAreas()[static_cast<std::size_t>(area)]
                                 : table::FieldAreas()[static_cast<std::size_t>(area)];

    pointAt(f.window, where.center());
    QCOMPARE(lit(h), numbers);
    QTRY_VERIFY(h.popup()->isVisible());
    QCOMPARE(h.fieldHelp(h.litField()), help);
    QVERIFY(h.popup()->text().contains(help.section(QLatin1Char('\n'), 0, 0).toHtmlEscaped()));
    QVERIFY(h.popup()->text().contains(
        help.section(QLatin1Char('\n'), 1).section(QStringLiteral(": "), -1)));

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
    const qint64 chip = ui.fieldAreas[17]->picture().cacheKey();
    const Qt::CursorShape cursor = ui.layout->cursor().shape();
    table::TableHelp& h = helpOf(f.window);
    QVERIFY(h.overlay()->testAttribute(Qt::WA_TransparentForMouseEvents));

    pointAt(f.window, table::FieldAreas()[17].center());
    f.window.HighlightField(17);
    leave(ui.layout);
    f.window.RestoreField(17);
    QCOMPARE(ui.fieldAreas[17]->picture().cacheKey(), chip);

    // A payout disables the table: the light goes, so the winning fields blink unlit.
    pointAt(f.window, table::FieldAreas()[17].center());
    QCOMPARE(h.litField(), 17);
    f.window.setEnabled(false);
    QCOMPARE(h.litField(), -1);
    f.window.setEnabled(true);
    QCOMPARE(ui.layout->cursor().shape(), cursor);
    QCOMPARE(f.window.game().chipInHand(), std::int16_t{10});
}

void TableHelpTest::hoveringTheWheelShowsTheRiskOnlyWhileTheTableTakesInput() {
    TableFixture f;
    f.place(1, 17);
    table::TableHelp& h = helpOf(f.window);
    QWidget* wheel = f.window.controls().smallWheel;
    enter(wheel);
    QTRY_VERIFY(h.popup()->isVisible());
    QVERIFY(h.popup()->text().contains(QStringLiteral("1 von 37 Zahlen")));
    QVERIFY(h.popup()->text().contains(QStringLiteral("+35 bei 17")));
    leave(wheel);
    QVERIFY(!h.popup()->isVisible());

    // While a win is counted in, the table is disabled and the next spin is not yet to come.
    f.window.setEnabled(false);
    enter(wheel);
    QTest::qWait(500);
    QVERIFY(!h.popup()->isVisible());
}

void TableHelpTest::everyFieldCanBeReachedWithTheArrowKeys() {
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

    QTest::keyClick(ui.spinButton, Qt::Key_Space);
    QCOMPARE(f.messages,
             (std::vector<TableFixture::Message>{
                 {QStringLiteral("Sorry!"), QStringLiteral("Bitte erst einmal etwas setzen!")}}));
    QVERIFY(!h.frameActive());

    QTest::keyClick(ui.spinButton, Qt::Key_Left);
    QVERIFY(h.frameActive());
    QCOMPARE(h.frameField(), 0); // the first arrow shows the frame where it stands
    QTest::keyClick(ui.spinButton, Qt::Key_1);
    QTest::keyClick(h.overlay(), Qt::Key_Space);
    QCOMPARE(f.window.game().stakeOn(0), std::int16_t{1});
    QCOMPARE(f.messages.size(), std::size_t{1}); // no spin, no message

    // Without a chip in hand the table says so, and the keys stay on the table: the next Space
    // must not spin unasked.
    QTest::keyClick(h.overlay(), Qt::Key_Space);
    QCOMPARE(f.messages.back().text, QStringLiteral("Vorher bitte einen Betrag wählen!"));
    QVERIFY(h.frameActive());
    QTest::keyClick(h.overlay(), Qt::Key_Space);
    QCOMPARE(f.messages.size(), std::size_t{3});
    QCOMPARE(f.messages.back().text, QStringLiteral("Vorher bitte einen Betrag wählen!"));
}

void TableHelpTest::aWholeBetIsPlacedAndTakenBackWithKeysAlone() {
    TableFixture f;
    f.window.ChooseGame(2, 100);
    const auto& ui = f.window.controls();
    table::TableHelp& h = helpOf(f.window);
    QWidget* keys = h.overlay();
    QTest::keyClick(ui.spinButton, Qt::Key_Left);
    QTest::keyClick(keys, Qt::Key_Left);
    QCOMPARE(h.frameField(), 2);
    QTest::keyClick(keys, Qt::Key_5);
    QCOMPARE(f.window.game().chipInHand(), std::int16_t{5});
    QTest::keyClick(keys, Qt::Key_Return);
    QTest::keyClick(keys, Qt::Key_Down);
    QTest::keyClick(keys, Qt::Key_0);
    QTest::keyClick(keys, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(h.frameField(), 94);
    QCOMPARE(f.window.game().stakeOn(2), std::int16_t{5});
    QCOMPARE(f.window.game().stakeOn(94), std::int16_t{10});
    QCOMPARE(f.window.game().balance(), 85);
    QVERIFY(h.popup()->text().contains(QStringLiteral("10 Jetons")));

    QTest::keyClick(keys, Qt::Key_Backspace);
    QCOMPARE(f.window.game().stakeOn(94), std::int16_t{0});
    QCOMPARE(f.window.game().balance(), 95);
    QCOMPARE(ui.stakeDisplay->text(), QStringLiteral("5"));
    QVERIFY(f.messages.empty());
}

void TableHelpTest::escapeAndTabHandTheKeysBackToTheButtons_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("chipPutAway");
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
    QTest::keyClick(ui.spinButton, Qt::Key_Up);
    QTest::keyClick(h.overlay(), Qt::Key_1);
    QTest::keyClick(h.overlay(), Qt::Key(key));
    QVERIFY(!h.frameActive());
    QVERIFY(!h.popup()->isVisible());
    QCOMPARE(f.window.game().chipInHand(), static_cast<std::int16_t>(chipPutAway ? 0 : 1));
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
    QApplication::processEvents();
    spielen->setEnabled(true);
    f.window.setEnabled(true);
    QTRY_COMPARE(QApplication::focusWidget(), spielen);
}

void TableHelpTest::aScreenReaderHearsWhatEachControlHolds() {
    TableFixture f;
    f.window.ChooseGame(1, 250);
    f.place(10, 17);
    f.place(1, 146);
    const auto& ui = f.window.controls();
    QCOMPARE(accessible(ui.fieldAreas[17], QAccessible::Name),
             QStringLiteral("Plein 17, 10 Jetons"));
    QCOMPARE(accessible(ui.fieldAreas[17], QAccessible::Description),
             QStringLiteral("zahlt 35 zu 1, deckt 17"));
    QCOMPARE(accessible(ui.fieldAreas[146], QAccessible::Name), QStringLiteral("Rouge, 1 Jeton"));
    QCOMPARE(accessible(ui.fieldAreas[0], QAccessible::Name),
             QStringLiteral("Plein 0, kein Jeton"));
    QCOMPARE(accessible(ui.balanceDisplay, QAccessible::Name), QStringLiteral("Ihr Pot 239"));
    QCOMPARE(accessible(ui.stakeDisplay, QAccessible::Name), QStringLiteral("Einsatz 11"));
    QCOMPARE(accessible(ui.winDisplay, QAccessible::Name), QStringLiteral("Gewinn 0"));
    QCOMPARE(accessible(ui.fiveChip, QAccessible::Name), QStringLiteral("Jeton 5"));
    QCOMPARE(accessible(ui.spinButton, QAccessible::Name), QStringLiteral("Spielen"));
    QVERIFY(!accessible(ui.spinButton, QAccessible::Description).isEmpty());
    QCOMPARE(accessible(ui.smallWheel, QAccessible::Name), QStringLiteral("Kessel"));
    QVERIFY(accessible(ui.smallWheel, QAccessible::Description)
                .contains(QStringLiteral("Gedeckt: 19 von 37 Zahlen")));

    // Taking the chips back is heard at once, whichever way they left.
    f.window.ClearAllBets();
    QCOMPARE(accessible(ui.fieldAreas[17], QAccessible::Name),
             QStringLiteral("Plein 17, kein Jeton"));
    QCOMPARE(accessible(ui.balanceDisplay, QAccessible::Name), QStringLiteral("Ihr Pot 250"));

    table::TableHelp& h = helpOf(f.window);
    QTest::keyClick(ui.spinButton, Qt::Key_Down);
    QCOMPARE(accessible(h.overlay(), QAccessible::Name), QStringLiteral("Plein 0, kein Jeton"));

    // Every control a player can reach has a name.
    for (QWidget* w : f.window.findChildren<QWidget*>()) {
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
    f.wheelNumbers = {4, 0};
    f.window.Spin();
    f.window.Spin();

    table::TableHelp& h = helpOf(f.window);
    QTest::keyClick(f.window.controls().spinButton, Qt::Key_F2);
    StatisticsWindow* stats = h.statisticsWindow();
    QVERIFY(stats && stats->isVisible());
    QCOMPARE(stats->colourShares->text(),
             QStringLiteral("Rot 0,0 %   ·   Schwarz 50,0 %   ·   Zero 50,0 %"));
    QCOMPARE(stats->verdict->text(),
             QStringLiteral(
                 "Erst 2 Drehungen: zu wenige Drehungen für ein Urteil über den Kessel (ab 185)."));
    QVERIFY(stats->noMemory->text().startsWith(QStringLiteral("Frühere Zahlen sagen nichts")));
    // No hot or cold numbers: the window never singles out a number as due or lucky.
    for (const QLabel* label : stats->findChildren<QLabel*>())
        QVERIFY2(
            !label->text().contains(QRegularExpression(QStringLiteral("hei(ß|ss)|kalt|fällig"),
                                                       QRegularExpression::CaseInsensitiveOption)),
            qPrintable(label->text()));

    h.statisticsButton()->click();
    QCOMPARE(f.window.findChildren<StatisticsWindow*>().size(), 1);
}

QTEST_MAIN(TableHelpTest)
#include "test_tablehelp.moc"
