/*
 * Checks the pictures from art:: against the windows that draw them: their logical size and device
 * pixel ratio at ratios 1 and 2 and at the application's own ratio, one cached pixmap per ratio,
 * and colours and brightness sampled at known spots. Pictures are flattened to ARGB32, and logical
 * positions are multiplied by the ratio before a pixel is read, so the same logical spots are
 * checked at either ratio.
 */
#include "assets/art.h"
#include "rules/rules.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Coarse colour classes, so a sample is compared with a pocket's colour rather than with an exact
// RGB value.
enum class Tone { Green, Red, Black, Other };

// Each class needs one channel to lead the others by a margin, or all channels to be dark:
// (0,128,0) is green, (200,0,0) red, (40,40,40) black and (128,128,128) other.
Tone toneOf(QRgb c) {
    const int r = qRed(c);
    const int g = qGreen(c);
    const int b = qBlue(c);
    if (g > 90 && g > r + 50 && g > b + 30)
        return Tone::Green;
    if (r > 120 && r > g + 70 && r > b + 60)
        return Tone::Red;
    if (std::max({r, g, b}) < 75)
        return Tone::Black;
    return Tone::Other;
}

// QCOMPARE uses this to print a Tone on failure, and QTest frees the result with delete[], hence
// the qstrdup copy.
char* toString(Tone tone) {
    static const char* const names[] = {"green", "red", "black", "other"};
    return qstrdup(names[static_cast<int>(tone)]);
}

// Zero is the green pocket; every other number is red or black as rules::IsRed decides.
Tone toneOfNumber(int number) {
    if (number == 0)
        return Tone::Green;
    return rules::IsRed(static_cast<std::int16_t>(number)) ? Tone::Red : Tone::Black;
}

// The picture at one device pixel per logical pixel, so positions read as in the windows.
QImage flat(const QPixmap& picture) {
    return picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

struct Brightness {
    double mean = 0;
    int brightest = 0;
};

// Sums qGray over the inclusive rectangle, so two pixels with grays 100 and 200 give mean 150 and
// brightest 200. The area must be non-empty, because the mean divides by its pixel count.
Brightness brightnessIn(const QImage& image, const QRect& area) {
    Brightness result;
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int gray = qGray(image.pixel(x, y));
            sum += gray;
            result.brightest = std::max(result.brightest, gray);
        }
    }
    result.mean = sum / (area.width() * area.height());
    return result;
}

// (220,170,40) counts as gold; a grey or a pure red does not.
bool isGold(QRgb c) {
    return qRed(c) > 150 && qGreen(c) > 100 && qRed(c) > qBlue(c) + 60;
}

using Picture = std::function<QPixmap(qreal)>;

} // namespace

// Lets QTest::addColumn and QFETCH carry the picture factories.
Q_DECLARE_METATYPE(Picture)

class TestWheelArt : public QObject {
    Q_OBJECT

private slots:
    void picturesHaveTheirLogicalSizeAtEachRatio_data();
    void picturesHaveTheirLogicalSizeAtEachRatio();
    void picturesArePaintedOncePerRatio();
    void eachBallPlaceLiesInThePocketOfItsNumber_data();
    void eachBallPlaceLiesInThePocketOfItsNumber();
    void wheelStandsOnNavyWithAMidToneUnderTheNumberLabel();
    void ballIsLightGreyWithADarkerRimAndTransparentCorners();
    void darkWheelKeepsTheMessageAndButtonsAreaDark();
    void splashLeavesTheCaptionAreaLight();
    void advertisementShowsAMoreButtonUnderEachHotSpot_data();
    void advertisementShowsAMoreButtonUnderEachHotSpot();
    void iconsOfferTheWindowSizes();
};

void TestWheelArt::picturesHaveTheirLogicalSizeAtEachRatio_data() {
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<QSize>("size");
    const struct {
        const char* name;
        Picture picture;
        QSize size;
    } pictures[] = {
        {"wheel", [](qreal r) { return art::wheel(r); }, {400, 360}},
        {"ball", [](qreal r) { return art::ball(r); }, {13, 13}},
        {"darkWheel", [](qreal r) { return art::darkWheel(r); }, {324, 292}},
        {"splash", [](qreal r) { return art::splash(r); }, {410, 273}},
        {"advertisement", [](qreal r) { return art::advertisement(r); }, {500, 340}},
    };
    for (const auto& p : pictures)
        QTest::newRow(p.name) << p.picture << p.size;
}

void TestWheelArt::picturesHaveTheirLogicalSizeAtEachRatio() {
    QFETCH(Picture, picture);
    QFETCH(QSize, size);
    // At ratio 2 the 400x360 wheel must come back as 800x720 pixels.
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap pixmap = picture(ratio);
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        QCOMPARE(pixmap.size(), size * ratio);
    }
    // No ratio asked for means the application's.
    const QPixmap own = picture(0);
    QCOMPARE(own.devicePixelRatio(), qGuiApp->devicePixelRatio());
    // deviceIndependentSize divides the pixel size by the ratio, so it gives the logical size
    // whatever the screen's ratio.
    QCOMPARE(own.deviceIndependentSize().toSize(), size);
}

void TestWheelArt::picturesArePaintedOncePerRatio() {
    // Equal cache keys mean the second call returned the pixmap that was already painted.
    QCOMPARE(art::wheel(1).cacheKey(), art::wheel(1).cacheKey());
    QVERIFY(art::wheel(1).cacheKey() != art::wheel(2).cacheKey());
}

void TestWheelArt::eachBallPlaceLiesInThePocketOfItsNumber_data() {
    QTest::addColumn<int>("place");
    for (int place = 0; place < rules::kNumbers; ++place)
        QTest::addRow("place %d", place) << place;
}

