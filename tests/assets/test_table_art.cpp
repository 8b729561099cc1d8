/*
 * Checks the pictures the art code paints for the table: their sizes at device pixel ratios 1 and
 * 2, that repeated calls return the same cached pixmap, and that the layout shows the expected
 * colours under the click areas of the fields. The click areas are rebuilt from logical
 * coordinates held in this file (numberArea, lineArea); devicePoint scales them to device pixels,
 * so each layout check runs at both ratios from the same numbers. shadeOf sorts a pixel into a few
 * colour classes, and discShadeAround and meanColour sum many pixels so that labels and
 * anti-aliased edges do not decide a test. Further tests compare chips, the small wheel and the
 * start background by transparency, mean colour and luminance.
 */
#include "assets/art.h"
#include "rules/rules.h"

#include <QGuiApplication>
#include <QImage>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace {

// The click areas of the fields on the layout picture, as the table window places them. Kept
// here rather than taken from the drawing code so that a grid drawn in the wrong place cannot
// agree with itself.
constexpr std::array<std::array<int, 12>, 3> kNumberLeft = {{
    {504, 462, 421, 379, 338, 296, 255, 214, 172, 131, 89, 48},
    {503, 461, 420, 379, 337, 296, 255, 213, 172, 131, 89, 48},
    {504, 462, 421, 379, 338, 296, 255, 214, 172, 131, 89, 48},
}};
// Tops of the three rows; numberArea puts number n in row (n - 1) % 3, so row 0 holds 1, 4, 7 and
// so on.
constexpr std::array<int, 3> kNumberTop = {32, 100, 168};
// One left edge for each of the eleven gaps between the twelve columns.
constexpr std::array<int, 11> kBetweenLeft = {484, 443, 402, 360, 319, 278, 237, 196, 154, 113, 72};
constexpr std::array<int, 12> kAcrossLowerLeft = {503, 461, 420, 379, 337, 296,
                                                  255, 213, 172, 131, 89,  48};
constexpr std::array<int, 12> kStreetLeft = {503, 461, 421, 379, 338, 296,
                                             255, 214, 172, 131, 89,  48};

// Zero has its own taller area. Number 14 takes row 13 % 3 = 1 and column 13 / 3 = 4, which gives
// left 337, top 100.
QRectF numberArea(int number) {
    if (number == 0) {
        return QRectF(544, 100, 33, 41);
    }
    const int row = (number - 1) % 3;
    return QRectF(kNumberLeft[row][(number - 1) / 3], kNumberTop[row], 33, 33);
}

// Areas of the fields that lie on the lines: splits, streets, six-lines and corners.
QRectF lineArea(int field) {
    // Fields 37 to 69 are the 33 splits inside a row: field 40 gives i = 3, so gap 1 (left 443) in
    // row 0 (top 32).
    if (field <= 69) {
        const int i = field - 37;
        return QRectF(kBetweenLeft[i / 3], kNumberTop[i % 3], 33, 33);
    }
    // Fields 70 to 81 are one street per column, in the strip at the top.
    if (field <= 81) {
        return QRectF(kStreetLeft[field - 70], 8, 33, 27);
    }
    // Fields 82 to 93 lie on the line between the first two rows.
    if (field <= 93) {
        return QRectF(kAcrossLowerLeft[field - 82], 75, 33, 27);
    }
    // Fields 94 to 105 lie below the third row and use that row's left edges.
    if (field <= 105) {
        return QRectF(kNumberLeft[2][field - 94], 141, 33, 27);
    }
    // Fields 106 to 116 are the six-lines, one per gap, at the top.
    if (field <= 116) {
        return QRectF(kBetweenLeft[field - 106], 8, 31, 27);
    }
    // Fields 117 to 127 are the corners on the upper row line.
    if (field <= 127) {
        return QRectF(kBetweenLeft[field - 117], 75, 31, 27);
    }
    // All fields from 128 on take a gap's left edge at top 144; the tests pass fields up to 138
    // here.
    return QRectF(kBetweenLeft[field - 128], 144, 31, 27);
}

// Other is every pixel that fits none of the classes; callers skip it or treat it as a failure.
enum class Shade { Red, Black, Green, Line, Felt, Other };

