/*
 * Paints the splash picture as though photographed: a Camera projects the wheel's world
 * coordinates in perspective, and the helpers build cylinder sides, floor-plane transforms and
 * shading from it. The painting composes separate layers back to front: the backdrop, blurred chip
 * stacks far behind, the wheel scene made of a sharp and a blurred copy blended by a vertical
 * focus mask round the ball, and strongly blurred chip stacks in front. The finished picture gets
 * film grain and is cached once per ratio.
 */
#include "assets/art.h"
#include "assets/art/picturecache.h"
#include "assets/art/wheel_paint.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

namespace {

using namespace wheelpaint;

constexpr QSize kSplashSize(410, 273);

// A camera looking down at the wheel from the front, so that the picture has the perspective
// of a photograph. World units are those of the wheel picture; z points up from the wheel's
// face, y towards the camera.
class Camera {
public:
    // The elevation comes in degrees; its sine and cosine are worked out once here for every later
    // projection.
    Camera(QPointF origin, qreal scale, qreal elevation, qreal distance)
        : m_origin(origin), m_scale(scale), m_sin(std::sin(qDegreesToRadians(elevation))),
          m_cos(std::cos(qDegreesToRadians(elevation))), m_distance(distance) {}

    // Perspective divide: points nearer the camera get a larger factor. The elevation turns y and
    // z into the picture's y, so a larger z moves a point up. The wheel centre (0, 0, 0) has depth
    // 1000, factor 1, and lands at the origin (298, 86).
    QPointF project(qreal x, qreal y, qreal z) const {
        const qreal f = m_distance / depth(y, z);
        return m_origin + m_scale * f * QPointF(x, y * m_sin - z * m_cos);
    }

    // How many pixels one world unit covers at a point.
    qreal unit(qreal y, qreal z) const { return m_scale * m_distance / depth(y, z); }

    // Maps a horizontal plane at height z, in its own x and y, to the picture.
    QTransform plane(qreal z) const {
        // The four corners of a 400 × 400 square fix the mapping; since the perspective image of a
        // plane is a projective map, any other point of the plane maps as project would map it.
        constexpr qreal e = 200.0;
        const QPolygonF square{QPointF(-e, -e), QPointF(e, -e), QPointF(e, e), QPointF(-e, e)};
        QPolygonF image;
        for (const QPointF& corner : square)
            image << project(corner.x(), corner.y(), z);
        QTransform transform;
        QTransform::quadToQuad(square, image, transform);
        return transform;
    }

private:
    // Distance along the line of sight: larger y (towards the camera) or larger z (up) is nearer,
    // and nearer points come out larger.
    qreal depth(qreal y, qreal z) const { return m_distance - y * m_cos - z * m_sin; }

