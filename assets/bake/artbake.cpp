// Paints every picture of the programs at the device pixel ratios 1 and 2 and writes them into
// the given folder, with two resource lists for rcc: game.qrc for the game's pictures and
// promo.qrc for the advertisement program's, so that neither program carries the other's.
// The programs link the result, so that a start shows its pictures without painting them:
// artbake folder
#include "assets/art.h"
#include "assets/art/picturecache.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Pictures only the advertisement program shows, by the start of their names.
bool forAdvertisement(const QString& key) {
    return key.startsWith(QStringLiteral("advertisement@")) ||
           key.startsWith(QStringLiteral("makerIcon"));
}

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size() && file.flush();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artbake folder\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    art::cacheEveryPicture();

    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "artbake: cannot create %s\n", argv[1]);
        return 1;
    }
    QByteArray game;
    QByteArray promo;
    for (const auto& [key, picture] : art::cachedPictures()) {
        if (!writeFile(folder.filePath(key), art::bakedPictureData(picture))) {
            std::fprintf(stderr, "artbake: cannot write %s\n", qPrintable(folder.filePath(key)));
            return 1;
        }
        (forAdvertisement(key) ? promo : game) += "<file>" + key.toUtf8() + "</file>\n";
    }
    const auto list = [](const QByteArray& files) {
        return "<RCC>\n<qresource prefix=\"/art\">\n" + files + "</qresource>\n</RCC>\n";
    };
    return writeFile(folder.filePath(QStringLiteral("game.qrc")), list(game)) &&
                   writeFile(folder.filePath(QStringLiteral("promo.qrc")), list(promo))
               ? 0
               : 1;
}
