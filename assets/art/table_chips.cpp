/*
 * Paints roulette chips: one seen face-on, with eight rim inserts and its value on a central
 * inlay, and a stack seen at a slant. chipColours picks the colour set for a stake, paintChip
 * draws one chip scaled to the width of the given rectangle, and paintChipStack builds a stack
 * from rim bands, bottom chip first, then reuses paintChip, squashed vertically, for the top face.
 * Both painters save and restore the painter, so the caller's pen, brush, font and transform come
 * back unchanged.
 */
#include "assets/art/table_paint.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <array>

namespace art::tableart {

namespace {

constexpr int kInserts = 8;
constexpr qreal kInsertSpan = 20;    // degrees of rim per insert
constexpr qreal kInsertInner = 0.74; // inner edge of the inserts, as part of the radius

// The pictures of the stakes 2 to 4 and 6 to 9 share a colour per band so that the three chips
// the player picks up stay the clearly distinct ones on a busy table.
const std::array<ChipColours, 10> kChipColours = {{
    {QColor(242, 239, 230), QColor(31, 79, 176), QColor(20, 58, 138)},    // 1: white
    {QColor(214, 76, 150), QColor(246, 240, 232), QColor(255, 255, 255)}, // 2
    {QColor(214, 76, 150), QColor(246, 240, 232), QColor(255, 255, 255)}, // 3
    {QColor(214, 76, 150), QColor(246, 240, 232), QColor(255, 255, 255)}, // 4
    {QColor(196, 30, 36), QColor(246, 240, 232), QColor(255, 255, 255)},  // 5: red
    {QColor(96, 46, 140), QColor(246, 240, 232), QColor(255, 255, 255)},  // 6
    {QColor(96, 46, 140), QColor(246, 240, 232), QColor(255, 255, 255)},  // 7
    {QColor(96, 46, 140), QColor(246, 240, 232), QColor(255, 255, 255)},  // 8
    {QColor(96, 46, 140), QColor(246, 240, 232), QColor(255, 255, 255)},  // 9
    {QColor(22, 128, 72), QColor(246, 240, 232), QColor(255, 255, 255)},  // 10: green
}};

const ChipColours kHighlighted{QColor(250, 224, 120), QColor(255, 252, 238), QColor(140, 20, 16)};

// Resizes a rectangle about its centre; a 31 by 27 rectangle at 0.64 becomes 19.84 by 17.28 with
// the same centre.
QRectF scaled(const QRectF& rect, qreal factor) {
    const QSizeF size = rect.size() * factor;
    return QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QPainterPath rimSegment(const QRectF& outer, const QRectF& inner, qreal from, qreal span) {
    QPainterPath path;
    path.arcMoveTo(outer, from);
    path.arcTo(outer, from, span);
    path.arcTo(inner, from + span, -span);
    path.closeSubpath();
    return path;
}

bool isLight(const QColor& colour) {
    return colour.lightnessF() > 0.7;
}

} // namespace

// Highlighted chips share one picture whatever the value. Other stakes are clamped to 1 to 10
// before indexing, so 0 gets the picture of 1 and 25 that of 10; paintChip still prints the raw
// value.
ChipColours chipColours(int value, bool highlighted) {
    if (highlighted) {
        return kHighlighted;
    }
    return kChipColours[static_cast<std::size_t>(qBound(1, value, 10) - 1)];
}

void paintChip(QPainter& p, const QRectF& rect, int value, bool highlighted) {
    const ChipColours colours = chipColours(value, highlighted);
    const QRectF outer = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF insertEdge = scaled(outer, kInsertInner);
    // Sizes below are given for a chip 32 pixels wide and multiplied by this, so the 40-wide top
    // face of a stack gets pens and fonts 1.25 times as large.
    const qreal unit = rect.width() / 32;
    p.save();

    QRadialGradient body(outer.center() - QPointF(outer.width() * 0.18, outer.height() * 0.22),
                         outer.width() * 0.75);
    body.setColorAt(0.0, colours.body.lighter(highlighted ? 108 : 122));
    body.setColorAt(0.6, colours.body);
    body.setColorAt(1.0, colours.body.darker(highlighted ? 118 : 135));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(outer);

    p.setBrush(colours.insert);
    for (int i = 0; i < kInserts; ++i) {
        // Each 20-degree insert is centred in its 45-degree slot: insert 0 runs from 12.5 to 32.5
        // degrees, insert 1 from 57.5 to 77.5.
        const qreal from = 360.0 * i / kInserts + (360.0 / kInserts - kInsertSpan) / 2;
        p.drawPath(rimSegment(outer, insertEdge, from, kInsertSpan));
    }

    // The inlay carries the value; a fine ring of the insert colour frames it.
    const QRectF inlay = scaled(outer, 0.64);
    QRadialGradient face(inlay.center() - QPointF(inlay.width() * 0.2, inlay.height() * 0.25),
                         inlay.width() * 0.8);
    face.setColorAt(0.0, colours.body.lighter(highlighted ? 112 : 128));
    face.setColorAt(1.0, colours.body.lighter(highlighted ? 100 : 104));
    p.setBrush(face);
    // The 0.7 ellipse is stroked with the dashed insert-coloured pen, then the smaller inlay is
    // filled over it with no pen.
    p.setPen(QPen(colours.insert, 0.9 * unit, Qt::DashLine));
    p.drawEllipse(scaled(outer, 0.7));
    p.setPen(Qt::NoPen);
    p.drawEllipse(inlay);

    p.setBrush(Qt::NoBrush);
    const QColor edge = highlighted ? QColor(255, 250, 215) : colours.body.darker(260);
    p.setPen(QPen(edge, (highlighted ? 1.3 : 0.8) * unit));
    p.drawEllipse(outer.adjusted(0.2, 0.2, -0.2, -0.2));
    if (highlighted) {
        p.setPen(QPen(QColor(196, 140, 30), 0.8 * unit));
        p.drawEllipse(insertEdge);
    }

    const QString text = QString::number(value);
    QFont font("DejaVu Sans");
    font.setBold(true);
    // A two-digit value such as 10 gets 12 pixels, condensed, instead of 14, per 32 of width.
    font.setPixelSize(qRound((text.size() > 1 ? 12 : 14) * unit));
    font.setStretch(text.size() > 1 ? QFont::Condensed : QFont::Unstretched);
    p.setFont(font);
    const QRectF textBox = inlay.adjusted(-4 * unit, 0, 4 * unit, 0);
    if (!isLight(colours.label)) {
        p.setPen(QColor(255, 255, 255, 110));
        p.drawText(textBox.translated(0.5 * unit, 0.6 * unit), Qt::AlignCenter, text);
    } else {
        p.setPen(QColor(0, 0, 0, 120));
        p.drawText(textBox.translated(0.6 * unit, 0.7 * unit), Qt::AlignCenter, text);
    }
    p.setPen(colours.label);
    p.drawText(textBox, Qt::AlignCenter, text);
    p.restore();
}

void paintChipStack(QPainter& p, QPointF base, qreal width, int count, int value) {
    const ChipColours colours = chipColours(value, false);
    // The face is an ellipse 0.4 times as tall as wide, and each chip is 0.1 of the width thick:
    // at width 40, a 40 by 16 face and 4 pixels per chip.
    const qreal height = width * 0.4;
    const qreal thickness = width * 0.1;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 10, 110));
    p.drawEllipse(QRectF(base.x() - width / 2 + 3, base.y() - height / 2 + 4, width + 4, height));

