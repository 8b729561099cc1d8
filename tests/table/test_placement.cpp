#include "tests/table/tablefixture.h"

#include "assets/art.h"
#include "platform/fonts.h"
#include "table/fieldareas.h"

#include <QImage>
#include <QtTest>

#include <numeric>
#include <random>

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

std::vector<std::int16_t> log(const frmRoulette& window) {
    const auto entries = window.placementLog();
    return {entries.begin(), entries.end()};
}

using Placements = QList<QPair<int, int>>; // chip, field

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
    void chipIsTakenOnlyWhenTheBalanceCoversIt_data();
    void chipIsTakenOnlyWhenTheBalanceCoversIt();
    void placingMovesTheChipAndCapsTheFieldAtTen_data();
    void placingMovesTheChipAndCapsTheFieldAtTen();
    void fullFieldRefusesAndKeepsTheChipInHand();
    void clickWithoutChipWarnsAndOnlyLogsTheField();
    void placementLogSkipsRepeatsAndNeverOverflows();
    void clicksOnTheAreasPlaceOnTheirFields_data();
    void clicksOnTheAreasPlaceOnTheirFields();
    void clicksBetOnTheFieldDrawnUnderThePointer_data();
    void clicksBetOnTheFieldDrawnUnderThePointer();
    void everyPixelOfANumbersDiscBetsOnTheNumber();
    void doubleClicksCountAsOneClick();
    void chipCursorFollowsTheChipInHand();
    void removingLastBetsWalksBackThroughTheLog_data();
    void removingLastBetsWalksBackThroughTheLog();
    void clearingAllGivesEverythingBack();
    void balancePlusStakeNeverChangesThroughPlacingAndClearing();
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
    QCOMPARE(w.windowTitle(), QStringLiteral(" Roulette - Version 1.1"));
    QCOMPARE(w.size(), QSize(799, 531));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.Text1->text(), QStringLiteral("100"));
    QCOMPARE(w.Text2->text(), QStringLiteral("0"));
    QCOMPARE(w.Text3->text(), QStringLiteral("0"));
    QCOMPARE(w.Zahlen[0]->text(), QStringLiteral("gespielte Zahlen werden hier angezeigt"));
    QCOMPARE(w.focusWidget(), w.Command3);
    // The pictures of the placed chips come from the chip controls, not from a design copy.
    QCOMPARE(w.H_N[4]->picture().cacheKey(), w.Image2->picture().cacheKey());
    QCOMPARE(w.H_N[9]->picture().cacheKey(), w.Image3->picture().cacheKey());
    QCOMPARE(f.env.random.seedCount, 1);
}

void TablePlacementTest::chipIsTakenOnlyWhenTheBalanceCoversIt_data() {
    QTest::addColumn<int>("balance");
    QTest::addColumn<int>("inHand");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("expectedInHand");
    QTest::addColumn<bool>("refused");
    QTest::newRow("balance 4 refuses the 5") << 4 << 0 << 5 << 0 << true;
    QTest::newRow("balance 4 takes the 1") << 4 << 0 << 1 << 1 << false;
    QTest::newRow("balance 0 takes nothing") << 0 << 0 << 1 << 0 << true;
    QTest::newRow("balance 10 takes the 10") << 10 << 0 << 10 << 10 << false;
    QTest::newRow("a refusal keeps the chip in hand") << 9 << 5 << 10 << 5 << true;
    QTest::newRow("a new chip replaces the old") << 100 << 1 << 10 << 10 << false;
}

void TablePlacementTest::chipIsTakenOnlyWhenTheBalanceCoversIt() {
    QFETCH(int, balance);
    QFETCH(int, inHand);
    QFETCH(int, chosen);
    QFETCH(int, expectedInHand);
    QFETCH(bool, refused);
    TableFixture f;
    f.window.Money = balance;
    if (inHand != 0)
        f.window.SelectChip(static_cast<std::int16_t>(inHand));
    f.window.SelectChip(static_cast<std::int16_t>(chosen));
    QCOMPARE(f.window.chipInHand(), expectedInHand);
    QCOMPARE(f.window.Money, balance);
    QCOMPARE(f.messages, refused ? std::vector<Message>{kNotCovered} : std::vector<Message>{});
}

void TablePlacementTest::placingMovesTheChipAndCapsTheFieldAtTen_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("after");
    QTest::newRow("5 on an empty field") << 0 << 5 << 5;
    QTest::newRow("1 on a field of 4") << 4 << 1 << 5;
    QTest::newRow("10 on a field of 7 is capped") << 7 << 10 << 10;
    QTest::newRow("5 on a field of 9 is capped") << 9 << 5 << 10;
}

