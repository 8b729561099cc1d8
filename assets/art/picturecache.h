#pragma once

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// Rendering and caching shared by every picture of the game.
namespace art {

using PaintFunction = std::function<void(QPainter&)>;

// 0 stands for the application's ratio.
qreal resolvedRatio(qreal dpr);

// A transparent image of the logical size at the ratio, painted in logical coordinates with
// antialiasing on.
QImage render(QSize size, qreal dpr, const PaintFunction& paint);

// Pictures are only painted once per name and ratio; the copies are dropped with the
// application, before the window system they belong to goes away. A picture that the build
// has baked (see bakedPicture) is taken from the program instead of being painted.
QPixmap cached(const QString& name, QSize size, qreal dpr, const PaintFunction& paint);

// The pictures do not change from one start to the next, and painting them costs more than
// everything else a start does, so the build paints them once (assets/bake) and links them
// into the programs as compressed resources named by their cache key ("splash@2"), in the
// form written by bakedPictureData. A program that links none of them paints every picture.
QImage bakedPicture(const QString& key);
QByteArray bakedPictureData(const QImage& picture);

// Every picture painted or baked so far, by cache key.
std::vector<std::pair<QString, QImage>> cachedPictures();

// Puts every picture the programs show into the cache, at the ratios 1 and 2: what the build
// bakes, and what its test paints again to compare.
void cacheEveryPicture();

} // namespace art
