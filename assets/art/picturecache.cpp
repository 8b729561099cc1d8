#include "assets/art/picturecache.h"

#include <QGuiApplication>
#include <QHash>
#include <QtMath>

namespace art {
namespace {

// Emptied by the application's post routine, which runs when the application object goes:
// a static object here could already be destroyed by then (an application that outlives the
// statics made after it, as in the fuzz targets), so the table itself is never destroyed.
QHash<QString, QPixmap>& pictureCache() {
    static auto* cache = new QHash<QString, QPixmap>;
    return *cache;
}

void dropPictures() {
    pictureCache().clear();
}

} // namespace

qreal resolvedRatio(qreal dpr) {
    if (dpr > 0)
        return dpr;
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QImage render(QSize size, qreal dpr, const PaintFunction& paint) {
    dpr = resolvedRatio(dpr);
    QImage image(qCeil(size.width() * dpr), qCeil(size.height() * dpr),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    paint(painter);
    return image;
}

QPixmap cached(const QString& name, QSize size, qreal dpr, const PaintFunction& paint) {
    dpr = resolvedRatio(dpr);
    const QString key = name + QLatin1Char('@') + QString::number(dpr);
    auto& cache = pictureCache();
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    static const bool dropsOnExit = [] {
        qAddPostRoutine(dropPictures);
        return true;
    }();
    Q_UNUSED(dropsOnExit);
    const QPixmap picture = QPixmap::fromImage(render(size, dpr, paint));
    cache.insert(key, picture);
    return picture;
}

} // namespace art
