#include "tests/table/tablefixture.h"

#include "assets/art.h"
#include "platform/fonts.h"
#include "table/fieldareas.h"

#include <QImage>
#include <QtTest>

#include <numeric>

using testing::TableFixture;
using Message = TableFixture::Message;

namespace {

const Message kNotCovered{QStringLiteral("Sorry!"),
                          QStringLiteral("Soviel ist nicht mehr zur Verfügung!")};
const Message kFieldFull{QStringLiteral("Sorry!"),
                         QStringLiteral("Da ist bereits der Maximalbetrag gesetzt!")};
const Message kNoChip{QStringLiteral("Achtung"),
                      QStringLiteral("Vorher bitte einen Betrag wählen!")};

int total(const rules::Stakes& stakes) {
    return std::accumulate(stakes.begin(), stakes.end(), 0);
}

bool hasChipCursor(const QWidget* widget) {
    return widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::BitmapCursor;
}

bool hasArrow(const QWidget* widget) {
    return widget->cursor().shape() == Qt::ArrowCursor;
}

enum class Look { Red, Black, Green, Line, Other };

Look lookOf(const QColor& c) {
    if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
        return Look::Red;
    if (c.red() < 70 && c.green() < 70 && c.blue() < 70)
        return Look::Black;
    if (c.green() > c.red() + 60 && c.green() > c.blue() + 40)
        return Look::Green;
    if (c.red() > 200 && c.green() > 190 && c.blue() > 140 && c.blue() < 215)
        return Look::Line;
    return Look::Other;
}

const QPoint kLayoutOrigin(0, 16); // of the layout picture in the window

} // namespace

class TablePlacementTest : public QObject {
    Q_OBJECT
private slots:
    void loadingShowsAnEmptyTableWithTheBoardHint();
    void chipTheBalanceCannotCoverIsRefusedWithAMessage();
    void placingShowsTheStakeTheGameKeptAndPutsTheChipDown();
    void fullFieldRefusalIsToldAndKeepsTheChipInHand();
    void clickWithoutChipWarnsAndShowsNoChip();
    void clicksOnTheAreasPlaceOnTheirFields_data();
    void clicksOnTheAreasPlaceOnTheirFields();
    void clicksBetOnTheFieldDrawnUnderThePointer_data();
    void clicksBetOnTheFieldDrawnUnderThePointer();
    void everyPixelOfANumbersDiscBetsOnTheNumber_data();
    void everyPixelOfANumbersDiscBetsOnTheNumber();
    void doubleClicksCountAsOneClick();
    void chipCursorFollowsTheChipInHand();
    void removingTheLastBetTakesItsChipOffTheTable();
    void clearingAllEmptiesTheTable();
    void boardShowsNumbersInTheirColours_data();
    void boardShowsNumbersInTheirColours();
    void boardKeepsTheLastTwentyNumbers();
    void boardAndTheStripBehindItUseTheBoardsFace();
    void fieldAreasLieOnWhatTheyMeanInTheLayout_data();
    void fieldAreasLieOnWhatTheyMeanInTheLayout();
};

void TablePlacementTest::loadingShowsAnEmptyTableWithTheBoardHint() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    QCOMPARE(w.windowTitle(), QStringLiteral(" Roulette - Version 1.1"));
    QCOMPARE(w.size(), QSize(799, 531));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(ui.balanceDisplay->text(), QStringLiteral("100"));
    QCOMPARE(ui.stakeDisplay->text(), QStringLiteral("0"));
    QCOMPARE(ui.winDisplay->text(), QStringLiteral("0"));
    QCOMPARE(ui.boardBoxes[0]->text(), QStringLiteral("gespielte Zahlen werden hier angezeigt"));
    QCOMPARE(w.focusWidget(), ui.spinButton);
    // The pictures of the placed chips come from the chip controls, not from a design copy.
    QCOMPARE(ui.normalChips[4]->picture().cacheKey(), ui.fiveChip->picture().cacheKey());
    QCOMPARE(ui.normalChips[9]->picture().cacheKey(), ui.tenChip->picture().cacheKey());
    QCOMPARE(f.env.random.seedCount, 1);
}