void TablePlacementTest::placingMovesTheChipAndCapsTheFieldAtTen() {
    QFETCH(int, before);
    QFETCH(int, chip);
    QFETCH(int, after);
    constexpr std::int16_t kField = 23;
    TableFixture f;
    frmRoulette& w = f.window;
    for (int i = 0; i < before; ++i)
        f.place(1, kField);
    const int balance = w.Money;
    f.place(static_cast<std::int16_t>(chip), kField);

    QCOMPARE(w.stakes()[kField], after);
    QCOMPARE(w.Money, balance - (after - before));
    QCOMPARE(w.Text1->text(), QString::number(w.Money));
    QCOMPARE(w.Text2->text(), QString::number(after));
    QCOMPARE(w.Pic[kField]->picture().cacheKey(), w.H_N[after - 1]->picture().cacheKey());
    QCOMPARE(w.chipInHand(), 0);
    QVERIFY(!hasChipCursor(w.Picture1));
    QVERIFY(f.messages.empty());
    QCOMPARE(f.soundRequests("play", "SOUND7.WAV"), 2 * (before + 1));
}

void TablePlacementTest::fullFieldRefusesAndKeepsTheChipInHand() {
    TableFixture f;
    frmRoulette& w = f.window;
    f.place(10, 7);
    w.SelectChip(5);
    w.PlaceChip(7);
    QCOMPARE(f.messages, std::vector<Message>{kFieldFull});
    QCOMPARE(w.chipInHand(), 5);
    QCOMPARE(w.Money, 90);
    QCOMPARE(log(w), std::vector<std::int16_t>{7});
    w.PlaceChip(8);
    QCOMPARE(w.stakes()[8], 5);
    QCOMPARE(w.Money, 85);
    QCOMPARE(w.Text2->text(), QStringLiteral("15"));
}

void TablePlacementTest::clickWithoutChipWarnsAndOnlyLogsTheField() {
    TableFixture f;
    frmRoulette& w = f.window;
    f.place(5, 12);
    w.PlaceChip(12);
    w.PlaceChip(30);
    QCOMPARE(f.messages, (std::vector<Message>{kNoChip, kNoChip}));
    QCOMPARE(log(w), (std::vector<std::int16_t>{12, 30}));
    QCOMPARE(w.Money, 95);
    QCOMPARE(w.Text2->text(), QStringLiteral("5"));
    QCOMPARE(w.stakes()[30], 0);
    QVERIFY(!w.Pic[30]->hasPicture());
}

void TablePlacementTest::placementLogSkipsRepeatsAndNeverOverflows() {
    TableFixture f;
    frmRoulette& w = f.window;
    for (std::int16_t field : {4, 4, 9, 4})
        f.place(1, field);
    QCOMPARE(log(w), (std::vector<std::int16_t>{4, 9, 4}));

    // Clicks without a chip log fields for nothing, so the log can be filled past its room;
    // the oldest entries make way.
    for (int i = 0; i < 200; ++i)
        w.PlaceChip(static_cast<std::int16_t>(i % 2 == 0 ? 10 : 11));
    const std::vector<std::int16_t> entries = log(w);
    QCOMPARE(entries.size(), std::size_t(rules::kFieldCount));
    QCOMPARE(std::count(entries.begin(), entries.end(), 4), 0);
    QCOMPARE(entries.front(), 11);
    QCOMPARE(entries.back(), 11);
    QCOMPARE(w.Money, 96);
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
    f.clickAt(kLayoutOrigin + QPoint(8 + 16, 288 + 14)); // the "5" on the table
    QCOMPARE(w.chipInHand(), 5);
    const QRect area = wide ? table::WideAreas()[static_cast<std::size_t>(index)]
                            : table::FieldAreas()[static_cast<std::size_t>(index)];
    f.clickAt(kLayoutOrigin + area.topLeft() + QPoint(2, 2));
    QCOMPARE(w.stakes()[static_cast<std::size_t>(field)], 5);
    QCOMPARE(total(w.stakes()), 5);
    QVERIFY(w.Pic[static_cast<std::size_t>(field)]->hasPicture());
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
        QVERIFY2(w.chipInHand() == 0,
                 qPrintable(QStringLiteral("%1,%2 placed nothing").arg(point.x()).arg(point.y())));
        QVERIFY2(w.stakes()[static_cast<std::size_t>(field)] == 1,
                 qPrintable(
                     QStringLiteral("%1,%2 bet on %3")
                         .arg(point.x())
                         .arg(point.y())
                         .arg(std::distance(w.stakes().begin(),
                                            std::find(w.stakes().begin(), w.stakes().end(), 1)))));
        w.ClearAllBets();
    }
    QVERIFY(f.messages.empty());
}

