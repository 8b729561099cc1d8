#include "assets/art/picturecache.h"

#include "assets/art.h"

#include <QGuiApplication>
#include <QHash>
#include <QResource>
#include <QtEndian>
#include <QtMath>

#include <cstring>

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

// A baked picture: this header, then the rows of premultiplied ARGB32 pixels, which keeps
// every pixel exactly as painted (a round trip through an unpremultiplied format would not).
struct BakedHeader {
    char magic[4];
    quint32 width;
    quint32 height;
};
constexpr char kBakedMagic[4] = {'R', 'A', 'R', 'T'};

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
    QImage image = bakedPicture(key);
    if (image.isNull() ||
        image.size() != QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)))
        image = render(size, dpr, paint);
    image.setDevicePixelRatio(dpr);
    const QPixmap picture = QPixmap::fromImage(std::move(image));
    cache.insert(key, picture);
    return picture;
}

QImage bakedPicture(const QString& key) {
    const QResource resource(QStringLiteral(":/art/") + key);
    if (!resource.isValid())
        return {};
    auto* data = new QByteArray(resource.uncompressedData());
    BakedHeader header{};
    if (data->size() >= qsizetype(sizeof header))
        std::memcpy(&header, data->constData(), sizeof header);
    const qsizetype width = qFromLittleEndian(header.width);
    const qsizetype height = qFromLittleEndian(header.height);
    if (std::memcmp(header.magic, kBakedMagic, sizeof kBakedMagic) != 0 || width <= 0 ||
        height <= 0 || data->size() != qsizetype(sizeof header) + width * height * 4) {
        delete data;
        return {};
    }
    // The image reads the pixels where they were unpacked and frees them with itself.
    return QImage(
        reinterpret_cast<const uchar*>(data->constData()) + sizeof header, int(width), int(height),
        int(width * 4), QImage::Format_ARGB32_Premultiplied,
        [](void* bytes) { delete static_cast<QByteArray*>(bytes); }, data);
}

QByteArray bakedPictureData(const QImage& picture) {
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    BakedHeader header{};
    std::memcpy(header.magic, kBakedMagic, sizeof kBakedMagic);
    header.width = qToLittleEndian(quint32(pixels.width()));
    header.height = qToLittleEndian(quint32(pixels.height()));
    QByteArray data(reinterpret_cast<const char*>(&header), sizeof header);
    for (int y = 0; y < pixels.height(); ++y)
        data.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4);
    return data;
}

std::vector<std::pair<QString, QImage>> cachedPictures() {
    std::vector<std::pair<QString, QImage>> pictures;
    for (auto found = pictureCache().cbegin(); found != pictureCache().cend(); ++found)
        pictures.emplace_back(found.key(), found.value().toImage());
    return pictures;
}

void cacheEveryPicture() {
    for (const qreal dpr : {1.0, 2.0}) {
        felt(dpr);
        tableLayout(dpr);
        for (int value = 1; value <= 10; ++value) {
            chip(value, dpr);
            highlightedChip(value, dpr);
        }
        smallWheel(dpr);
        chipWell(dpr);
        potPlaque(dpr);
        winningMarker(dpr);
        startBackground(dpr);
        wheel(dpr);
        ball(dpr);
        darkWheel(dpr);
        splash(dpr);
        advertisement(dpr);
    }
    makerIcon();
    gameIcon();
}

} // namespace art