// Whether the balance covers a chip is the game's rule; the window shows the refusal and
// leaves the cursor alone.
void TablePlacementTest::chipTheBalanceCannotCoverIsRefusedWithAMessage() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    w.ChooseGame(0, 4);
    w.SelectChip(5);
    QCOMPARE(f.messages, std::vector<Message>{kNotCovered});
    QCOMPARE(w.game().chipInHand(), 0);
    QVERIFY(!hasChipCursor(ui.layout));
    QCOMPARE(f.soundRequests("play", "SOUND7.WAV"), 0);
    w.SelectChip(1);
    QCOMPARE(w.game().chipInHand(), 1);
    QVERIFY(hasChipCursor(ui.layout));
    QCOMPARE(f.messages.size(), std::size_t(1));
}

// How much lies on a field is the game's rule (tests/game); the window shows what the game
// kept, so a field capped at ten shows the ten chip and the balance what the game charged.
void TablePlacementTest::placingShowsTheStakeTheGameKeptAndPutsTheChipDown() {
    constexpr std::int16_t kField = 23;
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    for (int i = 0; i < 7; ++i)
        f.place(1, kField);
    f.place(10, kField);

    QCOMPARE(w.game().stakes()[kField], 10);
    QCOMPARE(ui.balanceDisplay->text(), QString::number(w.game().balance()));
    QCOMPARE(ui.stakeDisplay->text(), QStringLiteral("10"));
    QCOMPARE(ui.fieldAreas[kField]->picture().cacheKey(), ui.normalChips[9]->picture().cacheKey());
    QVERIFY(!hasChipCursor(ui.layout));
    QVERIFY(f.messages.empty());
    QCOMPARE(f.soundRequests("play", "SOUND7.WAV"), 2 * 8); // taken and put down, every time
}

void TablePlacementTest::fullFieldRefusalIsToldAndKeepsTheChipInHand() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    f.place(10, 7);
    w.SelectChip(5);
    w.PlaceChip(7);
    QCOMPARE(f.messages, std::vector<Message>{kFieldFull});
    QVERIFY(hasChipCursor(ui.layout));
    QCOMPARE(ui.balanceDisplay->text(), QStringLiteral("90"));
    QCOMPARE(ui.stakeDisplay->text(), QStringLiteral("10"));
    QCOMPARE(ui.fieldAreas[7]->picture().cacheKey(), ui.normalChips[9]->picture().cacheKey());
}

void TablePlacementTest::clickWithoutChipWarnsAndShowsNoChip() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    f.place(5, 12);
    w.PlaceChip(12);
    w.PlaceChip(30);
    QCOMPARE(f.messages, (std::vector<Message>{kNoChip, kNoChip}));
    QCOMPARE(ui.balanceDisplay->text(), QStringLiteral("95"));
    QCOMPARE(ui.stakeDisplay->text(), QStringLiteral("5"));
    QVERIFY(!ui.fieldAreas[30]->hasPicture());
}

void TablePlacementTest::clicksOnTheAreasPlaceOnTheirFields_data() {
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("field");
    QTest::newRow("zero") << false << 0 << 0;
    QTest::newRow("a corner") << false << 130 << 130;
    QTest::newRow("odd") << false << 150 << 150;
    QTest::newRow("wide 1st 12") << true << 0 << 142;
    QTest::newRow("wide red") << true << 4 << 146;
    QTest::newRow("wide odd") << true << 8 << 150;
}

void TablePlacementTest::clicksOnTheAreasPlaceOnTheirFields() {
    QFETCH(bool, wide);
    QFETCH(int, index);
    QFETCH(int, field);
    TableFixture f;
    f.show();
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    f.clickAt(kLayoutOrigin + QPoint(8 + 16, 288 + 14)); // the "5" on the table
    QCOMPARE(w.game().chipInHand(), 5);
    const QRect area = wide ? table::WideAreas()[static_cast<std::size_t>(index)]
                            : table::FieldAreas()[static_cast<std::size_t>(index)];
    f.clickAt(kLayoutOrigin + area.topLeft() + QPoint(2, 2));
    QCOMPARE(w.game().stakes()[static_cast<std::size_t>(field)], 5);
    QCOMPARE(total(w.game().stakes()), 5);
    QVERIFY(ui.fieldAreas[static_cast<std::size_t>(field)]->hasPicture());
}