    for (int i = 0; i < count; ++i) {
        const qreal top = base.y() - i * thickness;
        const QRectF face(base.x() - width / 2, top - height / 2, width, height);
        // The chip's rim: its lower half-ellipse and the band down to it, shaded left to right.
        QPainterPath side;
        // The rim band: from the left end of the face's middle, along the lower half of the face
        // ellipse moved down one thickness, up at the right end, and back along the face's own
        // lower half.
        side.moveTo(face.left(), top);
        side.arcTo(face.translated(0, thickness), 180, 180);
        side.lineTo(face.right(), top);
        side.arcTo(face, 0, -180);
        side.closeSubpath();
        QLinearGradient shade(face.left(), 0, face.right(), 0);
        shade.setColorAt(0.0, colours.body.darker(190));
        shade.setColorAt(0.35, colours.body.lighter(115));
        shade.setColorAt(1.0, colours.body.darker(220));
        p.setBrush(shade);
        p.drawPath(side);
        // The inserts show on the rim as short stripes, narrower towards the sides.
        p.setBrush(colours.insert.darker(110));
        for (int k = 0; k < kInserts; ++k) {
            // Turning by 17 degrees per chip keeps the stripes of neighbouring chips from lining
            // up. Only angles with a sine above 0.15 lie on the near, lower half of the ellipse
            // and are drawn; the width follows the sine, so at 90 degrees a stripe is 0.09 of the
            // width, 3.6 at width 40.
            const qreal angle = qDegreesToRadians(360.0 * k / kInserts + 22.5 + i * 17.0);
            if (std::sin(angle) <= 0.15) {
                continue;
            }
            const qreal x = base.x() + width / 2 * std::cos(angle);
            const qreal w = width * 0.09 * std::sin(angle);
            const qreal y = top + height / 2 * std::sin(angle);
            p.drawRect(QRectF(x - w / 2, y + 0.4, w, thickness - 0.8));
        }
    }
    // The top face lands on the highest chip's face, count minus one thicknesses above base;
    // paintChip draws a width-by-width chip, and the vertical scale flattens it to the face
    // ellipse.
    const qreal top = base.y() - (count - 1) * thickness;
    p.translate(base.x(), top);
    p.scale(1, height / width);
    paintChip(p, QRectF(-width / 2, -width / 2, width, width), value, false);
    p.restore();
}

} // namespace art::tableart
