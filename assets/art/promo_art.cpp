/*
 * Paints the advertisement picture and the maker's icon. The advertisement painting lays the
 * violet ground, then every product band with alternating shade and a gold rule on each band
 * boundary, and only then, in a second pass, each product's picture, gold title, wrapped text and
 * "mehr" button. Each Product row of the static table carries its band bounds, its button place
 * and a function that paints its picture into a 92 × 86 box. The icon is painted at four sizes at
 * ratio 1, each cached under its own name.
 */
#include "assets/art.h"
#include "assets/art/picturecache.h"
#include "assets/art/wheel_paint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>

namespace art {

namespace {

using namespace wheelpaint;

constexpr QSize kAdvertisementSize(500, 340);
// The buttons of all three products start at x 344, so a button spans 344 to 433 and leaves 67
// pixels to the right edge of the 500-wide picture.
constexpr QSizeF kMoreSize(89, 25);

const QColor kGold(236, 196, 104);
const QColor kDeepGold(168, 116, 32);

// The bands of the table abut: each bottom equals the next top (0, 120.5, 224.5, 340), so together
// they cover the whole height of the advertisement. A plain function pointer lets the static table
// name the painters directly.
struct Product {
    QString name;
    QString text;
    qreal top; // of the product's band
    qreal bottom;
    QPointF more; // where its "mehr" lies
    void (*picture)(QPainter&, const QRectF&);
};

// Pixel size rather than point size keeps the text the same in logical pixels at every screen
// resolution; a family that is not installed is replaced by Qt's font matching.
QFont font(const char* family, int pixels, bool bold = false) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A vertical metallic gradient between two heights, given in the painter's coordinates, so callers
// pass the y range of the shape they fill; the darker stops at 0.45 and 0.55 put a dull band
// across the middle.
QLinearGradient goldFill(qreal top, qreal bottom) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0.0, QColor(255, 240, 184));
    g.setColorAt(0.45, kGold);
    g.setColorAt(0.55, QColor(206, 150, 52));
    g.setColorAt(1.0, QColor(244, 206, 120));
    return g;
}

void paintGround(QPainter& p) {
    const QRectF all(QPointF(), kAdvertisementSize);
    QLinearGradient ground(0, 0, 0, all.height());
    ground.setColorAt(0.0, QColor(58, 20, 92));
    ground.setColorAt(1.0, QColor(30, 8, 52));
    p.fillRect(all, ground);
    QRadialGradient glow(QPointF(120, 40), 420);
    glow.setColorAt(0.0, QColor(150, 80, 210, 70));
    glow.setColorAt(1.0, QColor(150, 80, 210, 0));
    p.fillRect(all, glow);
    // Fine diagonal lines, like the pressed pattern of a velvet box.
    p.setPen(QPen(QColor(255, 255, 255, 7), 1.0));
    // Each line runs 340 right and 340 down, at 45 degrees; starting at x = -340 lets the first
    // line reach (0, 340), so the lower-left corner is covered too, and lines are 6 apart up to x
    // = 494.
    for (int x = -340; x < 500; x += 6)
        p.drawLine(QPointF(x, 0), QPointF(x + 340, 340));
}

// The caller flips the shaded flag per band, so of three bands only the middle one is darkened.
void paintBand(QPainter& p, const Product& product, bool shaded) {
    const QRectF band(0, product.top, kAdvertisementSize.width(), product.bottom - product.top);
    if (shaded)
        p.fillRect(band, QColor(0, 0, 0, 40));
    // The first band has no rule above it; the others get a 1-pixel gold line centred on the
    // boundary, fading to transparent at both ends.
    if (product.top > 0) {
        QLinearGradient rule(0, 0, kAdvertisementSize.width(), 0);
        rule.setColorAt(0.0, QColor(236, 196, 104, 0));
        rule.setColorAt(0.5, QColor(236, 196, 104, 200));
        rule.setColorAt(1.0, QColor(236, 196, 104, 0));
        p.fillRect(QRectF(0, product.top - 0.5, kAdvertisementSize.width(), 1.0), rule);
    }
}

