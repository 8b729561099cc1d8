#include "assets/art.h"
#include "assets/art/picturecache.h"
#include "assets/art/table_paint.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace art {
namespace tableart {

namespace {

// Integer hash: the cloth and the wood grain must come out the same on every run and in every
// test, so they never touch a random source.
quint32 hash(quint32 x, quint32 y, quint32 seed) {
    quint32 h = x * 0x27d4eb2du ^ (y + seed * 0x9e3779b9u) * 0x165667b1u;
    h ^= h >> 15;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

double unit(quint32 h) {
    return (h & 0xffffffu) / double(0x1000000);
}

double smooth(double t) {
    return t * t * (3 - 2 * t);
}

double valueNoise(double u, double v, double cell, quint32 seed) {
    const double gx = u / cell;
    const double gy = v / cell;
    const double fx0 = std::floor(gx);
    const double fy0 = std::floor(gy);
    const auto x0 = static_cast<quint32>(static_cast<qint32>(fx0));
    const auto y0 = static_cast<quint32>(static_cast<qint32>(fy0));
    const double fx = smooth(gx - fx0);
    const double fy = smooth(gy - fy0);
    const double top = std::lerp(unit(hash(x0, y0, seed)), unit(hash(x0 + 1, y0, seed)), fx);
    const double bottom =
        std::lerp(unit(hash(x0, y0 + 1, seed)), unit(hash(x0 + 1, y0 + 1, seed)), fx);
    return std::lerp(top, bottom, fy);
}

QRgb clampedRgb(double r, double g, double b) {
    auto c = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
    return qRgb(c(r), c(g), c(b));
}

constexpr QSize kFeltSize{760, 481};
constexpr QSize kLayoutSize{585, 360};
constexpr QPointF kLayoutInFelt{0, 16};
constexpr QSize kStartSize{548, 357};

// Cross-section of the polished rail from the cloth outwards: a dark groove, the rounded top
// catching the light, and the shadowed outer edge.
constexpr std::array<QRgb, 11> kRailProfile = {
    0xff2a1206, 0xff4e240d, 0xff6f3616, 0xff8f4d24, 0xffad6737, 0xffb97642,
    0xffa35e30, 0xff864822, 0xff6a3819, 0xff4f2911, 0xff331a0a,
};

QPainterPath railInnerEdge(QSizeF size, qreal inset, qreal radius) {
    const qreal right = size.width() - inset;
    const qreal bottom = size.height() - inset;
    QPainterPath path;
    path.moveTo(right, -1);
    path.lineTo(right, bottom - radius);
    path.arcTo(QRectF(right - 2 * radius, bottom - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    path.lineTo(-1, bottom);
    return path;
}

QPainterPath roundedCornerOutline(QSizeF size, qreal radius) {
    QPainterPath path(QPointF(0, 0));
    path.lineTo(size.width(), 0);
    path.lineTo(size.width(), size.height() - radius);
    path.arcTo(
        QRectF(size.width() - 2 * radius, size.height() - 2 * radius, 2 * radius, 2 * radius), 0,
        -90);
    path.lineTo(0, size.height());
    path.closeSubpath();
    return path;
}

// The wooden edge of the table along the right and bottom of the cloth, with its shadow on the
// cloth and a brass pinline where wood meets cloth.
void paintRail(QPainter& p, QSizeF size) {
    constexpr qreal kWidth = 11;
    constexpr qreal kOuterRadius = 24;
    const qreal innerRadius = kOuterRadius - kWidth;

    p.setBrush(Qt::NoBrush);
    for (int k = 1; k <= 9; ++k) {
        p.setPen(QPen(QColor(0, 0, 12, 70 - 7 * k), 1.0));
        p.drawPath(railInnerEdge(size, kWidth + k, std::max<qreal>(innerRadius - k, 1)));
    }
    p.setPen(QPen(QColor(214, 178, 92, 200), 1.0));
    p.drawPath(railInnerEdge(size, kWidth + 0.5, innerRadius));

    const int steps = static_cast<int>(kRailProfile.size());
    for (int k = 0; k < steps; ++k) {
        const qreal offset = kWidth - k * kWidth / steps - 0.5;
        p.setPen(QPen(QColor(kRailProfile[k]), kWidth / steps + 0.6));
        p.drawPath(railInnerEdge(size, offset, kOuterRadius - offset));
    }

    // Grain: short streaks along the rail, a little darker or lighter than the wood.
    for (quint32 i = 0; i < 180; ++i) {
        const double along = unit(hash(i, 1, 77));
        const double across = unit(hash(i, 2, 77));
        const double length = 20 + 70 * unit(hash(i, 3, 77));
        const bool dark = hash(i, 4, 77) & 1;
        p.setPen(QPen(dark ? QColor(30, 12, 4, 70) : QColor(230, 160, 100, 35), 0.6));
        const qreal depth = 1.5 + across * (kWidth - 3);
        if (i % 3 == 0) {
            const qreal y = size.height() - depth;
            const qreal x = along * (size.width() - kOuterRadius);
            p.drawLine(QPointF(x, y),
                       QPointF(std::min(x + length, size.width() - kOuterRadius), y));
        } else {
            const qreal x = size.width() - depth;
            const qreal y = along * (size.height() - kOuterRadius);
            p.drawLine(QPointF(x, y),
                       QPointF(x, std::min(y + length, size.height() - kOuterRadius)));
        }
    }
}

// A block of the rail's wood with a brass pinline, for the fittings that sit on the rail or
// the edge of the cloth: the same wood, so they read as part of the table.
void paintWoodBlock(QPainter& p, const QRectF& block, qreal radius) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 12, 80));
    p.drawRoundedRect(block.translated(1.0, 1.5), radius, radius);
    QLinearGradient wood(block.topLeft(), block.bottomLeft());
    wood.setColorAt(0.0, QColor(kRailProfile[5]));
    wood.setColorAt(0.18, QColor(kRailProfile[3]));
    wood.setColorAt(0.8, QColor(kRailProfile[1]));
    wood.setColorAt(1.0, QColor(kRailProfile[0]));
    p.setBrush(wood);
    p.setPen(QPen(QColor(kRailProfile[0]), 1.0));
    p.drawRoundedRect(block, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(214, 178, 92, 200), 1.0));
    p.drawRoundedRect(block.adjusted(2, 2, -2, -2), radius - 1.5, radius - 1.5);
}

// A recess cut into the wood, lined with the cloth's blue, darkest along its upper rim where
// the wood shades it.
void paintWell(QPainter& p, const QRectF& well, qreal radius) {
    QLinearGradient inside(well.topLeft(), well.bottomLeft());
    inside.setColorAt(0.0, QColor(4, 16, 44));
    inside.setColorAt(0.35, QColor(14, 38, 92));
    inside.setColorAt(1.0, QColor(20, 52, 118));
    p.setPen(QPen(QColor(20, 8, 2), 1.0));
    p.setBrush(inside);
    p.drawRoundedRect(well, radius, radius);
}

} // namespace

