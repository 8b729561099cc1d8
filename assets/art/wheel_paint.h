#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>

#include <array>

// Painting shared by the wheel, the splash and the advertisement pictures.
namespace art::wheelpaint {

// The wheel picture's geometry: the ball places lie on a ring round this centre.
inline constexpr QPointF kWheelCentre{203.0, 178.5};
inline constexpr qreal kWheelRadius = 177.0;

enum class Detail {
    Full,    // numbers, frets and the turret's cross, for pictures of the full size
    Small,   // colours and shapes only, for icons
    NoTurret // as Full, for a caller that raises the turret in perspective itself
};

// The point at radius from the wheel's centre, degrees clockwise from the top, as the pockets
// are measured.
QPointF polar(qreal radius, qreal degrees);

// The wheel seen from above with its centre at the origin, in the units of the wheel picture.
void paintWheel(QPainter& painter, Detail detail);

// A glossy light grey ball; its darker rim is part of the diameter.
void paintBall(QPainter& painter, QPointF centre, qreal radius);

// Chrome knob or dome lit from the top left.
void paintChromeSphere(QPainter& painter, QPointF centre, qreal radius);

// Pockets in wheel order: their boundaries in degrees clockwise from the top.
struct Pocket {
    qreal from;
    qreal to;
    int number;
};
const std::array<Pocket, 37>& pockets();
QColor pocketColour(int number);

// Three box passes, close to a gaussian of about this radius in device pixels.
void blur(QImage& image, int radius);

// Deterministic grain for wood and photographs, -1 … 1.
qreal noise(qreal x, int seed);

} // namespace art::wheelpaint