// Checked against the picture itself: wherever it shows a disc's colour, the click is for the
// disc's number.
void TablePlacementTest::everyPixelOfANumbersDiscBetsOnTheNumber() {
    const QImage layout = art::tableLayout(1.0).toImage();
    for (int number = 0; number < rules::kNumbers; ++number) {
        const auto n = static_cast<std::int16_t>(number);
        const Look disc = n == 0 ? Look::Green : rules::IsRed(n) ? Look::Red : Look::Black;
        const QRect around =
            table::FieldAreas()[static_cast<std::size_t>(number)].adjusted(-4, -4, 4, 4);
        int pixels = 0;
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                if (lookOf(layout.pixelColor(x, y)) != disc)
                    continue;
                ++pixels;
                QVERIFY2(table::FieldAt({x, y}) == number,
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(number).arg(x).arg(y)));
            }
        }
        QVERIFY2(pixels > 300, qPrintable(QString::number(number)));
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
    QCOMPARE(w.chipInHand(), 5);
    f.doubleClickAt(kLayoutOrigin + table::FieldAreas()[17].center());
    f.doubleClickAt(kLayoutOrigin + QPoint(8 + 16, 248 + 14)); // the "1" on the table
    f.doubleClickAt(kLayoutOrigin + table::WideAreas()[4].center());
    f.doubleClickAt({536 + 10 + 16, 6 + 14}); // the "1" in the box by the board
    f.doubleClickAt(kLayoutOrigin + table::FieldAreas()[0].center());
    QCOMPARE(w.stakes()[17], 5);
    QCOMPARE(w.stakes()[146], 1);
    QCOMPARE(w.stakes()[0], 1);
    QCOMPARE(w.Money, 93);
    QVERIFY(f.messages.empty());

    f.wheelNumbers = {36, 36};
    f.doubleClickAt({683 + 48, 35 + 44}); // the small wheel
    QCOMPARE(f.wheelStarts.size(), 1u);
}

void TablePlacementTest::chipCursorFollowsTheChipInHand() {
    TableFixture f;
    frmRoulette& w = f.window;
    std::vector<QWidget*> carriers = {w.Image1,   w.Image2,  w.Image3, w.Picture1, w.Picture2,
                                      w.ImgBlank, w.Label2,  w.Label3, w.Text2,    w.Text3,
                                      w.Image14,  w.Image16, w.Zahlen1};
    carriers.insert(carriers.end(), w.Zahlen.begin(), w.Zahlen.end());

    w.SelectChip(5);
    for (std::size_t i = 0; i < carriers.size(); ++i)
        QVERIFY2(hasChipCursor(carriers[i]), qPrintable(QString::number(i)));
    QVERIFY(hasArrow(w.Text1));
    QCOMPARE(w.Pic[77]->cursor().shape(), Qt::BitmapCursor); // inherited from the table

    w.DropChip();
    for (QWidget* carrier : carriers)
        QVERIFY(!hasChipCursor(carrier));
    QVERIFY(hasArrow(w.Text2));
    QVERIFY(hasArrow(w.Zahlen[5]));
    QCOMPARE(f.soundRequests("stop", "SOUND7.WAV"), 2);
}

void TablePlacementTest::removingLastBetsWalksBackThroughTheLog_data() {
    QTest::addColumn<Placements>("placements");
    QTest::addColumn<QList<int>>("balances"); // after each removal
    QTest::newRow("two fields, then nothing")
        << Placements{{5, 0}, {1, 146}} << QList<int>{95, 100, 100};
    QTest::newRow("a field placed again further back refunds once")
        << Placements{{1, 3}, {1, 9}, {1, 3}} << QList<int>{99, 100, 100};
}

void TablePlacementTest::removingLastBetsWalksBackThroughTheLog() {
    QFETCH(Placements, placements);
    QFETCH(QList<int>, balances);
    TableFixture f;
    frmRoulette& w = f.window;
    for (const auto& [chip, field] : placements)
        f.place(static_cast<std::int16_t>(chip), static_cast<std::int16_t>(field));
    for (int balance : balances) {
        w.RemoveLastBet();
        QCOMPARE(w.Money, balance);
        QCOMPARE(w.Text1->text(), QString::number(balance));
        QCOMPARE(w.Text2->text(), QString::number(100 - balance));
        QCOMPARE(total(w.stakes()), 100 - balance);
    }
    for (const auto& placement : placements)
        QVERIFY(!w.Pic[static_cast<std::size_t>(placement.second)]->hasPicture());
}