// What a pixel of the layout shows. The line colour is a warm cream; the felt is blue.
Shade shadeOf(QRgb pixel) {
    const int r = qRed(pixel);
    const int g = qGreen(pixel);
    const int b = qBlue(pixel);
    // Checked first, so a bright cream pixel is never counted as red.
    if (r > 190 && g > 170 && b > 110 && r >= b) {
        return Shade::Line;
    }
    if (r > 120 && r > 2 * g && r > 2 * b) {
        return Shade::Red;
    }
    if (g > 90 && g > r + 40 && g > b + 25) {
        return Shade::Green;
    }
    // A dark pixel whose blue is 25 or more above its red is not black, so dark felt is not taken
    // for a black disc.
    if (std::max({r, g, b}) < 70 && b - r < 25) {
        return Shade::Black;
    }
    if (b > r + 40 && b > g) {
        return Shade::Felt;
    }
    return Shade::Other;
}

QImage imageOf(const QPixmap& pixmap) {
    // ARGB32 is not premultiplied, so pixel() gives each pixel's own colour even where it is
    // partly transparent.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

QPoint devicePoint(QPointF logical, qreal dpr) {
    // Floors the scaled point: (253.5, 323) at ratio 2 becomes (507, 646).
    return QPoint(qFloor(logical.x() * dpr), qFloor(logical.y() * dpr));
}

// The number drawn on a disc covers part of its centre, so the disc is judged by the shade that
// most pixels round the centre show.
Shade discShadeAround(const QImage& image, QPointF centre, qreal dpr) {
    std::map<Shade, int> counts;
    const QPoint middle = devicePoint(centre, dpr);
    // Five logical pixels each way: an 11 × 11 square at ratio 1 and a 21 × 21 square at ratio 2.
    const int reach = qRound(5 * dpr);
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const Shade shade = shadeOf(image.pixel(middle + QPoint(dx, dy)));
            // Line and Other pixels are not counted, so the cream numeral drawn on the disc does
            // not vote.
            if (shade != Shade::Line && shade != Shade::Other) {
                ++counts[shade];
            }
        }
    }
    Shade most = Shade::Other;
    int mostCount = 0;
    // The map goes in enum order and only a larger count replaces the winner, so a tie goes to the
    // shade declared first; with nothing counted the result is Other.
    for (const auto& [shade, count] : counts) {
        if (count > mostCount) {
            most = shade;
            mostCount = count;
        }
    }
    return most;
}

// Mean colour of the opaque pixels.
QColor meanColour(const QImage& image) {
    qint64 r = 0;
    qint64 g = 0;
    qint64 b = 0;
    qint64 n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Only fully opaque pixels count, so transparent corners and soft edges do not pull
            // the mean; with none at all a default QColor is returned.
            if (qAlpha(pixel) == 255) {
                r += qRed(pixel);
                g += qGreen(pixel);
                b += qBlue(pixel);
                ++n;
            }
        }
    }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

double luminance(const QColor& colour) {
    // The usual luma weights, from 0 for black to 255 for white.
    return 0.299 * colour.red() + 0.587 * colour.green() + 0.114 * colour.blue();
}

int colourDistance(const QColor& a, const QColor& b) {
    // The sum of the three channel differences, from 0 to 765; the chip tests ask for more than
    // 150 or 90.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

const std::array<qreal, 2> kRatios = {1.0, 2.0};

} // namespace

using Painter = std::function<QPixmap(qreal)>;
// Registered so that painters and shades can be passed as QTest data columns.
Q_DECLARE_METATYPE(Painter)
Q_DECLARE_METATYPE(Shade)

class TestTableArt : public QObject {
    Q_OBJECT
private slots:
    void everyPictureHasItsLogicalSizeAtTheAskedRatio_data();
    void everyPictureHasItsLogicalSizeAtTheAskedRatio();
    void ratioZeroMeansTheApplicationsRatio();
    void picturesAreRenderedOncePerRatio();

    void eachNumberAreaSitsOnADiscOfItsColour_data();
    void eachNumberAreaSitsOnADiscOfItsColour();
    void redAndBlackChancesAreRoundDiscs_data();
    void redAndBlackChancesAreRoundDiscs();
    void fieldsBetweenNumbersLieOnTheLayoutLines_data();
    void fieldsBetweenNumbersLieOnTheLayoutLines();
    void chipTrayStripShowsNoLayoutLines();