void TablePlacementTest::clicksBetOnTheFieldDrawnUnderThePointer_data() {
    QTest::addColumn<QList<QPoint>>("points"); // in the layout picture
    QTest::addColumn<int>("field");
    // The split, corner and street areas reach 11 to 14 pixels onto the discs; a click anywhere
    // on a disc once bet on a split unless it hit a strip in the middle.
    const auto discPoints = [](int number) {
        const QPoint centre = table::FieldAreas()[static_cast<std::size_t>(number)].center();
        QList<QPoint> points;
        for (const QPoint offset :
             {QPoint(0, 0), QPoint(-15, 0), QPoint(15, 0), QPoint(0, -15), QPoint(0, 15),
              QPoint(-10, -10), QPoint(10, -10), QPoint(-10, 10), QPoint(10, 10)})
            points << centre + offset;
        return points;
    };
    QTest::newRow("disc of 14, in the middle") << discPoints(14) << 14;
    QTest::newRow("disc of 1, top row by the zero") << discPoints(1) << 1;
    QTest::newRow("disc of 3, bottom row by the zero") << discPoints(3) << 3;
    QTest::newRow("disc of 34, top row by 2to1") << discPoints(34) << 34;
    QTest::newRow("disc of 36, bottom row by 2to1") << discPoints(36) << 36;
    QTest::newRow("disc of 0") << discPoints(0) << 0;
    // The zero strip is drawn three rows tall; only its middle row once took the bet.
    QTest::newRow("zero strip, top, bottom, rim and curve")
        << QList<QPoint>{{560, 30}, {575, 60}, {545, 40}, {560, 205}, {542, 218}, {578, 120}} << 0;
    QTest::newRow("street 1-2-3 beside the zero strip") << QList<QPoint>{{530, 14}} << 70;
    // The lines between and around the discs keep their bets.
    QTest::newRow("line 14/17") << QList<QPoint>{{331, 116}, {331, 108}, {332, 126}} << 50;
    QTest::newRow("line 11/14") << QList<QPoint>{{375, 116}, {375, 106}} << 47;
    QTest::newRow("line 13/14") << QList<QPoint>{{353, 88}, {357, 90}} << 86;
    QTest::newRow("line 14/15") << QList<QPoint>{{353, 156}, {356, 158}} << 98;
    QTest::newRow("crossing 13/14/16/17") << QList<QPoint>{{335, 88}} << 121;
    QTest::newRow("crossing 14/15/17/18") << QList<QPoint>{{335, 156}} << 132;
    QTest::newRow("top edge over 13-14-15") << QList<QPoint>{{354, 21}, {357, 14}} << 74;
    QTest::newRow("top edge over 13 to 18") << QList<QPoint>{{335, 21}} << 110;
    QTest::newRow("line 1/4") << QList<QPoint>{{499, 48}, {499, 38}} << 37;
    QTest::newRow("line 2/3") << QList<QPoint>{{520, 156}} << 94;
    QTest::newRow("line 33/36") << QList<QPoint>{{86, 184}, {86, 194}} << 69;
    QTest::newRow("crossing 32/33/35/36") << QList<QPoint>{{88, 156}} << 138;
    QTest::newRow("top edge over 34-35-36") << QList<QPoint>{{64, 21}} << 81;
}

// Real clicks through the window, a chip picked up before each.
void TablePlacementTest::clicksBetOnTheFieldDrawnUnderThePointer() {
    QFETCH(QList<QPoint>, points);
    QFETCH(int, field);
    TableFixture f;
    f.show();
    frmRoulette& w = f.window;
    for (const QPoint point : points) {
        f.clickAt(QPoint(592 + 16, 224 + 14)); // the "1" beside the table
        f.clickAt(kLayoutOrigin + point);
        QVERIFY2(w.game().chipInHand() == 0,
                 qPrintable(QStringLiteral("%1,%2 placed nothing").arg(point.x()).arg(point.y())));
        QVERIFY2(w.game().stakes()[static_cast<std::size_t>(field)] == 1,
                 qPrintable(QStringLiteral("%1,%2 bet on %3")
                                .arg(point.x())
                                .arg(point.y())
                                .arg(std::distance(w.game().stakes().begin(),
                                                   std::find(w.game().stakes().begin(),
                                                             w.game().stakes().end(), 1)))));
        w.ClearAllBets();
    }
    QVERIFY(f.messages.empty());
}