// Shadow offset by (2, 3), then the gold frame, then the inside inset by 3, which leaves a 3-pixel
// gold border; no pen is set, so nothing is outlined.
void paintFrame(QPainter& p, const QRectF& box, const QBrush& inside) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(box.translated(2, 3), 7, 7);
    p.setBrush(goldFill(box.top(), box.bottom()));
    p.drawRoundedRect(box, 7, 7);
    p.setBrush(inside);
    p.drawRoundedRect(box.adjusted(3, 3, -3, -3), 5, 5);
}

void paintCard(QPainter& p, QPointF at, qreal angle, const QString& rank, const QString& suit,
               bool red) {
    p.save();
    p.translate(at);
    p.rotate(angle);
    // The card spans x -15 to 15 and y -42 to 0, so `at` is its bottom centre and the rotation
    // fans cards round a common pivot; save and restore keep the transform from reaching later
    // painting.
    const QRectF card(-15, -42, 30, 42);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(card.translated(1.5, 2), 3, 3);
    QLinearGradient paper(card.topLeft(), card.bottomRight());
    paper.setColorAt(0.0, QColor(255, 255, 252));
    paper.setColorAt(1.0, QColor(226, 224, 214));
    p.setBrush(paper);
    p.setPen(QPen(QColor(150, 146, 136), 0.6));
    p.drawRoundedRect(card, 3, 3);
    p.setPen(red ? QColor(196, 20, 30) : QColor(20, 20, 24));
    p.setFont(font("DejaVu Serif", 10, true));
    // Rank and small suit sit in the top-left corner; the large suit below is centred in the card
    // shifted 4 right and 10 down.
    p.drawText(QRectF(card.left() + 2, card.top() + 1, 12, 11), Qt::AlignCenter, rank);
    p.setFont(font("DejaVu Sans", 8));
    p.drawText(QRectF(card.left() + 2, card.top() + 11, 12, 9), Qt::AlignCenter, suit);
    p.setFont(font("DejaVu Sans", 20));
    p.drawText(card.adjusted(4, 10, 0, 0), Qt::AlignCenter, suit);
    p.restore();
}

void paintCrown(QPainter& p, QPointF at, qreal width) {
    // `at` is the middle of the crown's base. For width 24: h = 13.2, the middle point rises 13.2
    // above the base, the outer points 6.6, and the red jewel has radius 1.68 with its centre 4.62
    // above the base.
    const qreal h = width * 0.55;
    QPainterPath crown;
    crown.moveTo(at + QPointF(-width / 2, 0));
    crown.lineTo(at + QPointF(-width / 2, -h * 0.5));
    crown.lineTo(at + QPointF(-width / 4, -h * 0.2));
    crown.lineTo(at + QPointF(0, -h));
    crown.lineTo(at + QPointF(width / 4, -h * 0.2));
    crown.lineTo(at + QPointF(width / 2, -h * 0.5));
    crown.lineTo(at + QPointF(width / 2, 0));
    crown.closeSubpath();
    p.setPen(QPen(kDeepGold.darker(130), 0.8));
    p.setBrush(goldFill(at.y() - h, at.y()));
    p.drawPath(crown);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 20, 40));
    p.drawEllipse(at + QPointF(0, -h * 0.35), width * 0.07, width * 0.07);
}

void paintSolitaire(QPainter& p, const QRectF& box) {
    QRadialGradient felt(box.center(), box.width() * 0.7);
    felt.setColorAt(0.0, QColor(34, 130, 70));
    felt.setColorAt(1.0, QColor(10, 62, 34));
    paintFrame(p, box, felt);
    // The pivot lies 15 above the box bottom; the cards turn by -33, -11, 11 and 33 degrees round
    // it, and the later ones are drawn over the earlier.
    const QPointF pivot(box.center().x(), box.bottom() - 15);
    paintCard(p, pivot, -33, QStringLiteral("D"), QStringLiteral("\u2666"), true);
    paintCard(p, pivot, -11, QStringLiteral("K"), QStringLiteral("\u2663"), false);
    paintCard(p, pivot, 11, QStringLiteral("A"), QStringLiteral("\u2665"), true);
    paintCard(p, pivot, 33, QStringLiteral("A"), QStringLiteral("\u2660"), false);
    paintCrown(p, QPointF(box.center().x(), box.top() + 20), 24);
}