    void chipsHaveTransparentCornersAndAnOpaqueFace();
    void chipsOfOneFiveAndTenHaveDistinctColours();
    void everyChipValueHasItsOwnPicture();
    void highlightedChipIsLightAndClearlyDifferent();

    void smallWheelIsRoundWithTransparentCorners();
    void startBackgroundIsDarkerThanTheTableAndDarkBehindTheSoundCaption();
};

// Each row pairs a painter with the size in logical pixels it must give at any ratio.
void TestTableArt::everyPictureHasItsLogicalSizeAtTheAskedRatio_data() {
    QTest::addColumn<Painter>("painter");
    QTest::addColumn<QSize>("logical");
    QTest::newRow("felt") << Painter([](qreal r) { return art::felt(r); }) << QSize(760, 481);
    QTest::newRow("layout") << Painter([](qreal r) { return art::tableLayout(r); })
                            << QSize(585, 360);
    QTest::newRow("chip 7") << Painter([](qreal r) { return art::chip(7, r); }) << QSize(32, 28);
    QTest::newRow("highlighted chip 10")
        << Painter([](qreal r) { return art::highlightedChip(10, r); }) << QSize(32, 28);
    QTest::newRow("small wheel") << Painter([](qreal r) { return art::smallWheel(r); })
                                 << QSize(96, 89);
    QTest::newRow("start background")
        << Painter([](qreal r) { return art::startBackground(r); }) << QSize(548, 357);
}

void TestTableArt::everyPictureHasItsLogicalSizeAtTheAskedRatio() {
    QFETCH(Painter, painter);
    QFETCH(QSize, logical);
    for (qreal ratio : kRatios) {
        const QPixmap picture = painter(ratio);
        QCOMPARE(picture.devicePixelRatio(), ratio);
        // The felt at ratio 2 must be 1520 × 962 device pixels.
        QCOMPARE(picture.size(), logical * ratio);
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(logical));
    }
}

void TestTableArt::ratioZeroMeansTheApplicationsRatio() {
    // A ratio of 0 must give the application's ratio and the very pixmap cached for it, so the
    // cache keys match.
    QCOMPARE(art::chip(5, 0).devicePixelRatio(), qGuiApp->devicePixelRatio());
    QCOMPARE(art::chip(5, 0).cacheKey(), art::chip(5, qGuiApp->devicePixelRatio()).cacheKey());
}

void TestTableArt::picturesAreRenderedOncePerRatio() {
    // Equal cache keys mean the same pixmap is returned and not painted again; a different ratio,
    // chip value or highlight must each give another pixmap.
    QCOMPARE(art::tableLayout(2).cacheKey(), art::tableLayout(2).cacheKey());
    QVERIFY(art::tableLayout(1).cacheKey() != art::tableLayout(2).cacheKey());
    QVERIFY(art::chip(1, 1).cacheKey() != art::chip(5, 1).cacheKey());
    QVERIFY(art::chip(5, 1).cacheKey() != art::highlightedChip(5, 1).cacheKey());
}

void TestTableArt::eachNumberAreaSitsOnADiscOfItsColour_data() {
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<Shade>("expected");
    for (int n = 0; n <= 36; ++n) {
        // Zero is green, rules::IsRed decides the other numbers, and every remaining number is
        // black.
        const Shade shade = n == 0                                       ? Shade::Green
                            : rules::IsRed(static_cast<std::int16_t>(n)) ? Shade::Red
                                                                         : Shade::Black;
        QTest::addRow("number %d", n) << numberArea(n) << shade;
    }
    // The even chances red and black show a coloured mark under their chips too.
    QTest::newRow("red") << QRectF(240, 304, 33, 33) << Shade::Red;
    QTest::newRow("black") << QRectF(320, 304, 33, 33) << Shade::Black;
}

void TestTableArt::eachNumberAreaSitsOnADiscOfItsColour() {
    QFETCH(QRectF, area);
    QFETCH(Shade, expected);
    for (qreal ratio : kRatios) {
        const QImage layout = imageOf(art::tableLayout(ratio));
        // Only the middle of the area is judged, at each ratio.
        QCOMPARE(discShadeAround(layout, area.center(), ratio), expected);
    }
}

void TestTableArt::redAndBlackChancesAreRoundDiscs_data() {
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<Shade>("expected");
    // The middle of each field between the dozens' line and the bottom edge.
    QTest::newRow("red") << QPointF(253, 323) << Shade::Red;
    QTest::newRow("black") << QPointF(335, 323) << Shade::Black;
}