void TablePlacementTest::everyPixelOfANumbersDiscBetsOnTheNumber_data() {
    QTest::addColumn<qreal>("dpr");
    for (const qreal dpr : {1.0, 1.25, 1.5, 1.75, 2.0})
        QTest::newRow(qPrintable(QStringLiteral("ratio %1").arg(dpr))) << dpr;
}

// Checked against the picture itself as the screen shows it at the ratio: wherever a screen
// pixel shows a disc's colour or its rim, a click on it is for the disc's number. A click is taken
// at the middle of the screen pixel; at fractional ratios, rounding it to the layout's whole pixels
// once sent clicks and the hover light near the rim to the split beside the disc.
void TablePlacementTest::everyPixelOfANumbersDiscBetsOnTheNumber() {
    QFETCH(qreal, dpr);
    // The gold rim round each disc's colour, which the player sees as the disc's edge.
    constexpr qreal kRim = 16.5;
    const QImage layout = art::tableLayout(dpr).toImage();
    for (int number = 0; number < rules::kNumbers; ++number) {
        const auto n = static_cast<std::int16_t>(number);
        const Look disc = n == 0 ? Look::Green : rules::IsRed(n) ? Look::Red : Look::Black;
        const QRectF around =
            QRectF(table::FieldAreas()[static_cast<std::size_t>(number)]).adjusted(-4, -4, 4, 4);
        const QRect screenPixels(QPoint(int(around.left() * dpr), int(around.top() * dpr)),
                                 QPoint(int(around.right() * dpr), int(around.bottom() * dpr)));
        int pixels = 0;
        for (int y = screenPixels.top(); y <= screenPixels.bottom(); ++y) {
            for (int x = screenPixels.left(); x <= screenPixels.right(); ++x) {
                const QPointF spot = (QPointF(x, y) + QPointF(0.5, 0.5)) / dpr;
                const QPointF fromCentre = spot - around.center();
                const bool onRim = QPointF::dotProduct(fromCentre, fromCentre) <= kRim * kRim;
                if (lookOf(layout.pixelColor(x, y)) != disc && !onRim)
                    continue;
                ++pixels;
                QVERIFY2(table::FieldAt(spot) == number,
                         qPrintable(QStringLiteral("%1 at %2,%3 of the screen, bet on %4")
                                        .arg(number)
                                        .arg(x)
                                        .arg(y)
                                        .arg(table::FieldAt(spot))));
            }
        }
        QVERIFY2(pixels > 300 * dpr * dpr, qPrintable(QString::number(number)));
    }
}

// The second press of a double-click is the double-click itself, not another click: it once
// took a second chip from a chip control, or met an empty hand on the field ("Vorher bitte
// einen Betrag wählen!"), or started a second spin from the small wheel.
void TablePlacementTest::doubleClicksCountAsOneClick() {
    TableFixture f;
    f.show();
    frmRoulette& w = f.window;
    f.doubleClickAt({616 + 16, 184 + 14}); // the "5" beside the table
    QCOMPARE(w.game().chipInHand(), 5);
    f.doubleClickAt(kLayoutOrigin + table::FieldAreas()[17].center());
    f.doubleClickAt(kLayoutOrigin + QPoint(8 + 16, 248 + 14)); // the "1" on the table
    f.doubleClickAt(kLayoutOrigin + table::WideAreas()[4].center());
    f.doubleClickAt({536 + 10 + 16, 6 + 14}); // the "1" in the box by the board
    f.doubleClickAt(kLayoutOrigin + table::FieldAreas()[0].center());
    QCOMPARE(w.game().stakes()[17], 5);
    QCOMPARE(w.game().stakes()[146], 1);
    QCOMPARE(w.game().stakes()[0], 1);
    QCOMPARE(w.game().balance(), 93);
    QVERIFY(f.messages.empty());

    f.wheelNumbers = {36, 36};
    f.doubleClickAt({683 + 48, 35 + 44}); // the small wheel
    QCOMPARE(f.wheelStarts.size(), 1u);
}

