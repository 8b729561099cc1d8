/*
 * Paints the printed roulette layout: the line grid, the numbers 1 to 36 and the zero as coloured
 * discs, the column, dozen and even-chance captions, and a chip tray at the left end. All
 * positions are fixed pixels in one layout space, with the numbers running right to left and the
 * zero at the right. gridLines and zeroOutline build the lines as paths; paintLayout fills the
 * zero's field, strokes the lines over a shadow, then lays discs, captions and the tray on top in
 * that order, inside one save and restore.
 */
#include "assets/art/table_paint.h"
#include "rules/rules.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>

namespace art::tableart {

namespace {

// The grid follows the click areas of the fields: each number's disc is centred on its single
// number area, and every line runs through the split, corner, street and six-line areas that
// lie on it, so a chip placed there visibly sits on the line it bets on.
constexpr std::array<std::array<int, 12>, 3> kNumberLeft = {{
    {504, 462, 421, 379, 338, 296, 255, 214, 172, 131, 89, 48},
    {503, 461, 420, 379, 337, 296, 255, 213, 172, 131, 89, 48},
    {504, 462, 421, 379, 338, 296, 255, 214, 172, 131, 89, 48},
}};
// Row 0 holds 1, 4, 7 and so on, row 2 holds 3, 6, 9.
constexpr std::array<int, 3> kNumberTop = {32, 100, 168};
// Added to a left or top entry it gives the centre of a number's square area.
constexpr qreal kAreaHalf = 16.5;
constexpr qreal kDiscRadius = 16;
// Red and black are shown by a larger disc that still leaves the cloth round it in its field.
constexpr qreal kChanceDiscRadius = 22;

// Lines between the columns, right to left (between 1-2-3 and 4-5-6 first).
constexpr std::array<qreal, 11> kColumnLine = {500, 459, 418, 376, 335, 294,
                                               253, 212, 170, 129, 88};
constexpr qreal kBlockRight = 541.5; // the zero lies beyond
constexpr qreal kBlockLeft = 46.5;   // the 2to1 fields lie beyond
constexpr qreal kColumnsLeft = 4;
constexpr qreal kTop = 21.5;
constexpr std::array<qreal, 2> kRowLine = {88, 156};
// Bottoms of the three bands: numbers, dozens and even chances.
constexpr qreal kNumbersBottom = 222;
constexpr qreal kDozensBottom = 290;
constexpr qreal kChancesBottom = 356;
constexpr qreal kZeroRight = 581;
constexpr QPointF kZeroCentre{560.5, 120.5};
constexpr qreal kLineWidth = 4;

const QColor kLineColour(240, 226, 178);

struct Label {
    qreal left;
    qreal right;
    const char* text; // nullptr: a coloured disc instead of a text
    int colour;       // of the disc: 1 red, 2 black
};

constexpr std::array<Label, 3> kDozens = {{
    {376, kBlockRight, "1st 12", 0},
    {212, 376, "2nd 12", 0},
    {kBlockLeft, 212, "3rd 12", 0},
}};

constexpr std::array<Label, 6> kChances = {{
    {kBlockLeft, 129, "19-36", 0},
    {129, 212, "odd", 0},
    {212, 294, nullptr, 1},
    {294, 376, nullptr, 2},
    {376, 459, "even", 0},
    {459, kBlockRight, "1-18", 0},
}};

// For 1: row 0, column 0, centre (520.5, 48.5); for 36: row 2, column 11, centre (64.5, 184.5).
// Only 1 to 36 stay inside the tables.
QPointF numberCentre(int number) {
    const int row = (number - 1) % 3;
    const int column = (number - 1) / 3;
    return {kNumberLeft[row][column] + kAreaHalf, kNumberTop[row] + kAreaHalf};
}

// Left open, from the top of kBlockRight out to kZeroRight and back to its bottom, its outer
// corners rounded by quadratic curves 26 pixels long; stroking it does not redraw the kBlockRight
// side, which gridLines draws itself.
QPainterPath zeroOutline() {
    constexpr qreal kBend = 26;
    QPainterPath path(QPointF(kBlockRight, kTop));
    path.lineTo(kZeroRight - kBend, kTop);
    path.quadTo(QPointF(kZeroRight, kTop), QPointF(kZeroRight, kTop + kBend));
    path.lineTo(kZeroRight, kNumbersBottom - kBend);
    path.quadTo(QPointF(kZeroRight, kNumbersBottom), QPointF(kZeroRight - kBend, kNumbersBottom));
    path.lineTo(kBlockRight, kNumbersBottom);
    return path;
}

// Every line is its own moveTo and lineTo piece in one path, so paintLayout can stroke the whole
// grid twice with different pens.
QPainterPath gridLines() {
    QPainterPath path;
    auto line = [&path](qreal x1, qreal y1, qreal x2, qreal y2) {
        path.moveTo(x1, y1);
        path.lineTo(x2, y2);
    };
    // The number rows' lines also cross the 2to1 column from kColumnsLeft; the dozen and chance
    // bottoms start at kBlockLeft.
    for (qreal y : {kTop, kRowLine[0], kRowLine[1], kNumbersBottom}) {
        line(kColumnsLeft, y, kBlockRight, y);
    }
    line(kBlockLeft, kDozensBottom, kBlockRight, kDozensBottom);
    line(kBlockLeft, kChancesBottom, kBlockRight, kChancesBottom);
    line(kColumnsLeft, kTop, kColumnsLeft, kNumbersBottom);
    line(kBlockLeft, kTop, kBlockLeft, kChancesBottom);
    line(kBlockRight, kTop, kBlockRight, kChancesBottom);
    for (qreal x : kColumnLine) {
        line(x, kTop, x, kNumbersBottom);
    }
    // Each field's left edge divides it from its neighbour; the leftmost repeat the kBlockLeft
    // line, and kBlockRight closes the right end.
    for (const Label& dozen : kDozens) {
        line(dozen.left, kNumbersBottom, dozen.left, kDozensBottom);
    }
    for (const Label& chance : kChances) {
        line(chance.left, kDozensBottom, chance.left, kChancesBottom);
    }
    path.addPath(zeroOutline());
    return path;
}

void paintDisc(QPainter& p, QPointF centre, qreal radius, QColor colour) {
    // A faint shadow to the lower right lifts the disc off the cloth.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 20, 90));
    p.drawEllipse(centre + QPointF(0.8, 1.2), radius, radius);

    // Lit from 5 left and 6 up of the centre over 1.6 times the radius, so the rim darkens; then a
    // gold outline and a faint ring 2.2 inside it.
    QRadialGradient body(centre - QPointF(5, 6), radius * 1.6);
    body.setColorAt(0.0, colour.lighter(135));
    body.setColorAt(0.55, colour);
    body.setColorAt(1.0, colour.darker(160));
    p.setBrush(body);
    p.setPen(QPen(QColor(222, 196, 120), 1.2));
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 45), 1.0));
    p.drawEllipse(centre, radius - 2.2, radius - 2.2);
}