// The mark is measured from its middle to the cloth round it in sixteen directions: a disc
// reaches equally far in all of them, a rhombus or an ellipse does not.
void TestTableArt::redAndBlackChancesAreRoundDiscs() {
    QFETCH(QPointF, centre);
    QFETCH(Shade, expected);
    for (qreal ratio : kRatios) {
        const QImage layout = imageOf(art::tableLayout(ratio));
        QCOMPARE(discShadeAround(layout, centre, ratio), expected);
        // Starts above the 40-pixel limit of the walk, so the first direction always lowers it.
        qreal nearest = 1000;
        qreal farthest = 0;
        for (int step = 0; step < 16; ++step) {
            // Sixteen steps of π / 8, which is 22.5°.
            const qreal angle = step * std::numbers::pi / 8;
            const QPointF direction(std::cos(angle), std::sin(angle));
            qreal reach = 0;
            // Walks outward in quarter logical pixels until felt shows, stopping at 40 when none
            // does.
            while (reach < 40 && shadeOf(layout.pixel(devicePoint(centre + reach * direction,
                                                                  ratio))) != Shade::Felt)
                reach += 0.25;
            nearest = std::min(nearest, reach);
            farthest = std::max(farthest, reach);
        }
        // The disc must reach at least 16 logical pixels in every direction, and its longest and
        // shortest reach may differ by at most 2.5.
        QVERIFY2(nearest >= 16 && farthest - nearest <= 2.5,
                 qPrintable(QStringLiteral("ratio %1: the cloth begins %2 to %3 px from the middle")
                                .arg(ratio)
                                .arg(nearest)
                                .arg(farthest)));
    }
}

// The ranges match the branches of lineArea.
void TestTableArt::fieldsBetweenNumbersLieOnTheLayoutLines_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("splits along the rows") << 37 << 69;
    QTest::newRow("streets") << 70 << 81;
    QTest::newRow("splits across the upper row line") << 82 << 93;
    QTest::newRow("splits across the lower row line") << 94 << 105;
    QTest::newRow("six-lines") << 106 << 116;
    QTest::newRow("corners on the upper row line") << 117 << 127;
    QTest::newRow("corners on the lower row line") << 128 << 138;
}

void TestTableArt::fieldsBetweenNumbersLieOnTheLayoutLines() {
    QFETCH(int, first);
    QFETCH(int, last);
    for (qreal ratio : kRatios) {
        const QImage layout = imageOf(art::tableLayout(ratio));
        for (int field = first; field <= last; ++field) {
            // Only the centre of each area is tested, and it must show the cream line colour.
            const QPoint at = devicePoint(lineArea(field).center(), ratio);
            const QRgb pixel = layout.pixel(at);
            QVERIFY2(shadeOf(pixel) == Shade::Line,
                     qPrintable(QStringLiteral("field %1 at ratio %2: colour %3")
                                    .arg(field)
                                    .arg(ratio)
                                    .arg(QColor(pixel).name())));
        }
    }
}

// The three chips to pick up lie on this strip; layout lines under them would show through
// their transparent corners.
void TestTableArt::chipTrayStripShowsNoLayoutLines() {
    // Checked at ratio 1 only, over x from 4 to 43 and y from 240 to 359.
    const QImage layout = imageOf(art::tableLayout(1));
    for (int y = 240; y < 360; ++y) {
        for (int x = 4; x < 44; ++x) {
            QVERIFY2(shadeOf(layout.pixel(x, y)) != Shade::Line,
                     qPrintable(QStringLiteral("line colour at %1, %2").arg(x).arg(y)));
        }
    }
}