QImage baize(QSize logicalSize, qreal dpr, QPointF lightCentre, qreal vignette) {
    const QSize device(qCeil(logicalSize.width() * dpr), qCeil(logicalSize.height() * dpr));
    QImage image(device, QImage::Format_RGB32);
    const double rx = logicalSize.width() * 0.72;
    const double ry = logicalSize.height() * 0.78;
    for (int y = 0; y < device.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = (y + 0.5) / dpr;
        for (int x = 0; x < device.width(); ++x) {
            const double u = (x + 0.5) / dpr;
            const double dist = std::hypot((u - lightCentre.x()) / rx, (v - lightCentre.y()) / ry);
            const double shade = vignette * smooth(std::clamp((dist - 0.15) / 1.0, 0.0, 1.0));
            // Twill: fine diagonal ribs of the weave, then fibre grain and soft mottling.
            const double rib =
                std::fmod(std::floor(u * 1.5) + std::floor(v * 1.5), 3.0) == 0 ? -4 : 1.5;
            const double fibre = (unit(hash(quint32(x), quint32(y), 11)) - 0.5) * 9;
            const double mottle =
                (valueNoise(u, v, 46, 5) - 0.5) * 14 + (valueNoise(u, v, 11, 6) - 0.5) * 6;
            const double d = rib + fibre + mottle;
            const double r = std::lerp(30.0, 8.0, shade) + d * 0.35;
            const double g = std::lerp(82.0, 28.0, shade) + d * 0.6;
            const double b = std::lerp(168.0, 78.0, shade) + d;
            line[x] = clampedRgb(r, g, b);
        }
    }
    image.setDevicePixelRatio(dpr);
    return image;
}

} // namespace tableart

