#pragma once

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

// Rendering and caching shared by every picture of the game.
namespace art {

using PaintFunction = std::function<void(QPainter&)>;

// 0 stands for the application's ratio.
qreal resolvedRatio(qreal dpr);

// A transparent image of the logical size at the ratio, painted in logical coordinates with
// antialiasing on.
QImage render(QSize size, qreal dpr, const PaintFunction& paint);

// Pictures are only painted once per name and ratio; the copies are dropped with the
// application, before the window system they belong to goes away.
QPixmap cached(const QString& name, QSize size, qreal dpr, const PaintFunction& paint);

} // namespace art