    QPointF m_origin;
    qreal m_scale;
    qreal m_sin;
    qreal m_cos;
    qreal m_distance;
};

const Camera& camera() {
    // Built on first use; origin (298, 86), 0.74 pixels per world unit at the centre, 44 degrees
    // of elevation and a distance of 1000.
    static const Camera c(QPointF(298.0, 86.0), 0.74, 44.0, 1000.0);
    return c;
}

// The wheel face lies at z = 0 and the floor at z = -30.
constexpr qreal kBowlHeight = 30.0;
// The wheel is turned so that the pocket with the ball faces the camera.
constexpr qreal kWheelTurn = 64.0;
// Index into pockets(); both paintBallInPocket and paintSplash derive the ball's place from it in
// the same way, so the focus follows the ball.
constexpr int kBallPlace = 23;

// The part of an upright cylinder that faces the camera, between two heights.
QPolygonF cylinderSide(QPointF centre, qreal radius, qreal bottom, qreal top, qreal from = 90.0,
                       qreal to = 270.0) {
    // The top edge runs from `from` to `to` and the bottom edge back, 73 points each, so the
    // polygon closes into a band between the two heights.
    QPolygonF side;
    constexpr int kSteps = 72;
    for (int i = 0; i <= kSteps; ++i) {
        const QPointF p = centre + polar(radius, from + (to - from) * i / kSteps);
        side << camera().project(p.x(), p.y(), top);
    }
    for (int i = kSteps; i >= 0; --i) {
        const QPointF p = centre + polar(radius, from + (to - from) * i / kSteps);
        side << camera().project(p.x(), p.y(), bottom);
    }
    return side;
}

// Light and shade across a cylinder seen from the front: lit from the left.
QLinearGradient cylinderShading(const QPolygonF& side, const QColor& colour) {
    // The gradient spans the polygon's bounding box from left to right, brightest near 0.3 of its
    // width and darkest at the right edge.
    const QRectF box = side.boundingRect();
    QLinearGradient gradient(box.left(), 0, box.right(), 0);
    gradient.setColorAt(0.0, colour.darker(170));
    gradient.setColorAt(0.18, colour.lighter(125));
    gradient.setColorAt(0.3, colour.lighter(150));
    gradient.setColorAt(0.42, colour);
    gradient.setColorAt(0.85, colour.darker(190));
    gradient.setColorAt(1.0, colour.darker(260));
    return gradient;
}

void paintBackdrop(QPainter& p) {
    // A seamless white studio sweep, lit from above left, the far wall a little greyer.
    QLinearGradient sweep(0, 0, 0, kSplashSize.height());
    // Top to bottom the backdrop goes from grey to nearly white, and a faint warm glow centred at
    // (120, 150) lies over it.
    sweep.setColorAt(0.0, QColor(186, 184, 188));
    sweep.setColorAt(0.35, QColor(222, 220, 221));
    sweep.setColorAt(0.7, QColor(246, 245, 243));
    sweep.setColorAt(1.0, QColor(252, 251, 249));
    p.fillRect(QRect(QPoint(), kSplashSize), sweep);
    QRadialGradient lamp(QPointF(120, 150), 260);
    lamp.setColorAt(0.0, QColor(255, 253, 248, 150));
    lamp.setColorAt(1.0, QColor(255, 253, 248, 0));
    p.fillRect(QRect(QPoint(), kSplashSize), lamp);
}

struct ChipStack {
    // In the floor plane's own x and y, as taken by Camera::plane.
    QPointF place; // on the floor
    int chips;
    QColor colour;
};

void paintChipStack(QPainter& p, const ChipStack& stack) {
    constexpr qreal kRadius = 24.0;
    constexpr qreal kThickness = 4.2;
    const qreal floor = -kBowlHeight;
    p.save();
    // The shadow is drawn flat in the floor plane, offset by (5, 7), before any chip so that the
    // chips cover it.
    p.setTransform(camera().plane(floor), true);
    QRadialGradient shadow(stack.place + QPointF(5.0, 7.0), kRadius * 1.5);
    shadow.setColorAt(0.55, QColor(0, 0, 0, 120));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(stack.place + QPointF(5.0, 7.0), kRadius * 1.5, kRadius * 1.5);
    p.restore();
    // Chips go bottom up, each 4.2 thick, so every chip covers the one below; for 11 chips the top
    // lies at -30 + 46.2 = 16.2.
    for (int i = 0; i < stack.chips; ++i) {
        const qreal bottom = floor + i * kThickness;
        const qreal top = bottom + kThickness;
        const QPolygonF side = cylinderSide(stack.place, kRadius, bottom, top);
        p.setPen(Qt::NoPen);
        p.setBrush(cylinderShading(side, stack.colour));
        p.drawPolygon(side);
        // The white inlays on the edge of a casino chip.
        for (int k = 0; k < 8; ++k) {
            // Eight inlays 45 degrees apart from 22.5, each chip turned 17 degrees further than
            // the one below so they do not line up; only angles from 100 to 260 are drawn, which
            // keeps each 14-degree inlay within the facing half. For chip 1, inlay 2: 22.5 + 90 +
            // 17 = 129.5, drawn.
            const qreal at = 22.5 + 45.0 * k + i * 17.0;
            const qreal angle = std::fmod(at, 360.0);
            if (angle < 100.0 || angle > 260.0)
                continue;
            const QPolygonF inlay = cylinderSide(stack.place, kRadius + 0.1, bottom + 0.4,
                                                 top - 0.4, angle - 7.0, angle + 7.0);
            p.setBrush(QColor(240, 238, 232, 220));
            p.drawPolygon(inlay);
        }
    }
    // The top face is painted in the plane at the stack's top height, with a dashed ring and a
    // lighter centre disc.
    const qreal top = floor + stack.chips * kThickness;
    p.save();
    p.setTransform(camera().plane(top), true);
    p.translate(stack.place);
    p.setPen(Qt::NoPen);
    p.setBrush(stack.colour.lighter(115));
    p.drawEllipse(QPointF(), kRadius, kRadius);
    QPen dashes(QColor(245, 242, 236), 2.6);
    dashes.setDashPattern({1.6, 1.6});
    p.setPen(dashes);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(), kRadius - 3.0, kRadius - 3.0);
    p.setPen(QPen(stack.colour.darker(130), 0.8));
    p.setBrush(stack.colour.lighter(135));
    p.drawEllipse(QPointF(), kRadius - 8.0, kRadius - 8.0);
    p.restore();
}

