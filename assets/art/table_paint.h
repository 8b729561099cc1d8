#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QSize>

// Shared by the table pictures: the felt cloth and the painters that several pictures reuse
// (the start screen shows the layout and chips again).
namespace art::tableart {

// Blue baize of the given logical size at the given ratio, brightest round lightCentre and
// shaded towards the edges by vignette (0 … 1). Weave and mottling depend only on the logical
// position, so the cloth looks the same at every ratio.
QImage baize(QSize logicalSize, qreal dpr, QPointF lightCentre, qreal vignette);

// Colours of a chip by its label.
struct ChipColours {
    QColor body;
    QColor insert;
    QColor label;
};
ChipColours chipColours(int value, bool highlighted);

// A chip seen from above filling the rectangle (32 × 28 on the table).
void paintChip(QPainter& p, const QRectF& rect, int value, bool highlighted);

// A stack of chips seen at a slant, its lowest chip's face centred on base.
void paintChipStack(QPainter& p, QPointF base, qreal width, int count, int value);

// The betting layout in its 585 × 360 logical coordinates, without the cloth under it.
void paintLayout(QPainter& p);

} // namespace art::tableart