void TestWheelArt::eachBallPlaceLiesInThePocketOfItsNumber() {
    QFETCH(int, place);
    const int number = rules::WheelNumber(static_cast<std::int16_t>(place));
    // A place is the ball's top-left corner; adding 6.5 reaches the middle of its 13x13 square.
    const QPointF ballCentre = QPointF(art::kBallPlaces[place]) + QPointF(6.5, 6.5);
    for (qreal ratio : {1.0, 2.0}) {
        const QImage wheel = flat(art::wheel(ratio));
        // A centre at (106.5,56.5) is read at (107,57) at ratio 1 and at (213,113) at ratio 2.
        const QPoint pixel = (ballCentre * ratio).toPoint();
        QCOMPARE(toneOf(wheel.pixel(pixel)), toneOfNumber(number));
    }
}

void TestWheelArt::wheelStandsOnNavyWithAMidToneUnderTheNumberLabel() {
    const QImage wheel = flat(art::wheel(1));
    for (const QPoint corner : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 359), QPoint(395, 359)})
        QCOMPARE(QColor(wheel.pixel(corner)), QColor(0, 0, 128));
    // The label under the turret turns from black over greys to white while the ball runs.
    const Brightness label = brightnessIn(wheel, QRect(180, 200, 49, 25));
    QVERIFY2(label.mean > 100 && label.mean < 170, qPrintable(QString::number(label.mean)));
}

void TestWheelArt::ballIsLightGreyWithADarkerRimAndTransparentCorners() {
    for (qreal ratio : {1.0, 2.0}) {
        const QImage ball = flat(art::ball(ratio));
        // Reads the device pixel nearest to a logical position.
        const auto at = [&](qreal x, qreal y) {
            return ball.pixel((QPointF(x, y) * ratio).toPoint());
        };
        for (const QPointF corner :
             {QPointF(0, 0), QPointF(12.5, 0), QPointF(0, 12.5), QPointF(12.5, 12.5)})
            QCOMPARE(qAlpha(at(corner.x(), corner.y())), 0);
        const QRgb middle = at(6.5, 6.5);
        QCOMPARE(qAlpha(middle), 255);
        QVERIFY(qGray(middle) > 170);
        QVERIFY(std::abs(qRed(middle) - qBlue(middle)) < 20);
        // The rim, five logical pixels below the centre, must be more than 50 gray levels darker.
        QVERIFY(qGray(at(6.5, 11.5)) < qGray(middle) - 50);
    }
}

void TestWheelArt::darkWheelKeepsTheMessageAndButtonsAreaDark() {
    const QImage dark = flat(art::darkWheel(1));
    // Both the average and the brightest pixel are bounded, so a single light spot fails as well
    // as a light area.
    const Brightness message = brightnessIn(dark, QRect(77, 64, 172, 130));
    QVERIFY2(message.mean < 60, qPrintable(QString::number(message.mean)));
    QVERIFY2(message.brightest < 140, qPrintable(QString::number(message.brightest)));
    const Brightness buttons = brightnessIn(dark, QRect(64, 216, 193, 41));
    QVERIFY2(buttons.brightest < 140, qPrintable(QString::number(buttons.brightest)));
    QCOMPARE(QColor(dark.pixel(0, 0)), QColor(0, 0, 128));
}

void TestWheelArt::splashLeavesTheCaptionAreaLight() {
    for (qreal ratio : {1.0, 2.0}) {
        const QImage splash = flat(art::splash(ratio));
        // At ratio 2 the caption starts at (128,368) and spans 402x130 device pixels.
        const QRect caption(QPoint(64, 184) * ratio, QSize(201, 65) * ratio);
        const Brightness light = brightnessIn(splash, caption);
        QVERIFY2(light.mean > 200, qPrintable(QString::number(light.mean)));
    }
}

void TestWheelArt::advertisementShowsAMoreButtonUnderEachHotSpot_data() {
    QTest::addColumn<QPoint>("hotSpot");
    QTest::newRow("top") << QPoint(344, 88);
    QTest::newRow("middle") << QPoint(344, 192);
    QTest::newRow("bottom") << QPoint(344, 312);
}

void TestWheelArt::advertisementShowsAMoreButtonUnderEachHotSpot() {
    QFETCH(QPoint, hotSpot);
    const QImage advertisement = flat(art::advertisement(1));
    // A background pixel clear of the hot spots must be dark, with blue and red both above green.
    const QRgb ground = advertisement.pixel(490, 60);
    QVERIFY(qBlue(ground) > qGreen(ground) && qRed(ground) > qGreen(ground) && qGray(ground) < 60);
    // The graphic fills the hot spot: its edges as well as its middle.
    for (const QPoint inside : {QPoint(6, 5), QPoint(82, 5), QPoint(6, 19), QPoint(82, 19),
                                QPoint(44, 3), QPoint(44, 21)})
        QVERIFY2(isGold(advertisement.pixel(hotSpot + inside)),
                 qPrintable(QStringLiteral("at %1,%2").arg(inside.x()).arg(inside.y())));
}

void TestWheelArt::iconsOfferTheWindowSizes() {
    const QList<QSize> maker = art::makerIcon().availableSizes();
    const QList<QSize> game = art::gameIcon().availableSizes();
    // Both icons need 16 to 64 pixels; only the game icon is checked for 256.
    for (int size : {16, 32, 48, 64}) {
        QVERIFY(maker.contains(QSize(size, size)));
        QVERIFY(game.contains(QSize(size, size)));
    }
    QVERIFY(game.contains(QSize(256, 256)));
}

QTEST_MAIN(TestWheelArt)
#include "test_wheel_art.moc"