void paintBowl(QPainter& p) {
    const QPointF centre;
    // Its reflection in the glossy floor, fading with distance from the foot.
    QPolygonF mirrored = cylinderSide(centre, kWheelRadius, -2.0 * kBowlHeight, -kBowlHeight);
    const QRectF reach = mirrored.boundingRect();
    QLinearGradient fade(0, reach.top() + reach.height() * 0.45, 0, reach.bottom());
    fade.setColorAt(0.0, QColor(70, 34, 16, 90));
    fade.setColorAt(1.0, QColor(70, 34, 16, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(fade);
    p.drawPolygon(mirrored);
    // The soft shadow on the floor round the foot.
    p.save();
    // The shadow is drawn after the reflection and before the side, so the bowl's side covers its
    // inner part.
    p.setTransform(camera().plane(-kBowlHeight), true);
    QRadialGradient shadow(QPointF(8.0, 10.0), kWheelRadius * 1.14);
    shadow.setColorAt(0.84, QColor(0, 0, 0, 150));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setBrush(shadow);
    p.drawEllipse(QPointF(8.0, 10.0), kWheelRadius * 1.14, kWheelRadius * 1.14);
    p.restore();
    // The lacquered wooden side of the bowl with a brass band under the rim.
    const QPolygonF side = cylinderSide(centre, kWheelRadius, -kBowlHeight, 0.0);
    p.setBrush(cylinderShading(side, QColor(120, 58, 26)));
    p.drawPolygon(side);
    // The band and the foot use slightly larger radii and are drawn after the side, so they stand
    // just proud of it: the band from -7 to -4.5, the foot the lowest 5 units.
    const QPolygonF band = cylinderSide(centre, kWheelRadius + 0.2, -7.0, -4.5);
    p.setBrush(cylinderShading(band, QColor(196, 160, 86)));
    p.drawPolygon(band);
    const QPolygonF foot =
        cylinderSide(centre, kWheelRadius + 0.3, -kBowlHeight, -kBowlHeight + 5.0);
    p.setBrush(cylinderShading(foot, QColor(60, 28, 12)));
    p.drawPolygon(foot);
}

void paintFace(QPainter& p) {
    p.save();
    // The flat wheel is painted in the face plane turned by kWheelTurn, without its turret, which
    // paintTurret draws upright.
    p.setTransform(camera().plane(0.0), true);
    p.rotate(kWheelTurn);
    paintWheel(p, Detail::NoTurret);
    p.restore();
}

// The turret stands up from the cone: a domed base, a spindle and a cross of four arms.
void paintTurret(QPainter& p) {
    const Camera& c = camera();
    constexpr qreal kArmHeight = 20.0;
    constexpr qreal kArmLength = 27.0;
    p.save();
    // The turret's shadow and domed base are flat in the face plane; the spindle and arms below
    // are projected point by point.
    p.setTransform(c.plane(0.0), true);
    QRadialGradient shadow(QPointF(14.0, 16.0), 34.0);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 110));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(14.0, 16.0), 34.0, 34.0);
    QRadialGradient base(QPointF(-5.0, -6.0), 18.0);
    base.setColorAt(0.0, QColor(255, 246, 214));
    base.setColorAt(0.5, QColor(190, 158, 92));
    base.setColorAt(1.0, QColor(98, 74, 36));
    p.setBrush(base);
    p.drawEllipse(QPointF(), 14.0, 14.0);
    p.restore();

    const QPointF foot = c.project(0, 0, 3.0);
    const QPointF head = c.project(0, 0, kArmHeight + 2.0);
    const qreal spindle = 3.6 * c.unit(0, kArmHeight);
    QLinearGradient rod(foot.x() - spindle, 0, foot.x() + spindle, 0);
    rod.setColorAt(0.0, QColor(110, 110, 116));
    rod.setColorAt(0.3, QColor(250, 250, 252));
    rod.setColorAt(0.7, QColor(120, 120, 126));
    rod.setColorAt(1.0, QColor(70, 70, 76));

    struct Arm {
        QPointF tip;
        qreal y;
    };
    std::vector<Arm> arms;
    for (qreal angle : {45.0, 135.0, 225.0, 315.0}) {
        // The four arms form a diagonal cross turned with the wheel.
        const QPointF end = polar(kArmLength, angle + kWheelTurn);
        arms.push_back({end, end.y()});
    }
    // Sorting by y puts the far arms first: those with y < 0 are drawn before the spindle, the
    // rest after, so the spindle hides the back arms and the front arms cover it.
    std::sort(arms.begin(), arms.end(), [](const Arm& a, const Arm& b) { return a.y < b.y; });
    const auto paintArm = [&](const Arm& arm) {
        const QPointF from = c.project(0, 0, kArmHeight);
        const QPointF to = c.project(arm.tip.x(), arm.tip.y(), kArmHeight);
        // Widths scale with unit() at each tip, so nearer arms come out thicker.
        const qreal width = 3.8 * c.unit(arm.tip.y(), kArmHeight);
        p.setPen(QPen(QColor(92, 92, 98), width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
        p.setPen(QPen(QColor(236, 236, 240), width * 0.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from - QPointF(0, width * 0.25), to - QPointF(0, width * 0.25));
        paintChromeSphere(p, to, 4.2 * c.unit(arm.tip.y(), kArmHeight));
    };
    for (const Arm& arm : arms)
        if (arm.y < 0)
            paintArm(arm);
    p.setPen(Qt::NoPen);
    p.setBrush(rod);
    p.drawRect(
        QRectF(QPointF(foot.x() - spindle, head.y()), QPointF(foot.x() + spindle, foot.y())));
    paintChromeSphere(p, head, 5.0 * c.unit(0, kArmHeight));
    for (const Arm& arm : arms)
        if (arm.y >= 0)
            paintArm(arm);
}

void paintBallInPocket(QPainter& p) {
    const Camera& c = camera();
    const Pocket& pocket = pockets()[kBallPlace];
    // The ball lies at radius 118 on the middle angle of its pocket, turned like the face.
    const QPointF place = polar(118.0, (pocket.from + pocket.to) / 2 + kWheelTurn);
    constexpr qreal kRadius = 6.0;
    const qreal size = c.unit(place.y(), kRadius);
    p.save();
    p.setTransform(c.plane(0.0), true);
    QRadialGradient shadow(place + QPointF(3.0, 3.5), kRadius * 1.6);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 170));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(place + QPointF(3.0, 3.5), kRadius * 1.6, kRadius * 1.6);
    p.restore();
    // Its shadow lies flat on the face; the ball's centre is raised to 0.8 of its radius above the
    // face, and its size is the radius times the pixels per unit there.
    paintBall(p, c.project(place.x(), place.y(), kRadius * 0.8), kRadius * size);
}