void paintNumberDisc(QPainter& p, QPointF centre, QColor colour, const QString& number) {
    paintDisc(p, centre, kDiscRadius, colour);
    QFont font("DejaVu Sans");
    // Two-digit numbers get 15 pixels, semi-condensed, single digits 17, centred in the disc's
    // bounding square.
    font.setPixelSize(number.size() > 1 ? 15 : 17);
    font.setBold(true);
    font.setStretch(number.size() > 1 ? QFont::SemiCondensed : QFont::Unstretched);
    p.setFont(font);
    const QRectF box(centre.x() - kDiscRadius, centre.y() - kDiscRadius, 2 * kDiscRadius,
                     2 * kDiscRadius);
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(box.translated(0.7, 0.9), Qt::AlignCenter, number);
    p.setPen(QColor(250, 248, 240));
    p.drawText(box, Qt::AlignCenter, number);
}

void paintCaption(QPainter& p, const QRectF& box, const QString& text, int pixelSize) {
    QFont font("DejaVu Serif");
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 20, 110));
    p.drawText(box.translated(0.8, 1.0), Qt::AlignCenter, text);
    p.setPen(kLineColour);
    p.drawText(box, Qt::AlignCenter, text);
}

// A recess in the cloth at the left end where the three chips to pick up lie.
void paintChipTray(QPainter& p) {
    // Sits between kColumnsLeft and kBlockLeft and ends at kChancesBottom, where gridLines draws
    // no lines.
    const QRectF tray(5, 238, 38, 118);
    QLinearGradient wood(tray.topLeft(), tray.topRight());
    wood.setColorAt(0.0, QColor(0x5a, 0x2d, 0x12));
    wood.setColorAt(0.5, QColor(0xa8, 0x63, 0x33));
    wood.setColorAt(1.0, QColor(0x4a, 0x24, 0x0e));
    p.setPen(QPen(QColor(0, 0, 20, 120), 1.0));
    p.setBrush(wood);
    p.drawRoundedRect(tray.translated(0.8, 1.2), 7, 7);
    p.drawRoundedRect(tray, 7, 7);
    const QRectF well = tray.adjusted(3, 3, -3, -3);
    QLinearGradient inside(well.topLeft(), well.topRight());
    inside.setColorAt(0.0, QColor(4, 16, 44));
    inside.setColorAt(0.4, QColor(14, 38, 92));
    inside.setColorAt(1.0, QColor(8, 26, 66));
    p.setPen(QPen(QColor(232, 200, 130, 160), 0.8));
    p.setBrush(inside);
    p.drawRoundedRect(well, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    // Shadows 32 by 28, the size of the chip pixmaps, at x 8 so they centre in the tray: 8 + 16 =
    // 24 = (5 + 43) / 2.
    for (qreal top : {248.0, 288.0, 328.0}) {
        p.drawEllipse(QRectF(8, top, 32, 28).adjusted(1, 2, 1, 2));
    }
}

} // namespace

