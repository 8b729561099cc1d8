/*
 * Paints the small roulette wheel that stands on the table, 96 × 89, as a flat ring drawing
 * squashed vertically. It fills a sequence of concentric rings from the outside in: rim, ball
 * track, 37 coloured pocket segments with their dividers, gold outlines, the cone, a chrome
 * turret, the ball and a gloss highlight. Each step paints over the ones before it, so the order
 * sets what shows on top. The steps share the painter's pen and brush, and each one sets whatever
 * it needs before drawing. smallWheel hands the painting to tableart::cached under the SmallWheel
 * key.
 */
#include "assets/art.h"
#include "assets/art/table_paint.h"
#include "rules/rules.h"

#include <QConicalGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace art {

namespace {

constexpr QSize kSmallWheelSize{96, 89};
// Each pocket spans 360 / 37 ≈ 9.73°.
constexpr int kPockets = 37;
constexpr qreal kPocketAngle = 360.0 / kPockets;

// Radii of the wheel's rings, outside in, for a wheel 96 wide.
constexpr qreal kRim = 47.4;
constexpr qreal kTrack = 40;
constexpr qreal kPlate = 33.5;
constexpr qreal kPocketRing = 28.5;
constexpr qreal kCone = 23;
constexpr qreal kTurret = 7.5;

// Takes a wheel position, not a number: rules::WheelNumber maps the position to the number printed
// there. Zero is green; the rest are red or near-black according to rules::IsRed.
QColor pocketColour(int position) {
    const std::int16_t number = rules::WheelNumber(static_cast<std::int16_t>(position));
    if (number == 0) {
        return QColor(18, 140, 64);
    }
    return rules::IsRed(number) ? QColor(196, 22, 36) : QColor(26, 26, 28);
}

// Angles are in Qt's arc convention: degrees counter-clockwise from three o'clock. The outer arc
// runs forward by span, the inner arc runs back by -span to the start angle, and closing the path
// joins them into one band.
QPainterPath ringSegment(qreal outer, qreal inner, qreal from, qreal span) {
    const QRectF o(-outer, -outer, 2 * outer, 2 * outer);
    const QRectF i(-inner, -inner, 2 * inner, 2 * inner);
    QPainterPath path;
    path.arcMoveTo(o, from);
    path.arcTo(o, from, span);
    path.arcTo(i, from + span, -span);
    path.closeSubpath();
    return path;
}

// The inner ellipse cuts a hole because QPainterPath fills odd-even by default. Setting Qt::NoPen
// here also means the pocket loop below, which only changes the brush, draws its segments without
// outlines.
void fillRing(QPainter& p, qreal outer, qreal inner, const QBrush& brush) {
    QPainterPath ring;
    ring.addEllipse(QPointF(0, 0), outer, outer);
    ring.addEllipse(QPointF(0, 0), inner, inner);
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(ring);
}

void paintSmallWheel(QPainter& p) {
    // Moves the origin to the picture's centre (48, 44.5). Scaling y by 89 / 96 ≈ 0.927 turns
    // every circle into an ellipse 96 wide and 89 tall, so all radii stay in the wheel's 96-wide
    // units.
    p.translate(kSmallWheelSize.width() / 2.0, kSmallWheelSize.height() / 2.0);
    p.scale(1, qreal(kSmallWheelSize.height()) / kSmallWheelSize.width());

    QRadialGradient rim(QPointF(-12, -14), kRim * 1.5);
    rim.setColorAt(0.0, QColor(0xc0, 0x7a, 0x44));
    rim.setColorAt(0.6, QColor(0x7a, 0x3a, 0x16));
    rim.setColorAt(1.0, QColor(0x3a, 0x18, 0x08));
    fillRing(p, kRim, kTrack, rim);

    QRadialGradient track(QPointF(0, 0), kTrack);
    track.setColorAt(0.8, QColor(0x24, 0x12, 0x08));
    track.setColorAt(1.0, QColor(0x52, 0x2c, 0x14));
    fillRing(p, kTrack, kPlate, track);

    // Pocket 0 at the top; positions run counter-clockwise as the ball places do.
    for (int position = 0; position < kPockets; ++position) {
        // Position 0 spans 85.14° to 94.86°, centred on 90°, which is the top. Higher positions
        // move counter-clockwise.
        const qreal from = 90 + (position - 0.5) * kPocketAngle;
        const QColor colour = pocketColour(position);
        p.setBrush(colour);
        p.drawPath(ringSegment(kPlate, kPocketRing, from, kPocketAngle));
        // The inner band of each pocket, between kPocketRing and kCone, takes the same colour
        // darkened to read as the pocket floor.
        p.setBrush(colour.darker(150));
        p.drawPath(ringSegment(kPocketRing, kCone, from, kPocketAngle));
    }
    p.setPen(QPen(QColor(226, 200, 128), 0.7));
    for (int position = 0; position < kPockets; ++position) {
        // (cos, -sin) flips y so these angles match Qt's counter-clockwise arc angles. Each
        // divider therefore falls on a segment edge, running from the cone out to the plate.
        const qreal angle = qDegreesToRadians(90 + (position - 0.5) * kPocketAngle);
        const QPointF direction(std::cos(angle), -std::sin(angle));
        p.drawLine(direction * kCone, direction * kPlate);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(226, 200, 128), 0.9));
    for (qreal radius : {kPlate, kPocketRing, kCone}) {
        p.drawEllipse(QPointF(0, 0), radius, radius);
    }
    p.setPen(QPen(QColor(240, 214, 140), 1.0));
    p.drawEllipse(QPointF(0, 0), kTrack, kTrack);
    p.setPen(QPen(QColor(20, 8, 2), 0.9));
    p.drawEllipse(QPointF(0, 0), kRim - 0.3, kRim - 0.3);

