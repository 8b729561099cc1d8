/*
 * Builds the game's wheel pictures and its window icon from the shared wheelpaint painters, each
 * through cached under its own string key. Most pictures set up a transform that centres and
 * scales the wheel's unit-based drawing into a pixel size, then call paintWheel at a chosen detail
 * level. The large pictures first lay a navy ground and a drop shadow. The dark variant also dims
 * the bowl with a translucent navy wash.
 */
#include "assets/art.h"
#include "assets/art/picturecache.h"
#include "assets/art/wheel_paint.h"

#include <QPainterPath>
#include <QRadialGradient>

namespace art {

namespace {

using namespace wheelpaint;

const QColor kNavy(0, 0, 128);

// The bowl stands on the navy ground and throws a soft shadow down and to the right.
void paintBowlShadow(QPainter& p) {
    // The shadow is centred 3 right and 4.5 down from the wheel and reaches 9 units past its rim.
    // It holds alpha 170 out to 6 units inside the rim, then fades to nothing at the edge.
    QRadialGradient shadow(QPointF(3.0, 4.5), kWheelRadius + 9.0);
    shadow.setColorAt((kWheelRadius - 6.0) / (kWheelRadius + 9.0), QColor(0, 0, 0, 170));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(3.0, 4.5), kWheelRadius + 9.0, kWheelRadius + 9.0);
}

void paintWheelOnNavy(QPainter& p, QSize size, QPointF centre, qreal scale) {
    p.fillRect(QRectF(QPointF(), size), kNavy);
    p.translate(centre);
    p.scale(scale, scale);
    paintBowlShadow(p);
    paintWheel(p, Detail::Full);
}

// Each size gets its own cache key. Dividing by 2·kWheelRadius + 4 fits the diameter plus a 2-unit
// margin on each side into the icon. Icons under 96 px use the Small detail, which leaves out
// numerals and other fine parts.
QPixmap iconWheel(int size) {
    return cached(QStringLiteral("gameIcon%1").arg(size), QSize(size, size), 1.0,
                  [size](QPainter& p) {
                      const qreal scale = size / (2.0 * kWheelRadius + 4.0);
                      p.translate(size / 2.0, size / 2.0);
                      p.scale(scale, scale);
                      paintWheel(p, size >= 96 ? Detail::Full : Detail::Small);
                  });
}

} // namespace

QPixmap wheel(qreal dpr) {
    return cached(QStringLiteral("wheel"), QSize(400, 360), dpr,
                  [](QPainter& p) { paintWheelOnNavy(p, QSize(400, 360), kWheelCentre, 1.0); });
}

QPixmap ball(qreal dpr) {
    return cached(QStringLiteral("ball"), QSize(13, 13), dpr,
                  [](QPainter& p) { paintBall(p, QPointF(6.5, 6.5), 5.5); });
}

QPixmap darkWheel(qreal dpr) {
    return cached(QStringLiteral("darkWheel"), QSize(324, 292), dpr, [](QPainter& p) {
        const QPointF centre(162.0, 146.0);
        // This scale makes the wheel's radius 143 px in the 324 × 292 picture. save/restore drops
        // that transform, so the dimming below is drawn in plain pixel coordinates, which is why
        // its radius is multiplied by scale.
        const qreal scale = 143.0 / kWheelRadius;
        p.save();
        paintWheelOnNavy(p, QSize(324, 292), centre, scale);
        p.restore();
        // Dimmed towards the navy of the window, so that the message's white text reads on it.
        QPainterPath bowl;
        bowl.addEllipse(centre, kWheelRadius * scale, kWheelRadius * scale);
        QRadialGradient dim(centre, kWheelRadius * scale);
        // The wash is most opaque at the centre (alpha 205) and thins to 150 at the rim, leaving
        // more of the wheel's edge visible.
        dim.setColorAt(0.0, QColor(0, 0, 40, 205));
        dim.setColorAt(0.8, QColor(0, 0, 50, 185));
        dim.setColorAt(1.0, QColor(0, 0, 60, 150));
        p.fillPath(bowl, dim);
    });
}

QPixmap smallWheel(qreal dpr) {
    return cached(QStringLiteral("smallWheel"), QSize(96, 89), dpr, [](QPainter& p) {
        // A little flattened: the wheel stands on the table, seen at a slant.
        const qreal scale = 96.0 / (2.0 * kWheelRadius + 4.0);
        p.translate(48.0, 44.5);
        p.scale(scale, scale * 89.0 / 96.0);
        paintWheel(p, Detail::Small);
        // kBallPlaces holds the top-left corners of the 13 × 13 ball picture. Adding 6.5 gives the
        // ball's centre, and subtracting kWheelCentre puts it in wheel-centred units, the same
        // conversion pockets() uses. The ball is drawn with radius 9 units.
        const QPoint place = kBallPlaces[11];
        paintBall(p, QPointF(place) + QPointF(6.5, 6.5) - kWheelCentre, 9.0);
    });
}

QIcon gameIcon() {
    QIcon icon;
    // Seven sizes, each painted and cached by iconWheel, so the platform can pick the nearest one.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(iconWheel(size));
    return icon;
}

} // namespace art