// Sharp where the ball lies, softer towards the back of the wheel and the front of the floor.
QLinearGradient focus(qreal ballY, bool sharp) {
    // With sharp, the mask is opaque from ballY - 30 to ballY + 25 and transparent above ballY -
    // 95 and below ballY + 90, with ramps between; the soft mask is its complement, so the two
    // alphas add up to 255 on every row. If ballY were 200, the stops fall at 105/273, 170/273,
    // 225/273 and, clamped, 1.
    const int in = sharp ? 255 : 0;
    const int out = 255 - in;
    const qreal h = kSplashSize.height();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, QColor(0, 0, 0, out));
    g.setColorAt(std::clamp((ballY - 95.0) / h, 0.0, 1.0), QColor(0, 0, 0, out));
    g.setColorAt(std::clamp((ballY - 30.0) / h, 0.0, 1.0), QColor(0, 0, 0, in));
    g.setColorAt(std::clamp((ballY + 25.0) / h, 0.0, 1.0), QColor(0, 0, 0, in));
    g.setColorAt(std::clamp((ballY + 90.0) / h, 0.0, 1.0), QColor(0, 0, 0, out));
    g.setColorAt(1.0, QColor(0, 0, 0, out));
    return g;
}

// DestinationIn keeps the layer's pixels weighted by the mask's alpha; the layer comes by value,
// so the caller's image is left as it was.
QImage masked(QImage layer, const QLinearGradient& mask) {
    QPainter p(&layer);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(QRect(QPoint(), kSplashSize), mask);
    return layer;
}