using namespace tableart;

QPixmap felt(qreal dpr) {
    return cached(QStringLiteral("felt"), kFeltSize, dpr, [dpr](QPainter& p) {
        const QSizeF size(kFeltSize);
        constexpr qreal kCorner = 24;
        p.save();
        p.setClipPath(roundedCornerOutline(size, kCorner));
        p.drawImage(QPointF(0, 0), baize(kFeltSize, resolvedRatio(dpr), QPointF(300, 200), 0.9));
        p.restore();
        paintRail(p, size);
    });
}

QPixmap chipWell(qreal dpr) {
    return cached(QStringLiteral("chipWell"), QSize(56, 33), dpr, [](QPainter& p) {
        // Hangs from the top edge like the board beside it, so its upper corners are square.
        p.setClipRect(QRectF(0, 0, 56, 33));
        paintWoodBlock(p, QRectF(0.5, -8, 55, 40), 7);
        paintWell(p, QRectF(7, 3, 38, 27), 9);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawEllipse(QRectF(11, 8, 30, 24));
    });
}

QPixmap potPlaque(qreal dpr) {
    return cached(QStringLiteral("potPlaque"), QSize(75, 68), dpr, [](QPainter& p) {
        paintWoodBlock(p, QRectF(0.5, 0.5, 73, 66), 7);
        // The balance display is let into the plaque, with the wood's lip round it.
        paintWell(p, QRectF(3.5, 27.5, 69, 38), 3);
    });
}

QPixmap winningMarker(qreal dpr) {
    return cached(QStringLiteral("winningMarker"), QSize(18, 18), dpr, [](QPainter& p) {
        // A croupier's marker seen from above: a short white cylinder with a gold top.
        const QPointF centre(8.5, 8.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 20, 110));
        p.drawEllipse(centre + QPointF(1.0, 1.4), 7.6, 7.6);
        p.setBrush(QColor(236, 232, 220));
        p.setPen(QPen(QColor(90, 70, 30), 0.8));
        p.drawEllipse(centre, 7.2, 7.2);
        QRadialGradient top(centre - QPointF(2, 2.5), 7);
        top.setColorAt(0.0, QColor(255, 236, 160));
        top.setColorAt(0.7, QColor(224, 178, 70));
        top.setColorAt(1.0, QColor(160, 116, 36));
        p.setBrush(top);
        p.setPen(QPen(QColor(255, 250, 235), 1.0));
        p.drawEllipse(centre, 4.6, 4.6);
    });
}

QPixmap tableLayout(qreal dpr) {
    return cached(QStringLiteral("tableLayout"), kLayoutSize, dpr, [dpr](QPainter& p) {
        // The cloth is cut from the window's felt at the layout's place, so the picture joins
        // the felt around it without a seam.
        p.drawPixmap(-kLayoutInFelt, felt(dpr));
        paintLayout(p);
    });
}

QPixmap chip(int value, qreal dpr) {
    return cached(QStringLiteral("chip%1").arg(value), QSize(32, 28), dpr,
                  [value](QPainter& p) { paintChip(p, QRectF(0, 0, 32, 28), value, false); });
}

QPixmap highlightedChip(int value, qreal dpr) {
    return cached(QStringLiteral("highlightedChip%1").arg(value), QSize(32, 28), dpr,
                  [value](QPainter& p) { paintChip(p, QRectF(0, 0, 32, 28), value, true); });
}