// Layers go back to front: shadow at (5, 6), green back at (3.5, 4), ivory side at (1.5, 2), then
// the face; face 0 and 1 pick circles and bamboo, any other value the dragon.
void paintTile(QPainter& p, QPointF at, int face) {
    const QRectF front(at, QSizeF(26, 34));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawRoundedRect(front.translated(5, 6), 3, 3);
    // The tile's green back shows as a thick edge below and to the right of its face.
    p.setBrush(QColor(18, 110, 70));
    p.drawRoundedRect(front.translated(3.5, 4), 3, 3);
    p.setBrush(QColor(232, 222, 196));
    p.drawRoundedRect(front.translated(1.5, 2), 3, 3);
    QLinearGradient ivory(front.topLeft(), front.bottomRight());
    ivory.setColorAt(0.0, QColor(255, 252, 240));
    ivory.setColorAt(1.0, QColor(226, 216, 190));
    p.setBrush(ivory);
    p.setPen(QPen(QColor(170, 160, 130), 0.6));
    p.drawRoundedRect(front, 3, 3);
    const QPointF c = front.center();
    p.setPen(Qt::NoPen);
    switch (face) {
    case 0: // circles
        for (const QPointF d :
             {QPointF(-6, -9), QPointF(6, -9), QPointF(0, 0), QPointF(-6, 9), QPointF(6, 9)}) {
            // Only the middle offset (0, 0) is null, so the centre circle is red and the four
            // around it blue, each with a small ivory centre.
            p.setBrush(d.isNull() ? QColor(196, 30, 40) : QColor(26, 80, 150));
            p.drawEllipse(c + d, 4.2, 4.2);
            p.setBrush(QColor(255, 252, 240));
            p.drawEllipse(c + d, 1.8, 1.8);
        }
        break;
    case 1: // bamboo
        // Three columns 6.5 apart, each with an upper and a lower stick; the middle column is red
        // and every stick gets a light bar across its middle.
        for (int i = -1; i <= 1; ++i) {
            const qreal x = c.x() + i * 6.5;
            for (qreal y : {c.y() - 12.0, c.y() + 1.0}) {
                p.setBrush(i == 0 ? QColor(196, 30, 40) : QColor(30, 130, 70));
                p.drawRoundedRect(QRectF(x - 1.8, y, 3.6, 11), 1.6, 1.6);
                p.setBrush(QColor(255, 252, 240, 180));
                p.drawRect(QRectF(x - 1.8, y + 5, 3.6, 0.8));
            }
        }
        break;
    default: { // the dragon: a red flame coiled round a pearl
        QPainterPath flame;
        flame.moveTo(c + QPointF(0, 12));
        flame.cubicTo(c + QPointF(-14, 6), c + QPointF(-8, -14), c + QPointF(2, -13));
        flame.cubicTo(c + QPointF(-4, -8), c + QPointF(-6, 2), c + QPointF(2, 4));
        flame.cubicTo(c + QPointF(10, 6), c + QPointF(10, 12), c + QPointF(0, 12));
        p.setBrush(QColor(190, 22, 34));
        p.drawPath(flame);
        p.setBrush(QColor(30, 110, 70));
        p.drawEllipse(c + QPointF(4, -4), 3.4, 3.4);
        break;
    }
    }
}

void paintDragonTiles(QPainter& p, const QRectF& box) {
    QRadialGradient lacquer(box.center(), box.width() * 0.7);
    lacquer.setColorAt(0.0, QColor(150, 26, 30));
    lacquer.setColorAt(1.0, QColor(70, 8, 14));
    paintFrame(p, box, lacquer);
    const QPointF o = box.topLeft();
    // The tile drawn last lies highest, at (30, 12), and overlaps the other two, so this order
    // decides which tiles are covered.
    paintTile(p, o + QPointF(10, 26), 1);
    paintTile(p, o + QPointF(50, 28), 0);
    paintTile(p, o + QPointF(30, 12), 2);
}