    QRadialGradient cone(QPointF(-5, -6), kCone * 1.3);
    cone.setColorAt(0.0, QColor(0xd8, 0x98, 0x58));
    cone.setColorAt(0.5, QColor(0x9a, 0x52, 0x22));
    cone.setColorAt(1.0, QColor(0x4e, 0x24, 0x0c));
    p.setPen(Qt::NoPen);
    p.setBrush(cone);
    // The radius 0.5 smaller than kCone leaves the outer part of the 0.9-wide gold circle drawn at
    // kCone visible around the cone.
    p.drawEllipse(QPointF(0, 0), kCone - 0.5, kCone - 0.5);

    // The turret: a chrome hub with four arms ending in knobs.
    QConicalGradient chrome(QPointF(0, 0), 45);
    chrome.setColorAt(0.0, QColor(250, 250, 250));
    chrome.setColorAt(0.25, QColor(130, 130, 138));
    chrome.setColorAt(0.5, QColor(235, 235, 240));
    chrome.setColorAt(0.75, QColor(110, 110, 118));
    chrome.setColorAt(1.0, QColor(250, 250, 250));
    p.setPen(QPen(QColor(90, 90, 96), 0.6));
    p.setBrush(chrome);
    for (int arm = 0; arm < 4; ++arm) {
        p.save();
        // Arms point to 45°, 135°, 225° and 315°. Each bar runs from radius 17 to the centre, and
        // its knob sits at radius 17.5.
        p.rotate(45 + 90 * arm);
        p.drawRoundedRect(QRectF(-1.4, -kCone + 6, 2.8, kCone - 6), 1.2, 1.2);
        p.drawEllipse(QPointF(0, -kCone + 5.5), 2.4, 2.4);
        p.restore();
    }
    // The hub is drawn after the arms so that it covers their inner ends; it still uses the chrome
    // brush and grey pen.
    p.drawEllipse(QPointF(0, 0), kTurret, kTurret);
    p.setBrush(QColor(255, 255, 255, 170));
    p.setPen(Qt::NoPen);
    // A translucent white spot up and to the left is the highlight from the top-left light.
    p.drawEllipse(QPointF(-2, -2.5), 2.2, 1.6);

    // The ball resting in a pocket.
    const qreal ballAngle = qDegreesToRadians(90 + 11 * kPocketAngle);
    const QPointF ball = QPointF(std::cos(ballAngle), -std::sin(ballAngle)) * 25.8;
    QRadialGradient shine(ball - QPointF(0.8, 0.9), 3.2);
    shine.setColorAt(0.0, QColor(255, 255, 255));
    shine.setColorAt(1.0, QColor(170, 170, 178));
    p.setBrush(shine);
    p.drawEllipse(ball, 2.4, 2.4);

    // Gloss over the polished rim.
    QConicalGradient gloss(QPointF(0, 0), 135);
    gloss.setColorAt(0.0, QColor(255, 235, 200, 80));
    gloss.setColorAt(0.12, QColor(255, 235, 200, 0));
    gloss.setColorAt(0.88, QColor(255, 235, 200, 0));
    gloss.setColorAt(1.0, QColor(255, 235, 200, 80));
    // The conical gradient starts at 135°, the upper left in Qt's angles. Its alpha of 80 fades to
    // 0 within 0.12 of a turn each way, giving about ±43° of glow. Insetting the ring by one unit
    // on each side keeps the dark rim edges unglossed.
    fillRing(p, kRim - 1, kTrack + 1, gloss);
}

} // namespace

// The lambda paints in the 96 × 89 logical coordinates; dpr and the SmallWheel key are passed to
// tableart::cached alongside it.
QPixmap smallWheel(qreal dpr) {
    return tableart::cached(tableart::Picture::SmallWheel, 0, dpr, kSmallWheelSize,
                            [](QPainter& p) { paintSmallWheel(p); });
}

} // namespace art