// Film grain: without it the drawing looks too clean to be a photograph.
void addGrain(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = static_cast<int>(std::lround(3.0 * noise(x * 0.9 + y * 57.3, 5) +
                                                       2.0 * noise(y * 1.3 + x * 31.1, 9)));
            const QRgb c = line[x];
            // The image is premultiplied, so each colour channel is clamped to at most its alpha.
            line[x] = qRgba(std::clamp(qRed(c) + n, 0, qAlpha(c)),
                            std::clamp(qGreen(c) + n, 0, qAlpha(c)),
                            std::clamp(qBlue(c) + n, 0, qAlpha(c)), qAlpha(c));
        }
    }
}

void paintSplash(QPainter& p, qreal dpr) {
    // Blur radii are in device pixels, so they scale with the rounded ratio: at ratio 2 a radius
    // of 2 becomes 4.
    const int px = static_cast<int>(std::lround(dpr));
    paintBackdrop(p);

    // The far stacks lie behind and left of the wheel and are blurred on their own before being
    // drawn over the backdrop.
    QImage far = render(kSplashSize, dpr, [](QPainter& q) {
        paintChipStack(q, {QPointF(-380.0, -150.0), 11, QColor(22, 64, 150)});
        paintChipStack(q, {QPointF(-330.0, -95.0), 7, QColor(168, 24, 30)});
        paintChipStack(q, {QPointF(-262.0, -40.0), 4, QColor(30, 120, 70)});
    });
    blur(far, 2 * px);
    p.drawImage(QPointF(), far);

    const QImage scene = render(kSplashSize, dpr, [](QPainter& q) {
        paintBowl(q);
        paintFace(q);
        paintTurret(q);
        paintBallInPocket(q);
    });
    // Copying the scene keeps a sharp and a blurred version, which the two complementary masks
    // blend by height.
    QImage soft = scene;
    blur(soft, 2 * px);
    const Pocket& pocket = pockets()[kBallPlace];
    // The same place as in paintBallInPocket, projected at the face height to find the ball's row.
    const QPointF ballPlace = polar(118.0, (pocket.from + pocket.to) / 2 + kWheelTurn);
    const qreal ballY = camera().project(ballPlace.x(), ballPlace.y(), 0).y();
    QImage sharpPart = masked(scene, focus(ballY, true));
    QImage softPart = masked(soft, focus(ballY, false));
    {
        QPainter mix(&softPart);
        mix.setCompositionMode(QPainter::CompositionMode_Plus);
        mix.drawImage(QPointF(), sharpPart);
    }
    p.drawImage(QPointF(), softPart);

    // The near stacks lie in front of the wheel and get the strongest blur, drawn last over
    // everything.
    QImage near = render(kSplashSize, dpr, [](QPainter& q) {
        paintChipStack(q, {QPointF(48.0, 226.0), 5, QColor(26, 26, 30)});
        paintChipStack(q, {QPointF(104.0, 256.0), 2, QColor(160, 20, 28)});
    });
    blur(near, 5 * px);
    p.drawImage(QPointF(), near);
}

} // namespace

QPixmap splash(qreal dpr) {
    return cached(QStringLiteral("splash"), kSplashSize, dpr, [](QPainter& p) {
        // The photograph is rendered at the ratio of the cache's own image, so the grain is added
        // per device pixel of the final picture; the grain needs a QImage whose pixels it can
        // change, which is why the whole splash is rendered into one before being drawn.
        const qreal ratio = p.device()->devicePixelRatioF();
        QImage photo = render(kSplashSize, ratio, [ratio](QPainter& q) { paintSplash(q, ratio); });
        addGrain(photo);
        p.drawImage(QPointF(), photo);
    });
}

} // namespace art
