/*
 * Paints the detailed roulette wheel in wheel units around the origin, with angles measured
 * clockwise from the top. paintWheel samples procedural wood into an image at the painter's
 * resolution and clips it to the disc. It then layers the rim and track, the number ring, the
 * pockets, the cone and optionally the turret, and finishes with a lamp glow. Most layers are a
 * base fill followed by translucent radial profiles and conical sheens that fake relief and
 * reflections. pockets() derives each pocket's angular span once from the ball places, and the
 * numbers, pockets and dividers all share it. Value noise, box blur and polar helpers are exported
 * for other pictures.
 */
#include "assets/art/wheel_paint.h"

#include "assets/art.h"
#include "rules/rules.h"

#include <QConicalGradient>
#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace art::wheelpaint {

namespace {

// Radii of the wheel's rings, outside in.
constexpr qreal kRimInner = 166.0;
constexpr qreal kTrackInner = 152.0;
constexpr qreal kNumbersOuter = 150.5;
constexpr qreal kNumbersInner = 132.0;
constexpr qreal kPocketsOuter = 131.0;
constexpr qreal kPocketsInner = 103.0;
constexpr qreal kNumberRadius = 141.0;

// The light comes from the top left, as in the rest of the game's pictures.
constexpr qreal kLightAngle = 315.0;

// Degrees clockwise from the top, as the pockets are measured.
qreal angleOf(QPointF p) {
    // atan2(x, -y) gives 0 for a point straight up, since y grows downwards, and 90 for a point to
    // the right. Negative results on the left half get 360 added, so the range is 0 ≤ a < 360.
    const qreal a = qRadiansToDegrees(std::atan2(p.x(), -p.y()));
    return a < 0 ? a + 360.0 : a;
}

qreal wrapped(qreal degrees) {
    // std::remainder returns the signed difference of at most 180° either way. For example, 350
    // becomes -10, which is the shorter way round.
    return std::remainder(degrees, 360.0);
}

QColor mixed(const QColor& a, const QColor& b, qreal t) {
    // t is clamped because woodAt passes 0.5 + 0.6·g, which leaves 0 … 1 when |g| exceeds about
    // 0.83. Without the clamp the colour channels would overshoot.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor shade(int gray, int alpha) {
    return QColor(gray, gray, gray, alpha);
}

QRectF circleRect(qreal radius) {
    return {-radius, -radius, 2 * radius, 2 * radius};
}

// The hole runs the other way round, not by the fill rule: a perspective transform of the
// path drops the fill rule.
QPainterPath ring(qreal inner, qreal outer) {
    QPainterPath path;
    path.addEllipse(circleRect(outer));
    QPainterPath hole;
    hole.addEllipse(circleRect(inner));
    path.addPath(hole.toReversed());
    return path;
}

QPainterPath sector(qreal inner, qreal outer, qreal from, qreal to) {
    QPainterPath path;
    // Qt arcs run counter-clockwise from three o'clock, so a clockwise-from-top angle a becomes 90
    // - a and the sweep is negated. For from 0, to 10, the outer arc starts at Qt 90° and sweeps
    // -10°. The inner arc then returns from 90 - to, so the band closes. It expects to ≥ from.
    path.arcMoveTo(circleRect(outer), 90.0 - from);
    path.arcTo(circleRect(outer), 90.0 - from, -(to - from));
    path.arcTo(circleRect(inner), 90.0 - to, to - from);
    path.closeSubpath();
    return path;
}

// A radial profile of light and shade over a ring: (radius, colour) pairs from the centre out.
QRadialGradient profile(qreal outer, std::initializer_list<std::pair<qreal, QColor>> stops) {
    // Stops are given as absolute radii and divided by outer to become gradient positions, so they
    // must lie between 0 and outer.
    QRadialGradient gradient(QPointF(), outer);
    for (const auto& [radius, colour] : stops)
        gradient.setColorAt(radius / outer, colour);
    return gradient;
}

// Reflections that run round a ring, as (degrees clockwise from the top, colour) pairs.
QConicalGradient sheen(std::vector<std::pair<qreal, QColor>> stops) {
    // Qt's conical gradient runs counter-clockwise from the start angle.
    QConicalGradient gradient(QPointF(), 90.0);
    for (auto& stop : stops)
        stop.first = std::fmod(std::fmod(360.0 - stop.first, 360.0) + 360.0, 360.0) / 360.0;
    // Stops are sorted by position so that front and back are the stops nearest the 0/1 seam.
    std::sort(stops.begin(), stops.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // The seam colour is interpolated between the last and first stops by the share of the gap
    // that lies before 1. With the last stop at 0.9 and the first at 0.1, t = 0.1 / 0.2 = 0.5.
    // Setting the same colour at 0 and 1 removes the jump where the gradient wraps.
    const QColor wrap =
        mixed(stops.front().second, stops.back().second,
              (1.0 - stops.back().first) / (1.0 - stops.back().first + stops.front().first));
    gradient.setColorAt(0.0, wrap);
    for (const auto& [position, colour] : stops)
        gradient.setColorAt(position, colour);
    gradient.setColorAt(1.0, wrap);
    return gradient;
}

// A white highlight of the given alpha sits at the light angle and fades to nothing spread degrees
// either side, with a half-strength reflection opposite. For lightSheen(70, 40), the peak is at
// 315, it fades out at 275 and 355, and the reflection has alpha 35 at 135.
QConicalGradient lightSheen(int strength, qreal spread) {
    return sheen({{kLightAngle - spread, shade(255, 0)},
                  {kLightAngle, shade(255, strength)},
                  {kLightAngle + spread, shade(255, 0)},
                  {kLightAngle + 180.0 - spread, shade(255, 0)},
                  {kLightAngle + 180.0, shade(255, strength / 2)},
                  {kLightAngle + 180.0 + spread, shade(255, 0)}});
}

// Opaque grey bands around a ring. They are brightest (250) towards the lamp at 315° and darkest
// (95) at 180°, the bottom, so thin strokes read as polished metal.
QConicalGradient chrome() {
    return sheen({{0.0, shade(205, 255)},
                  {kLightAngle - 20.0, shade(150, 255)},
                  {kLightAngle, shade(250, 255)},
                  {kLightAngle + 25.0, shade(170, 255)},
                  {90.0, shade(120, 255)},
                  {kLightAngle - 180.0, shade(225, 255)},
                  {180.0, shade(95, 255)},
                  {230.0, shade(140, 255)}});
}

// The same idea as chrome, in golden tones: brightest at the light angle and deepest near the
// bottom right.
QConicalGradient brass() {
    return sheen({{0.0, QColor(226, 190, 110)},
                  {kLightAngle, QColor(255, 240, 190)},
                  {90.0, QColor(150, 110, 45)},
                  {kLightAngle - 180.0, QColor(235, 205, 130)},
                  {210.0, QColor(120, 85, 35)}});
}

std::uint32_t hashed(std::int64_t i, int seed) {
    // Multiplies by odd constants in 64 bits, keeps the low 32 bits, then mixes them with
    // xor-shifts. The same (i, seed) always gives the same value, so the wood looks identical
    // every time it is painted.
    auto h = static_cast<std::uint32_t>(i * 374761393LL + seed * 668265263LL);
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

qreal lattice(std::int64_t i, int seed) {
    // Maps the full 32-bit range onto -1 … 1: 0 gives -1, and 4294967295 / 2147483647.5 - 1 gives
    // exactly 1.
    return hashed(i, seed) / 2147483647.5 - 1.0;
}

// Grain that wanders: a few octaves of noise over a coordinate that is itself disturbed.
qreal grain(qreal x, qreal wobble, int seed) {
    // The warp shifts x by up to 2.2 noise cells. The octave weights 0.55 + 0.3 + 0.15 sum to 1,
    // so the grain stays within -1 … 1.
    const qreal warped = x + 2.2 * noise(wobble, seed + 7);
    return 0.55 * noise(warped, seed) + 0.3 * noise(warped * 2.7, seed + 1) +
           0.15 * noise(warped * 7.3, seed + 2);
}

struct WoodTone {
    QColor light;
    QColor dark;
};

constexpr int kVeneerLeaves = 8;

// One sample of the wheel's wood at a point, in wheel units: turned grain on the rim and the
// ball track, a sunburst of book-matched veneer leaves on the cone.
QRgb woodAt(QPointF p) {
    // Function statics, built once and shared by every sample.
    static const WoodTone rim{QColor(205, 128, 64), QColor(118, 56, 24)};
    static const WoodTone track{QColor(104, 50, 22), QColor(52, 22, 9)};
    static const WoodTone cone{QColor(214, 152, 86), QColor(158, 98, 48)};
    const qreal r = std::hypot(p.x(), p.y());
    const qreal angle = angleOf(p);
    qreal g;
    const WoodTone* tone;
    // Bands by radius: r ≥ 166 is rim, 150 ≤ r < 166 is track (kTrackInner - 2), and everything
    // inside is cone. Feeding the radius as the main coordinate makes the grain run in concentric
    // rings, and the angle-driven wobble makes them wander.
    if (r >= kRimInner) {
        g = grain(r * 0.55, angle * 0.09, 11);
        tone = &rim;
    } else if (r >= kTrackInner - 2.0) {
        g = grain(r * 0.8, angle * 0.12, 23);
        tone = &track;
    } else {
        // Eight leaves of 45° each. For angle 100, index = 2 and offset = 100 - 112.5 = -12.5°,
        // measured from the leaf's centre line.
        const qreal leaf = 360.0 / kVeneerLeaves;
        const int index = static_cast<int>(angle / leaf);
        const qreal offset = qDegreesToRadians(angle - (index + 0.5) * leaf);
        // Leaves are cut from one board, mirrored in pairs: the grain runs along each leaf.
        const qreal across = r * std::sin(offset) * (index % 2 ? -1.0 : 1.0);
        const qreal along = r * std::cos(offset);
        g = grain(across * 0.45 + index * 0.8, along * 0.03, 31);
        // Odd leaves are lifted by 0.12 and even ones lowered by 0.05, so neighbouring leaves
        // alternate in tone.
        g += index % 2 ? 0.12 : -0.05;
        tone = &cone;
    }
    // g = 0 gives the midpoint of the tone; g near ±0.83 reaches the dark or light end.
    const QColor c = mixed(tone->dark, tone->light, 0.5 + 0.6 * g);
    return c.rgb();
}

// The wood under the whole wheel, sampled finely enough for the painter's scale.
QImage woodDisc(qreal scale) {
    // The image side is the diameter in device pixels, clamped to 16 … 1600. unit is the number of
    // wheel units per pixel. Samples are taken at pixel centres (+0.5), with the origin moved to
    // the disc's centre. The corners outside the disc are filled too, but paintWheel clips them
    // away.
    const int size = std::clamp(static_cast<int>(std::ceil(2 * kWheelRadius * scale)), 16, 1600);
    QImage image(size, size, QImage::Format_RGB32);
    const qreal unit = 2 * kWheelRadius / size;
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x)
            line[x] =
                woodAt(QPointF((x + 0.5) * unit - kWheelRadius, (y + 0.5) * unit - kWheelRadius));
    }
    return image;
}

qreal painterScale(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    // Measures the lengths that the device transform gives the x and y unit vectors and takes the
    // larger. For a flattened wheel this is the width scale, so the wood has enough pixels for the
    // finer axis, and the device pixel ratio is included.
    return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

void fillRing(QPainter& p, qreal inner, qreal outer, const QBrush& brush) {
    // fillPath leaves the painter's pen and brush as they were.
    p.fillPath(ring(inner, outer), brush);
}

void strokeCircle(QPainter& p, qreal radius, qreal width, const QBrush& brush) {
    // Leaves this pen and Qt::NoBrush set on the painter. paintWheel's save/restore puts them back
    // afterwards.
    p.setPen(QPen(brush, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circleRect(radius));
}

void paintRimAndTrack(QPainter& p, bool full) {
    // The rim profile darkens the inner edge at 166, places a thin bright line at 171.5, and
    // darkens again towards the outer edge, which reads as a rounded rim.
    fillRing(p, kRimInner, kWheelRadius,
             profile(kWheelRadius, {{kRimInner, shade(0, 110)},
                                    {kRimInner + 2.5, shade(0, 0)},
                                    {kRimInner + 5.5, shade(255, 45)},
                                    {kRimInner + 8.0, shade(0, 0)},
                                    {kWheelRadius - 1.2, shade(0, 90)},
                                    {kWheelRadius, shade(0, 200)}}));
    fillRing(p, kRimInner, kWheelRadius, lightSheen(70, 40.0));
    // The track falls away towards the numbers, and its lacquer mirrors the lamp.
    fillRing(p, kNumbersOuter, kRimInner,
             profile(kRimInner, {{kNumbersOuter, shade(0, 150)},
                                 {kTrackInner + 4.0, shade(0, 60)},
                                 {kRimInner - 4.0, shade(0, 0)},
                                 {kRimInner, shade(0, 120)}}));
    // Two sheens on the track: a broad one 40° wide at alpha 60, and on top a narrow one 7° wide
    // at alpha 150, a sharp lamp reflection over a softer glow.
    fillRing(p, kTrackInner + 2.0, kRimInner - 1.0, lightSheen(60, 40.0));
    fillRing(p, kTrackInner + 4.0, kRimInner - 2.0, lightSheen(150, 7.0));
    strokeCircle(p, kWheelRadius - 2.2, 1.2, lightSheen(200, 30.0));
    strokeCircle(p, kRimInner, 1.2, brass());
    if (!full)
        return;
    // Eight metal diamonds at 22.5° + 45°·k, on radius 159, between the track's inner edge (152)
    // and the rim (166). Even ones lie along the circle; odd ones are turned 90° to point at the
    // centre. Each gets a dark copy offset by (0.8, 1.0) underneath.
    for (int k = 0; k < 8; ++k) {
        const qreal angle = 22.5 + 45.0 * k;
        p.save();
        p.rotate(angle);
        p.translate(0, -159.0);
        if (k % 2)
            p.rotate(90.0);
        QPainterPath diamond;
        diamond.moveTo(-7.0, 0);
        diamond.lineTo(0, -2.8);
        diamond.lineTo(7.0, 0);
        diamond.lineTo(0, 2.8);
        diamond.closeSubpath();
        p.fillPath(diamond.translated(0.8, 1.0), shade(0, 110));
        QLinearGradient metal(-2.0, -2.3, 2.0, 2.3);
        metal.setColorAt(0.0, shade(250, 255));
        metal.setColorAt(0.45, shade(175, 255));
        metal.setColorAt(0.55, shade(110, 255));
        metal.setColorAt(1.0, shade(200, 255));
        p.fillPath(diamond, metal);
        p.restore();
    }
}

void paintNumbers(QPainter& p, bool full) {
    for (const Pocket& pocket : pockets()) {
        const QColor colour = pocketColour(pocket.number);
        // lighter(112) makes the number ring a shade brighter than the pocket of the same colour
        // below it.
        p.fillPath(sector(kNumbersInner, kNumbersOuter, pocket.from, pocket.to),
                   colour.lighter(112));
    }
    fillRing(p, kNumbersInner, kNumbersOuter,
             profile(kNumbersOuter, {{kNumbersInner, shade(0, 90)},
                                     {kNumbersInner + 4.0, shade(255, 18)},
                                     {kNumbersOuter - 5.0, shade(0, 0)},
                                     {kNumbersOuter, shade(0, 110)}}));
    fillRing(p, kNumbersInner, kNumbersOuter, lightSheen(40, 35.0));
    if (!full)
        return;
    QFont font(QStringLiteral("DejaVu Sans"));
    // The pixel size is in wheel units, so the numerals scale with the painter.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    for (const Pocket& pocket : pockets()) {
        p.save();
        // Qt's rotate turns clockwise on screen, matching the clockwise-from-top pocket angles.
        // Each numeral is centred in its pocket at kNumberRadius with its top facing outwards. A
        // translucent dark copy drawn 0.5, 0.7 down-right first acts as its shadow.
        p.rotate((pocket.from + pocket.to) / 2);
        p.translate(0, -kNumberRadius);
        const QRectF box(-12, -7, 24, 14);
        const QString text = QString::number(pocket.number);
        p.setPen(shade(0, 120));
        p.drawText(box.translated(0.5, 0.7), Qt::AlignCenter, text);
        p.setPen(QColor(250, 246, 236));
        p.drawText(box, Qt::AlignCenter, text);
        p.restore();
    }
    p.setPen(QPen(QColor(214, 178, 98), 0.9));
    // Dividers are drawn only at each pocket's from edge. That edge is the halfway point between
    // two neighbouring places, the same point as the neighbour's to edge, so each boundary gets
    // one line.
    for (const Pocket& pocket : pockets())
        p.drawLine(polar(kNumbersInner, pocket.from), polar(kNumbersOuter, pocket.from));
}

void paintPockets(QPainter& p, bool full) {
    for (const Pocket& pocket : pockets())
        p.fillPath(sector(kPocketsInner, kPocketsOuter, pocket.from, pocket.to),
                   pocketColour(pocket.number));
    // The pockets are hollows: their walls lie in shadow, their floors where the ball rests
    // keep the pocket's colour.
    fillRing(p, kPocketsInner, kPocketsOuter,
             profile(kPocketsOuter, {{kPocketsInner, shade(0, 150)},
                                     {kPocketsInner + 4.0, shade(0, 50)},
                                     {111.0, shade(0, 0)},
                                     {124.0, shade(0, 0)},
                                     {128.5, shade(0, 90)},
                                     {kPocketsOuter, shade(0, 170)}}));
    if (full) {
        for (const Pocket& pocket : pockets()) {
            const QPointF inner = polar(kPocketsInner + 1.0, pocket.from);
            const QPointF outer = polar(kPocketsOuter, pocket.from);
            // Each fret is drawn in three strokes: a dark shadow offset down-right, a grey body,
            // and a thin bright line offset 0.35 up-left towards the lamp.
            const QPointF shadow(0.9, 1.1);
            p.setPen(QPen(shade(0, 120), 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(inner + shadow, outer + shadow);
            p.setPen(QPen(shade(130, 255), 2.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(inner, outer);
            p.setPen(QPen(shade(245, 255), 0.7, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(inner - QPointF(0.35, 0.35), outer - QPointF(0.35, 0.35));
        }
    }
    // The chrome circles are drawn last so they cover the seams between the pocket, number and
    // cone bands.
    strokeCircle(p, kPocketsOuter + 0.4, 1.6, chrome());
    strokeCircle(p, kNumbersOuter + 0.6, 1.8, chrome());
    strokeCircle(p, kPocketsInner - 0.6, 2.4, chrome());
}

void paintCone(QPainter& p) {
    // The cone is a disc of radius 102, tucked just inside the pockets' inner edge.
    const QPainterPath cone = [] {
        QPainterPath path;
        path.addEllipse(circleRect(kPocketsInner - 1.0));
        return path;
    }();
    // The cone rises towards the turret: its flank to the lamp is brighter, the far flank
    // and the foot at the pockets darker.
    p.fillPath(cone, sheen({{kLightAngle, shade(255, 55)},
                            {kLightAngle + 90.0, shade(0, 10)},
                            {kLightAngle + 180.0, shade(0, 45)},
                            {kLightAngle - 90.0, shade(0, 10)}}));
    // Bright at the centre, clear from 30 to 70, then darkening from 90 out to alpha 150 at the
    // pockets, which is the cone's foot.
    p.fillPath(cone, profile(kPocketsInner, {{0.0, shade(255, 30)},
                                             {30.0, shade(255, 0)},
                                             {70.0, shade(0, 0)},
                                             {90.0, shade(0, 50)},
                                             {kPocketsInner, shade(0, 150)}}));
    p.setPen(QPen(shade(0, 45), 0.6));
    // The seams fall at multiples of 45°, the same boundaries woodAt uses for its veneer leaves.
    // They start at radius 16, just outside the turret base of radius 14.
    for (int leaf = 0; leaf < kVeneerLeaves; ++leaf) {
        const qreal angle = leaf * 360.0 / kVeneerLeaves;
        p.drawLine(polar(16.0, angle), polar(kPocketsInner - 1.5, angle));
    }
}

void softShadow(QPainter& p, const QPainterPath& shape, QPointF offset, int alpha) {
    const QPainterPath moved = shape.translated(offset);
    p.setBrush(Qt::NoBrush);
    // Five strokes narrowing from 6.5 to 1.3 wide, each at alpha/6, stack so the shadow darkens
    // towards the shape. The fill at alpha/2 then covers the shape itself. With alpha 150, each
    // stroke is 25 and the fill 75.
    for (int spread = 5; spread >= 1; --spread) {
        p.setPen(
            QPen(shade(0, alpha / 6), spread * 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(moved);
    }
    p.fillPath(moved, shade(0, alpha / 2));
}

// One arm of the turret's cross, pointing up from the centre, tapering towards its knob.
QPainterPath turretArm(qreal knob) {
    QPainterPath arm;
    // A trapezoid 6.4 wide at radius 6, narrowing to 3.6 at the knob.
    arm.moveTo(-3.2, -6.0);
    arm.lineTo(-1.8, -knob);
    arm.lineTo(1.8, -knob);
    arm.lineTo(3.2, -6.0);
    arm.closeSubpath();
    return arm;
}

void paintTurret(QPainter& p, bool full) {
    constexpr std::array<qreal, 4> kArms{45.0, 135.0, 225.0, 315.0};
    constexpr qreal kKnob = 27.0;
    QPainterPath arms;
    for (qreal angle : kArms) {
        QTransform turn;
        turn.rotate(angle);
        arms.addPath(turn.map(turretArm(kKnob)));
        if (full)
            arms.addEllipse(turn.map(QPointF(0, -kKnob)), 4.3, 4.3);
    }
    QPainterPath base;
    base.addEllipse(circleRect(14.0));
    // The shadow of arms and base together, cast 2.5 right and 3.5 down, away from the top-left
    // light.
    softShadow(p, arms.united(base), QPointF(2.5, 3.5), 150);
    // The base is a wide flat dome; the arms stand on a spindle above it.
    QRadialGradient dome(QPointF(-4.5, -5.0), 20.0, QPointF(-5.0, -6.0));
    dome.setColorAt(0.0, shade(255, 255));
    dome.setColorAt(0.3, QColor(208, 200, 176));
    dome.setColorAt(0.75, QColor(150, 130, 84));
    dome.setColorAt(1.0, QColor(96, 76, 40));
    p.fillPath(base, dome);
    strokeCircle(p, 13.6, 0.8, brass());
    for (qreal angle : kArms) {
        p.save();
        p.rotate(angle);
        const QPainterPath arm = turretArm(kKnob);
        // A rod is lit along one side: which one depends on where it points.
        const qreal towardsLight = std::cos(qDegreesToRadians(angle - kLightAngle + 90.0));
        QLinearGradient rod(-3.2, 0, 3.2, 0);
        rod.setColorAt(0.0, shade(towardsLight > 0 ? 245 : 120, 255));
        rod.setColorAt(0.45, shade(200, 255));
        rod.setColorAt(0.6, shade(110, 255));
        rod.setColorAt(1.0, shade(towardsLight > 0 ? 120 : 235, 255));
        p.fillPath(arm, rod);
        p.restore();
        if (full)
            paintChromeSphere(p, polar(kKnob, angle), 4.3);
    }
    paintChromeSphere(p, QPointF(), 6.5);
}

} // namespace

const std::array<Pocket, 37>& pockets() {
    // Built once, on the first call, by the lambda.
    static const std::array<Pocket, 37> table = [] {
        std::array<qreal, 37> place{};
        for (std::size_t p = 0; p < place.size(); ++p)
            place[p] = angleOf(QPointF(kBallPlaces[p]) + QPointF(6.5, 6.5) - kWheelCentre);
        // The places are not evenly spaced, so each pocket reaches halfway to its
        // neighbours, which keeps every ball in the middle of its pocket.
        const auto halfway = [](qreal a, qreal b) { return a + wrapped(b - a) / 2; };
        std::array<Pocket, 37> result{};
        for (std::size_t p = 0; p < place.size(); ++p) {
            const qreal next = place[(p + 1) % place.size()];
            const qreal previous = place[(p + place.size() - 1) % place.size()];
            const qreal from = halfway(place[p], next);
            const qreal to = halfway(place[p], previous);
            // to is stored as from plus the clockwise distance to the other midpoint, wrapped into
            // 0 … 360, so to ≥ from even across 0°. For from = 355 and a raw to of 4, the stored
            // to is 364. The number comes from the place's wheel position.
            result[p] = {from, from + std::fmod(to - from + 360.0, 360.0),
                         rules::WheelNumber(static_cast<std::int16_t>(p))};
        }
        return result;
    }();
    return table;
}

QColor pocketColour(int number) {
    // Takes a pocket number, not a position; pockets() already stores numbers.
    if (number == 0)
        return {0, 122, 62};
    return rules::IsRed(static_cast<std::int16_t>(number)) ? QColor(184, 22, 30)
                                                           : QColor(24, 24, 28);
}

void paintWheel(QPainter& painter, Detail detail) {
    const bool full = detail != Detail::Small;
    painter.save();
    // The wood image is sized for the current device transform, so it stays sharp at any scale or
    // device pixel ratio.
    const QImage wood = woodDisc(painterScale(painter));
    const QRectF disc = circleRect(kWheelRadius);
    QPainterPath outline;
    outline.addEllipse(disc);
    // Intersecting with the disc clips the wood's square corners and every later layer to the
    // wheel's outline.
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.drawImage(disc, wood);
    // Small drops the rim diamonds, numerals, dividers, frets and turret knobs. NoTurret keeps
    // full detail but leaves out the turret.
    paintRimAndTrack(painter, full);
    paintNumbers(painter, full);
    paintPockets(painter, full);
    paintCone(painter);
    if (detail != Detail::NoTurret)
        paintTurret(painter, full);
    // The lamp above the wheel, caught in the lacquer as a whole.
    QRadialGradient lamp(QPointF(-70, -85), 230);
    lamp.setColorAt(0.0, shade(255, 34));
    lamp.setColorAt(0.6, shade(255, 0));
    lamp.setColorAt(1.0, shade(0, 40));
    painter.fillPath(outline, lamp);
    painter.restore();
}

void paintBall(QPainter& painter, QPointF centre, qreal radius) {
    painter.save();
    // The gradient's centre and focal point sit up-left of the ball's centre, so the brightest
    // spot faces the lamp.
    QRadialGradient body(centre + QPointF(-0.3, -0.35) * radius, 1.35 * radius,
                         centre + QPointF(-0.38, -0.42) * radius);
    body.setColorAt(0.0, shade(255, 255));
    body.setColorAt(0.3, QColor(236, 236, 238));
    body.setColorAt(0.7, QColor(188, 188, 194));
    body.setColorAt(1.0, QColor(122, 122, 130));
    painter.setPen(QPen(QColor(104, 104, 112), std::max(0.7, radius * 0.15)));
    painter.setBrush(body);
    // The inset is half the outline's width, so the stroke's outer edge lands exactly on radius.
    // For radius 5.5: the pen is 0.825 wide, the inset is 0.4125, and 5.0875 + 0.4125 = 5.5.
    const qreal inset = std::max(0.35, radius * 0.075);
    painter.drawEllipse(centre, radius - inset, radius - inset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade(255, 235));
    painter.drawEllipse(centre + QPointF(-0.36, -0.4) * radius, 0.2 * radius, 0.17 * radius);
    painter.restore();
}

void paintChromeSphere(QPainter& painter, QPointF centre, qreal radius) {
    QRadialGradient body(centre + QPointF(-0.25, -0.3) * radius, 1.2 * radius,
                         centre + QPointF(-0.4, -0.45) * radius);
    body.setColorAt(0.0, shade(255, 255));
    body.setColorAt(0.25, shade(222, 255));
    body.setColorAt(0.6, shade(130, 255));
    body.setColorAt(0.85, shade(70, 255));
    // The final stop (165) is brighter than the one at 0.85 (70), giving a reflected rim of light
    // round the dark side.
    body.setColorAt(1.0, shade(165, 255));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

void blur(QImage& image, int radius) {
    // A radius below 1 or a null image returns without touching the image, including its format.
    if (radius < 1 || image.isNull())
        return;
    // Premultiplied pixels let plain averaging weight each colour by its alpha.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    // One running-sum box pass over a line of pixels; the edges repeat their last pixel.
    const auto pass = [radius](QRgb* data, int count, int stride) {
        // Source is copied because results are written back in place while the window still needs
        // the original values. Indices past either end read the end pixel.
        std::vector<QRgb> source(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            source[i] = data[i * stride];
        const auto at = [&](int i) { return source[std::clamp(i, 0, count - 1)]; };
        std::array<int, 4> sum{};
        const auto add = [&sum](QRgb c, int sign) {
            sum[0] += sign * qAlpha(c);
            sum[1] += sign * qRed(c);
            sum[2] += sign * qGreen(c);
            sum[3] += sign * qBlue(c);
        };
        for (int i = -radius; i <= radius; ++i)
            add(at(i), 1);
        const int span = 2 * radius + 1;
        // Window width is 2r + 1, and integer division truncates. After writing pixel i, the
        // window adds i + r + 1 and drops i - r, so it is centred on i + 1 for the next step.
        for (int i = 0; i < count; ++i) {
            data[i * stride] = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
            add(at(i + radius + 1), 1);
            add(at(i - radius), -1);
        }
    };
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    // The stride counts QRgb units per row and includes any row padding, so x and y address the
    // same pixel grid.
    const int stride = static_cast<int>(image.bytesPerLine() / sizeof(QRgb));
    // Three rounds of box blur in both directions approximate a Gaussian blur.
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < height; ++y)
            pass(bits + y * stride, width, 1);
        for (int x = 0; x < width; ++x)
            pass(bits + x, height, stride);
    }
}

// One-dimensional value noise: hashed values at integer points, blended with smoothstep t²(3 -
// 2t), so the curve is continuous and flat at each integer. For x = 2.25: cell 2, t = 0.25, smooth
// = 0.15625. floor keeps negative x right: -0.5 gives cell -1 and t = 0.5.
qreal noise(qreal x, int seed) {
    const qreal cell = std::floor(x);
    const auto i = static_cast<std::int64_t>(cell);
    const qreal t = x - cell;
    const qreal smooth = t * t * (3.0 - 2.0 * t);
    return lattice(i, seed) + (lattice(i + 1, seed) - lattice(i, seed)) * smooth;
}

// The inverse of angleOf: 0° gives (0, -r), the top, and 90° gives (r, 0), the right, in y-down
// coordinates.
QPointF polar(qreal radius, qreal degrees) {
    const qreal a = qDegreesToRadians(degrees);
    return {radius * std::sin(a), -radius * std::cos(a)};
}

} // namespace art::wheelpaint