void TablePlacementTest::chipCursorFollowsTheChipInHand() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    std::vector<QWidget*> carriers = {
        ui.oneChip,         ui.fiveChip,   ui.tenChip,   ui.layout,       ui.cornerChipBox,
        ui.cursorArea,      ui.stakeLabel, ui.winLabel,  ui.stakeDisplay, ui.winDisplay,
        ui.fiveChipOnTable, ui.cornerChip, ui.boardStrip};
    carriers.insert(carriers.end(), ui.boardBoxes.begin(), ui.boardBoxes.end());

    w.SelectChip(5);
    for (std::size_t i = 0; i < carriers.size(); ++i)
        QVERIFY2(hasChipCursor(carriers[i]), qPrintable(QString::number(i)));
    QVERIFY(hasArrow(ui.balanceDisplay));
    QCOMPARE(ui.fieldAreas[77]->cursor().shape(), Qt::BitmapCursor); // inherited from the table

    w.DropChip();
    for (QWidget* carrier : carriers)
        QVERIFY(!hasChipCursor(carrier));
    QVERIFY(hasArrow(ui.stakeDisplay));
    QVERIFY(hasArrow(ui.boardBoxes[5]));
    QCOMPARE(f.soundRequests("stop", "SOUND7.WAV"), 2);
}

// Which bet goes back and what it refunds is the game's rule (tests/game); the window takes
// that field's chip off and shows the balance and stake the game reports.
void TablePlacementTest::removingTheLastBetTakesItsChipOffTheTable() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    f.place(5, 0);
    f.place(1, 146);
    w.SelectChip(10);

    w.RemoveLastBet();
    QVERIFY(!ui.fieldAreas[146]->hasPicture());
    QVERIFY(ui.fieldAreas[0]->hasPicture());
    QCOMPARE(ui.balanceDisplay->text(), QStringLiteral("95"));
    QCOMPARE(ui.stakeDisplay->text(), QStringLiteral("5"));
    QVERIFY(!hasChipCursor(ui.layout));

    w.RemoveLastBet();
    QVERIFY(!ui.fieldAreas[0]->hasPicture());
    QCOMPARE(ui.balanceDisplay->text(), QStringLiteral("100"));
    QCOMPARE(ui.stakeDisplay->text(), QStringLiteral("0"));

    // Nothing left to take back: the game keeps the chip in hand, and so does the pointer.
    w.SelectChip(10);
    w.RemoveLastBet();
    QCOMPARE(w.game().chipInHand(), 10);
    QVERIFY(hasChipCursor(ui.layout));
}

void TablePlacementTest::clearingAllEmptiesTheTable() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    for (std::int16_t field : {0, 40, 100, 146})
        f.place(5, field);
    f.place(1, 150);
    w.SelectChip(10);

    w.ClearAllBets();
    QCOMPARE(ui.balanceDisplay->text(), QStringLiteral("100"));
    QCOMPARE(ui.stakeDisplay->text(), QStringLiteral("0"));
    QVERIFY(!hasChipCursor(ui.layout));
    for (const platform::Image* area : ui.fieldAreas)
        QVERIFY(!area->hasPicture());
}

void TablePlacementTest::boardShowsNumbersInTheirColours_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QColor>("colour");
    // The layout's green: the light green once read badly on the white boxes.
    QTest::newRow("zero is green") << 0 << " 0" << QColor(18, 140, 64);
    QTest::newRow("14 is red") << 14 << " 14" << QColor(192, 0, 0);
    QTest::newRow("15 is black") << 15 << " 15" << QColor(Qt::black);
    QTest::newRow("7 is red") << 7 << " 7" << QColor(192, 0, 0);
}

void TablePlacementTest::boardShowsNumbersInTheirColours() {
    QFETCH(int, number);
    QFETCH(QString, shown);
    QFETCH(QColor, colour);
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    w.AddToBoard(static_cast<std::int16_t>(number));
    QCOMPARE(ui.boardBoxes[1]->text(), shown);
    QCOMPARE(ui.boardBoxes[1]->palette().color(QPalette::Text), colour);
    QCOMPARE(ui.boardBoxes[0]->text(), QString());
    QCOMPARE(ui.boardBoxes[2]->text(), QString());
}