void TablePlacementTest::clearingAllGivesEverythingBack() {
    TableFixture f;
    frmRoulette& w = f.window;
    for (std::int16_t field : {0, 40, 100, 146})
        f.place(5, field);
    for (std::int16_t field : {1, 2, 3})
        f.place(5, field);
    f.place(1, 150);
    f.place(1, 150);
    QCOMPARE(w.Money, 63);
    w.SelectChip(10);

    w.ClearAllBets();
    QCOMPARE(w.Money, 100);
    QCOMPARE(w.Text1->text(), QStringLiteral("100"));
    QCOMPARE(w.Text2->text(), QStringLiteral("0"));
    QCOMPARE(total(w.stakes()), 0);
    QVERIFY(w.placementLog().empty());
    QCOMPARE(w.chipInHand(), 0);
    for (const platform::Image* area : w.Pic)
        QVERIFY(!area->hasPicture());

    w.SelectChip(10);
    w.RemoveLastBet();
    QCOMPARE(w.Money, 100);
    QCOMPARE(w.chipInHand(), 10); // an empty log leaves even the chip in hand alone
}

// Random play: whatever the player does, no chip is made or lost and no field exceeds ten.
void TablePlacementTest::balancePlusStakeNeverChangesThroughPlacingAndClearing() {
    TableFixture f;
    frmRoulette& w = f.window;
    std::mt19937 engine(20240611);
    std::uniform_int_distribution<int> action(0, 99);
    std::uniform_int_distribution<int> field(0, rules::kFieldCount - 1);
    const std::array<std::int16_t, 3> chips = {1, 5, 10};
    for (int step = 0; step < 3000; ++step) {
        const int a = action(engine);
        if (a < 80)
            w.SelectChip(chips[static_cast<std::size_t>(a % 3)]);
        if (a < 90)
            w.PlaceChip(static_cast<std::int16_t>(field(engine) % (a < 40 ? 6 : 151)));
        else if (a < 99)
            w.RemoveLastBet();
        else
            w.ClearAllBets();
        const int staked = total(w.stakes());
        QCOMPARE(w.Money + staked, 100);
        QCOMPARE(w.Text2->text(), QString::number(staked));
        QCOMPARE(w.Text1->text(), QString::number(w.Money));
        QVERIFY(w.Money >= 0);
        QVERIFY(std::all_of(w.stakes().begin(), w.stakes().end(),
                            [](std::int16_t s) { return s >= 0 && s <= rules::kMaxStake; }));
    }
}

void TablePlacementTest::boardShowsNumbersInTheirColours_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("zero is green") << " 0"
                                   << " 0" << QColor(0, 255, 0);
    QTest::newRow("14 is red") << " 14"
                               << " 14" << QColor(192, 0, 0);
    QTest::newRow("15 is black") << " 15"
                                 << " 15" << QColor(Qt::black);
    QTest::newRow("one character gets a blank") << "7"
                                                << " 7" << QColor(192, 0, 0);
    QTest::newRow("two digits stay") << "17"
                                     << "17" << QColor(Qt::black);
}

void TablePlacementTest::boardShowsNumbersInTheirColours() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QColor, colour);
    TableFixture f;
    frmRoulette& w = f.window;
    w.AddToBoard(text);
    QCOMPARE(text, shown);
    QCOMPARE(w.Zahlen[1]->text(), shown);
    QCOMPARE(w.Zahlen[1]->palette().color(QPalette::Text), colour);
    QCOMPARE(w.Zahlen[0]->text(), QString());
    QCOMPARE(w.Zahlen[2]->text(), QString());
}

void TablePlacementTest::boardKeepsTheLastTwentyNumbers() {
    TableFixture f;
    frmRoulette& w = f.window;
    for (int n = 0; n < 21; ++n) {
        QString text = QStringLiteral(" ") + QString::number(n);
        w.AddToBoard(text);
    }
    QCOMPARE(w.Zahlen[1]->text(), QStringLiteral(" 20"));
    QCOMPARE(w.Zahlen[2]->text(), QStringLiteral(" 19"));
    QCOMPARE(w.Zahlen[20]->text(), QStringLiteral(" 1")); // the first number, 0, is gone
    QCOMPARE(w.Zahlen[20]->palette().color(QPalette::Text), QColor(192, 0, 0));
    QCOMPARE(w.Zahlen[19]->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(w.Zahlen[0]->text(), QString());
}

// The strip behind the board took the window's 12 pt face instead of the board's 9.75 pt.
void TablePlacementTest::boardAndTheStripBehindItUseTheBoardsFace() {
    TableFixture f;
    frmRoulette& w = f.window;
    const int boardPixels = platform::pointsToPixels(9.75);
    QCOMPARE(w.Zahlen1->font().pixelSize(), boardPixels);
    QVERIFY(!w.Zahlen1->font().bold());
    for (const QLineEdit* box : w.Zahlen) {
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