void TestTableArt::chipsHaveTransparentCornersAndAnOpaqueFace() {
    for (qreal ratio : kRatios) {
        // Every value from 1 to 10, plain and highlighted, at both ratios.
        for (int value = 1; value <= 10; ++value) {
            for (const QPixmap& picture :
                 {art::chip(value, ratio), art::highlightedChip(value, ratio)}) {
                const QImage image = imageOf(picture);
                const int right = image.width() - 1;
                const int bottom = image.height() - 1;
                for (const QPoint corner :
                     {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
                    QCOMPARE(qAlpha(image.pixel(corner)), 0);
                }
                // Besides the middle, points two logical pixels in from the top and the left edge
                // must be opaque, so the face fills the picture up to its border.
                QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
                QCOMPARE(qAlpha(image.pixel(image.width() / 2, qRound(2 * ratio))), 255);
                QCOMPARE(qAlpha(image.pixel(qRound(2 * ratio), image.height() / 2)), 255);
            }
        }
    }
}

void TestTableArt::chipsOfOneFiveAndTenHaveDistinctColours() {
    // Judged by mean colour, so the label on a chip hardly moves the result.
    const QColor one = meanColour(imageOf(art::chip(1, 1)));
    const QColor five = meanColour(imageOf(art::chip(5, 1)));
    const QColor ten = meanColour(imageOf(art::chip(10, 1)));
    QVERIFY2(colourDistance(one, five) > 150, qPrintable(one.name() + " " + five.name()));
    QVERIFY2(colourDistance(one, ten) > 150, qPrintable(one.name() + " " + ten.name()));
    QVERIFY2(colourDistance(five, ten) > 150, qPrintable(five.name() + " " + ten.name()));
}

// Chips of one colour band differ only by their label; equal pictures mean a missing label.
void TestTableArt::everyChipValueHasItsOwnPicture() {
    // Each of the 45 pairs of values is compared, plain and highlighted, at ratio 2.
    for (int a = 1; a <= 10; ++a) {
        for (int b = a + 1; b <= 10; ++b) {
            QVERIFY2(imageOf(art::chip(a, 2)) != imageOf(art::chip(b, 2)),
                     qPrintable(QStringLiteral("%1 and %2").arg(a).arg(b)));
            QVERIFY2(imageOf(art::highlightedChip(a, 2)) != imageOf(art::highlightedChip(b, 2)),
                     qPrintable(QStringLiteral("highlighted %1 and %2").arg(a).arg(b)));
        }
    }
}

// The winning fields blink between the two pictures, so they must differ at a glance.
void TestTableArt::highlightedChipIsLightAndClearlyDifferent() {
    for (int value = 1; value <= 10; ++value) {
        const QColor normal = meanColour(imageOf(art::chip(value, 1)));
        const QColor light = meanColour(imageOf(art::highlightedChip(value, 1)));
        // Besides being far from the plain chip, the highlighted one must be light, with a mean
        // luma above 170.
        QVERIFY2(
            colourDistance(normal, light) > 90,
            qPrintable(
                QStringLiteral("%1: %2 against %3").arg(value).arg(normal.name(), light.name())));
        QVERIFY2(luminance(light) > 170,
                 qPrintable(QStringLiteral("%1: %2 is not light").arg(value).arg(light.name())));
    }
}

// The same test as for the chips: transparent corners, and an opaque middle and points near the
// top and left edges.
void TestTableArt::smallWheelIsRoundWithTransparentCorners() {
    for (qreal ratio : kRatios) {
        const QImage wheel = imageOf(art::smallWheel(ratio));
        const int right = wheel.width() - 1;
        const int bottom = wheel.height() - 1;
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
            QCOMPARE(qAlpha(wheel.pixel(corner)), 0);
        }
        for (const QPoint inside : {QPoint(wheel.width() / 2, wheel.height() / 2),
                                    QPoint(wheel.width() / 2, qRound(2 * ratio)),
                                    QPoint(qRound(2 * ratio), wheel.height() / 2)}) {
            QCOMPARE(qAlpha(wheel.pixel(inside)), 255);
        }
    }
}

void TestTableArt::startBackgroundIsDarkerThanTheTableAndDarkBehindTheSoundCaption() {
    const QImage start = imageOf(art::startBackground(1));
    const QImage table = imageOf(art::tableLayout(1));
    // The mean luma of the start picture must stay under 70 % of the layout's.
    QVERIFY(luminance(meanColour(start)) < 0.7 * luminance(meanColour(table)));
    // White caption "Soundeffekte" at (16, 291), 129 × 17.
    const QImage caption = start.copy(16, 291, 129, 17);
    // The crop must average below a luma of 60, or the white caption would not stand out.
    QVERIFY2(luminance(meanColour(caption)) < 60, qPrintable(meanColour(caption).name()));
}

int main(int argc, char** argv) {
    // QPixmap needs a QGuiApplication, and the ratio test reads its device pixel ratio.
    QGuiApplication app(argc, argv);
    TestTableArt test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_table_art.moc"