void TablePlacementTest::boardKeepsTheLastTwentyNumbers() {
    TableFixture f;
    frmRoulette& w = f.window;
    const frmRoulette::Controls& ui = w.controls();
    for (std::int16_t n = 0; n < 21; ++n)
        w.AddToBoard(n);
    QCOMPARE(ui.boardBoxes[1]->text(), QStringLiteral(" 20"));
    QCOMPARE(ui.boardBoxes[2]->text(), QStringLiteral(" 19"));
    QCOMPARE(ui.boardBoxes[20]->text(), QStringLiteral(" 1")); // the first number, 0, is gone
    QCOMPARE(ui.boardBoxes[20]->palette().color(QPalette::Text), QColor(192, 0, 0));
    QCOMPARE(ui.boardBoxes[19]->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(ui.boardBoxes[0]->text(), QString());
}

// The strip behind the board took the window's 12 pt face instead of the board's 9.75 pt.
void TablePlacementTest::boardAndTheStripBehindItUseTheBoardsFace() {
    TableFixture f;
    const frmRoulette::Controls& ui = f.window.controls();
    const int boardPixels = platform::pointsToPixels(9.75);
    QCOMPARE(ui.boardStrip->font().pixelSize(), boardPixels);
    QVERIFY(!ui.boardStrip->font().bold());
    for (const QLineEdit* box : ui.boardBoxes) {
        QCOMPARE(box->font().pixelSize(), boardPixels);
        QVERIFY(box->font().bold());
    }
}

void TablePlacementTest::fieldAreasLieOnWhatTheyMeanInTheLayout_data() {
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 2") << 2.0;
}

// Single numbers sit on their discs (sampled on a ring, since the digits cover the centre);
// splits, streets, lines and corners sit on the layout's lines between the numbers.
void TablePlacementTest::fieldAreasLieOnWhatTheyMeanInTheLayout() {
    QFETCH(qreal, dpr);
    const QImage layout = art::tableLayout(dpr).toImage();
    QCOMPARE(layout.size(), (QSize(585, 360) * dpr));
    const auto look = [&](QPointF p) { return lookOf(layout.pixelColor((p * dpr).toPoint())); };
    const auto discLook = [&](QPointF centre) {
        std::map<Look, int> votes;
        for (int k = 0; k < 8; ++k) {
            const double angle = k * M_PI / 4;
            ++votes[look(centre + QPointF(10 * std::cos(angle), 10 * std::sin(angle)))];
        }
        return std::max_element(votes.begin(), votes.end(),
                                [](auto a, auto b) { return a.second < b.second; })
            ->first;
    };
    const auto lineWithin3 = [&](QPointF centre, QPointF direction) {
        for (int d = -3; d <= 3; ++d) {
            if (look(centre + direction * d) == Look::Line)
                return true;
        }
        return false;
    };
    const QPointF across(1, 0);
    const QPointF down(0, 1);
    for (int field = 0; field < rules::kFieldCount; ++field) {
        const QPointF centre =
            QRectF(table::FieldAreas()[static_cast<std::size_t>(field)]).center();
        const auto n = static_cast<std::int16_t>(field);
        switch (rules::Fields()[static_cast<std::size_t>(field)].kind) {
        case rules::FieldKind::Single: {
            const Look expected = n == 0 ? Look::Green : rules::IsRed(n) ? Look::Red : Look::Black;
            QVERIFY2(discLook(centre) == expected, qPrintable(QString::number(field)));
            break;
        }
        case rules::FieldKind::Split:
            QVERIFY2(lineWithin3(centre, field <= 69 ? across : down),
                     qPrintable(QString::number(field)));
            break;
        case rules::FieldKind::Street:
            QVERIFY2(lineWithin3(centre, down), qPrintable(QString::number(field)));
            break;
        case rules::FieldKind::SixLine:
        case rules::FieldKind::Corner:
            QVERIFY2(lineWithin3(centre, across) && lineWithin3(centre, down),
                     qPrintable(QString::number(field)));
            break;
        default:
            break;
        }
    }
    QCOMPARE(look(QRectF(table::FieldAreas()[145]).center()), Look::Black);
    QCOMPARE(look(QRectF(table::FieldAreas()[146]).center()), Look::Red);
}

QTEST_MAIN(TablePlacementTest)
#include "test_placement.moc"