QPixmap startBackground(qreal dpr) {
    return cached(QStringLiteral("startBackground"), kStartSize, dpr, [dpr](QPainter& p) {
        const QSizeF size(kStartSize);
        const qreal ratio = resolvedRatio(dpr);
        p.drawImage(QPointF(0, 0), baize(kStartSize, ratio, QPointF(330, 150), 1.0));

        // The layout seen a little closer to the zero end, as from the croupier's side.
        p.save();
        p.translate(-44, 58);
        paintLayout(p);
        p.restore();

        // The chip rail along the top edge: a padded wooden rail with a groove for the chips.
        constexpr qreal kRailBottom = 40;
        QLinearGradient wood(0, 0, 0, kRailBottom);
        wood.setColorAt(0.0, QColor(0x2e, 0x16, 0x08));
        wood.setColorAt(0.25, QColor(0x8a, 0x4a, 0x22));
        wood.setColorAt(0.45, QColor(0xb5, 0x70, 0x3c));
        wood.setColorAt(0.7, QColor(0x6e, 0x38, 0x18));
        wood.setColorAt(1.0, QColor(0x2a, 0x12, 0x06));
        p.fillRect(QRectF(0, 0, size.width(), kRailBottom), wood);
        for (quint32 i = 0; i < 60; ++i) {
            const qreal x = unit(hash(i, 1, 31)) * size.width();
            const qreal y = 3 + unit(hash(i, 2, 31)) * (kRailBottom - 6);
            const qreal length = 30 + 90 * unit(hash(i, 3, 31));
            p.setPen(QPen((hash(i, 4, 31) & 1) ? QColor(25, 10, 3, 80) : QColor(240, 170, 110, 40),
                          0.7));
            p.drawLine(QPointF(x, y), QPointF(x + length, y + 0.4));
        }
        QLinearGradient groove(0, 12, 0, 30);
        groove.setColorAt(0.0, QColor(0x1a, 0x0b, 0x04));
        groove.setColorAt(1.0, QColor(0x4a, 0x26, 0x10));
        p.setPen(Qt::NoPen);
        p.setBrush(groove);
        p.drawRoundedRect(QRectF(14, 12, size.width() - 28, 18), 9, 9);
        // Chips lying on edge in the groove, in short runs of one colour.
        constexpr std::array<int, 7> kRailRuns = {5, 1, 10, 5, 1, 10, 5};
        qreal x = 24;
        for (std::size_t run = 0; run < kRailRuns.size(); ++run) {
            const ChipColours colours = chipColours(kRailRuns[run], false);
            const int count = 7 + static_cast<int>(hash(quint32(run), 9, 3) % 9);
            for (int c = 0; c < count; ++c, x += 4.2) {
                const QRectF edge(x, 14, 4.2, 14);
                QLinearGradient shade(0, 14, 0, 28);
                shade.setColorAt(0.0, colours.body.lighter(135));
                shade.setColorAt(0.5, colours.body);
                shade.setColorAt(1.0, colours.body.darker(190));
                p.setBrush(shade);
                p.setPen(QPen(QColor(0, 0, 0, 90), 0.5));
                p.drawRoundedRect(edge, 1.2, 1.2);
                p.fillRect(QRectF(x + 0.9, 19, 2.4, 4), colours.insert);
            }
            x += 14;
        }
        p.fillRect(QRectF(0, kRailBottom, size.width(), 6), QColor(0, 0, 0, 90));

        // Darken everything so that the controls over it stand out; the lower left, behind the
        // white sound caption, darkest of all.
        QLinearGradient dusk(0, 0, size.width() * 0.45, size.height());
        dusk.setColorAt(0.0, QColor(0, 0, 10, 120));
        dusk.setColorAt(0.55, QColor(0, 0, 10, 150));
        dusk.setColorAt(1.0, QColor(0, 0, 10, 215));
        p.fillRect(QRectF(QPointF(0, 0), size), dusk);
        QRadialGradient corner(QPointF(0, size.height()), 260);
        corner.setColorAt(0.0, QColor(0, 0, 8, 170));
        corner.setColorAt(0.5, QColor(0, 0, 8, 120));
        corner.setColorAt(1.0, QColor(0, 0, 8, 0));
        p.fillRect(QRectF(QPointF(0, 0), size), corner);

        // Stacks of chips at the top right, drawn after the darkening so that they catch the eye.
        struct Stack {
            QPointF base;
            int count;
            int value;
        };
        constexpr std::array<Stack, 5> kStacks = {{
            {{400, 92}, 9, 5},
            {{446, 100}, 12, 10},
            {{492, 90}, 7, 1},
            {{425, 122}, 5, 10},
            {{475, 128}, 8, 5},
        }};
        for (const Stack& stack : kStacks) {
            paintChipStack(p, stack.base, 40, stack.count, stack.value);
        }
    });
}

} // namespace art