void paintLayout(QPainter& p) {
    p.save();
    // Tint the zero's field a little, as a printed cloth has it.
    QPainterPath zero = zeroOutline();
    // Closed only for this fill; the grid strokes the open outline.
    zero.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 130, 80, 60));
    p.drawPath(zero);

    const QPainterPath lines = gridLines();
    p.setBrush(Qt::NoBrush);
    // The shadow pass draws the whole grid offset 1, 1.5 first; square caps and mitre joins give
    // the 4-pixel lines full corners where they meet.
    p.setPen(QPen(QColor(0, 0, 20, 100), kLineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(lines.translated(1, 1.5));
    p.setPen(QPen(kLineColour, kLineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(lines);

    // Discs come after the lines and cover them; rules::IsRed decides red, every other number is
    // dark.
    for (int number = 1; number <= 36; ++number) {
        const QColor colour = rules::IsRed(static_cast<std::int16_t>(number)) ? QColor(196, 22, 36)
                                                                              : QColor(28, 28, 30);
        paintNumberDisc(p, numberCentre(number), colour, QString::number(number));
    }
    paintNumberDisc(p, kZeroCentre, QColor(18, 140, 64), QStringLiteral("0"));

    // Row 0 spans kTop to kRowLine[0], row 2 kRowLine[1] to kNumbersBottom.
    for (int row = 0; row < 3; ++row) {
        const qreal top = row == 0 ? kTop : kRowLine[row - 1];
        const qreal bottom = row == 2 ? kNumbersBottom : kRowLine[row];
        paintCaption(p, QRectF(kColumnsLeft, top, kBlockLeft - kColumnsLeft, bottom - top),
                     QStringLiteral("2to1"), 12);
    }
    for (const Label& dozen : kDozens) {
        paintCaption(p,
                     QRectF(dozen.left, kNumbersBottom, dozen.right - dozen.left,
                            kDozensBottom - kNumbersBottom),
                     QString::fromLatin1(dozen.text), 22);
    }
    for (const Label& chance : kChances) {
        const QRectF box(chance.left, kDozensBottom, chance.right - chance.left,
                         kChancesBottom - kDozensBottom);
        if (chance.text) {
            paintCaption(p, box, QString::fromLatin1(chance.text), 20);
        } else {
            // Colour 1 is red; any other value is painted black.
            paintDisc(p, box.center(), kChanceDiscRadius,
                      chance.colour == 1 ? QColor(196, 22, 36) : QColor(28, 28, 30));
        }
    }
    paintChipTray(p);
    p.restore();
}

} // namespace art::tableart
