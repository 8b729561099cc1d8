// The programs show the pictures that the build painted and linked in (artbaked). They must be
// exactly what the drawing code paints, at both ratios, or a start would show stale artwork.
#include "assets/art.h"
#include "assets/art/picturecache.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>

#include <map>

// Made by rcc for the linked-in pictures; take them out of the program again.
int qCleanupResources_artbaked();
int qCleanupResources_artbaked_promo();

class TestBakedArt : public QObject {
    Q_OBJECT

private slots:
    // Runs first, while the baked pictures are linked in (the ball, so that the comparison
    // below still paints every large picture itself).
    void cacheHandsOutTheBakedPicture() {
        QImage baked = art::bakedPicture(QStringLiteral("ball@2"));
        QVERIFY(!baked.isNull());
        baked.setDevicePixelRatio(2.0);
        const QPixmap ball = art::ball(2.0);
        QCOMPARE(ball.devicePixelRatio(), 2.0);
        QCOMPARE(ball.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), baked);
    }

    void bakedPicturesAreThePaintedOnesAtBothRatios() {
        std::map<QString, QImage> baked;
        for (const QString& key : QDir(QStringLiteral(":/art")).entryList()) {
            const QImage picture = art::bakedPicture(key);
            QVERIFY2(!picture.isNull(), qPrintable(key + " does not unpack"));
            baked.emplace(key, picture.copy());
        }
        for (const char* key : {"splash@1", "splash@2", "felt@1", "felt@2", "tableLayout@1",
                                "tableLayout@2", "chip10@2", "wheel@1", "advertisement@1"})
            QVERIFY2(baked.count(QString::fromLatin1(key)), key);

        // From here on every picture is painted.
        qCleanupResources_artbaked();
        qCleanupResources_artbaked_promo();
        QVERIFY(art::bakedPicture(QStringLiteral("splash@1")).isNull());
        art::cacheEveryPicture();

        std::map<QString, QImage> painted;
        for (const auto& [key, picture] : art::cachedPictures())
            painted.emplace(key, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QCOMPARE(painted.size(), baked.size());
        for (const auto& [key, picture] : painted) {
            QVERIFY2(baked.count(key), qPrintable(key + " was not baked"));
            const QImage& bakedPicture = baked.at(key);
            QCOMPARE(bakedPicture.size(), picture.size());
            for (int y = 0; y < picture.height(); ++y)
                QVERIFY2(std::equal(picture.constScanLine(y),
                                    picture.constScanLine(y) + picture.width() * 4,
                                    bakedPicture.constScanLine(y)),
                         qPrintable(QStringLiteral("%1 differs in row %2").arg(key).arg(y)));
        }
    }
};

QTEST_MAIN(TestBakedArt)
#include "test_bakedart.moc"