void paintPinball(QPainter& p, const QRectF& box) {
    paintFrame(p, box, QColor(16, 10, 40));
    // The playfield seen from the player's end: narrower towards the back.
    const QRectF in = box.adjusted(8, 8, -8, -6);
    // The top edge of the playfield is 12 narrower on each side than the bottom edge, which makes
    // the trapezoid.
    QPolygonF field{QPointF(in.left() + 12, in.top()), QPointF(in.right() - 12, in.top()),
                    in.bottomRight(), in.bottomLeft()};
    QLinearGradient playfield(0, in.top(), 0, in.bottom());
    playfield.setColorAt(0.0, QColor(40, 40, 130));
    playfield.setColorAt(1.0, QColor(90, 40, 160));
    p.setPen(QPen(kGold, 1.2));
    p.setBrush(playfield);
    p.drawPolygon(field);
    const std::array<QPointF, 3> bumpers{QPointF(in.center().x() - 14, in.top() + 18),
                                         QPointF(in.center().x() + 14, in.top() + 18),
                                         QPointF(in.center().x(), in.top() + 34)};
    const std::array<QColor, 3> caps{QColor(240, 70, 60), QColor(250, 200, 40),
                                     QColor(60, 200, 230)};
    // Each bumper is a pale halo ellipse with a smaller cap on it, whose gradient centre sits 2 up
    // and left to put its highlight there.
    for (std::size_t i = 0; i < bumpers.size(); ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawEllipse(bumpers[i], 9, 6.5);
        QRadialGradient cap(bumpers[i] - QPointF(2, 2), 7);
        cap.setColorAt(0.0, caps[i].lighter(160));
        cap.setColorAt(1.0, caps[i].darker(130));
        p.setBrush(cap);
        p.drawEllipse(bumpers[i], 6.5, 4.8);
    }
    // Lane arrows light the way to the flippers.
    p.setBrush(QColor(255, 170, 40));
    for (int side : {-1, 1}) {
        const QPointF a(in.center().x() + side * 22, in.bottom() - 30);
        p.drawPolygon(QPolygonF{a, a + QPointF(-3, 6), a + QPointF(3, 6)});
    }
    // The flippers are a thick white stroke with a thin red stroke on top, each from a pivot 16
    // from the centre to a tip 4 from it.
    for (int side : {-1, 1}) {
        const QPointF pivot(in.center().x() + side * 16, in.bottom() - 10);
        const QPointF tip(in.center().x() + side * 4, in.bottom() - 5);
        p.setPen(QPen(QColor(250, 250, 250), 4.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pivot, tip);
        p.setPen(QPen(QColor(220, 30, 40), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pivot, tip);
    }
    // The ball is drawn by paintChromeSphere above the flippers, slightly right of the centre
    // line.
    paintChromeSphere(p, QPointF(in.center().x() + 6, in.bottom() - 24), 3.6);
}

void paintMore(QPainter& p, QPointF at) {
    const QRectF button(at, kMoreSize);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(button.translated(1.5, 2.5), 6, 6);
    p.setBrush(goldFill(button.top(), button.bottom()));
    p.setPen(QPen(QColor(120, 80, 20), 1.0));
    p.drawRoundedRect(button.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setPen(QPen(QColor(255, 250, 220, 160), 1.0));
    p.drawLine(button.topLeft() + QPointF(6, 2), button.topRight() + QPointF(-6, 2));
    const QColor ink(56, 18, 80);
    p.setPen(ink);
    p.setFont(font("DejaVu Sans", 13, true));
    // The label box leaves out the right 14 pixels so "mehr" is centred left of the arrow, which
    // starts 17 from the right and points right over 6 pixels.
    const QRectF label = button.adjusted(0, 0, -14, 0);
    p.drawText(label, Qt::AlignCenter, QStringLiteral("mehr"));
    const QPointF arrow(button.right() - 17, button.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF{arrow + QPointF(0, -5), arrow + QPointF(6, 0), arrow + QPointF(0, 5)});
}

void paintProduct(QPainter& p, const Product& product) {
    const qreal height = product.bottom - product.top;
    // The picture box is centred in the band: for the band 0 to 120.5 its top is (120.5 - 86) / 2
    // = 17.25.
    const QRectF picture(14, product.top + (height - 86) / 2, 92, 86);
    product.picture(p, picture);
    const qreal left = 124;
    const QRectF title(left, product.top + 8, 330, 30);
    const QFont nameFont = font("DejaVu Serif", 23, true);
    // The title is built as a path so that it can be filled with the gold gradient and get an
    // offset dark shadow; its baseline is the title top plus the font ascent.
    QPainterPath name;
    name.addText(title.left(), title.top() + QFontMetricsF(nameFont).ascent(), nameFont,
                 product.name);
    p.fillPath(name.translated(1.5, 2), QColor(0, 0, 0, 140));
    p.fillPath(name, goldFill(title.top(), title.top() + 26));
    p.setPen(QColor(228, 216, 244));
    p.setFont(font("DejaVu Sans", 12));
    // The text fills from 2 below the title to 4 above the button: for the first product, 40 down
    // to 84, a height of 88 - 38 - 4 = 46.
    const QRectF words(left, title.bottom() + 2, kAdvertisementSize.width() - left - 14,
                       product.more.y() - title.bottom() - 4);
    p.drawText(words, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, product.text);
    paintMore(p, product.more);
}

const std::array<Product, 3>& products() {
    // Built on the first call and shared by both passes of the advertisement painting.
    static const std::array<Product, 3> list{{
        {QStringLiteral("Solitär Royal"),
         QStringLiteral("Über 50 Patiencen von Klondike bis Spider in einem edlen Kartensalon. "
                        "Mit Tipps, Zug zurück und Statistik für jede Partie."),
         0, 120.5, QPointF(344, 88), paintSolitaire},
        {QStringLiteral("Drachenstein"),
         QStringLiteral("Das fernöstliche Legespiel: Finden Sie passende Steinpaare und räumen "
                        "Sie den Drachenturm ab. 120 Aufstellungen."),
         120.5, 224.5, QPointF(344, 192), paintDragonTiles},
        {QStringLiteral("Flipper Gold"),
         QStringLiteral("Drei Tische voller Rampen, Bumper und Multiball, mit echter Kugelphysik, "
                        "Bonusrunden und einer Bestenliste für die ganze Familie."),
         224.5, 340, QPointF(344, 312), paintPinball},
    }};
    return list;
}

// The maker's mark: a gold V on a violet tile.
void paintMakerLogo(QPainter& p, qreal size) {
    // Scaling makes the logo's 64-unit grid fill any size: at 16 everything is drawn at a quarter.
    p.scale(size / 64.0, size / 64.0);
    const QRectF tile(1, 1, 62, 62);
    QLinearGradient violet(0, 0, 0, 64);
    violet.setColorAt(0.0, QColor(120, 60, 180));
    violet.setColorAt(1.0, QColor(44, 12, 78));
    p.setPen(QPen(QColor(236, 196, 104), 2.0));
    p.setBrush(violet);
    p.drawRoundedRect(tile.adjusted(1, 1, -1, -1), 12, 12);
    QPainterPath v;
    v.moveTo(10, 13);
    v.lineTo(24, 13);
    v.lineTo(32, 38);
    v.lineTo(40, 13);
    v.lineTo(54, 13);
    v.lineTo(38, 53);
    v.lineTo(26, 53);
    v.closeSubpath();
    p.fillPath(v.translated(1.5, 2), QColor(0, 0, 0, 110));
    p.fillPath(v, goldFill(13, 53));
    p.setPen(QPen(QColor(255, 246, 210), 1.2));
    // Light lines along the tops of the two arms of the V, inset 1.5 from their ends.
    p.drawLine(QPointF(11.5, 14), QPointF(22.5, 14));
    p.drawLine(QPointF(41.5, 14), QPointF(52.5, 14));
}

} // namespace

QPixmap advertisement(qreal dpr) {
    return cached(QStringLiteral("advertisement"), kAdvertisementSize, dpr, [](QPainter& p) {
        paintGround(p);
        // The first band is left plain, the second shaded, the third plain again.
        bool shaded = false;
        for (const Product& product : products()) {
            paintBand(p, product, shaded);
            shaded = !shaded;
        }
        // Products are painted after every band so that no band's shade or rule, which reaches
        // half a pixel into the band above, lands on a product already drawn.
        for (const Product& product : products())
            paintProduct(p, product);
    });
}

QIcon makerIcon() {
    QIcon icon;
    // The ratio is fixed at 1 and the size is part of the name, so each size has its own cache
    // entry, such as "makerIcon16@1"; the icon then holds pixmaps of 16, 32, 48 and 64 pixels.
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(cached(QStringLiteral("makerIcon%1").arg(size), QSize(size, size), 1.0,
                              [size](QPainter& p) { paintMakerLogo(p, size); }));
    return icon;
}

} // namespace art
