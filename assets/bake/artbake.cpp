// Paints every picture of the programs at the device pixel ratios 1 and 2 and writes them, with
// a resource list for rcc, into the given folder: artbake folder. The programs link the result,
// so that a start shows its pictures without painting them.
#include "assets/art.h"
#include "assets/art/picturecache.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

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

    for (const qreal dpr : {1.0, 2.0}) {
        art::felt(dpr);
        art::tableLayout(dpr);
        for (int value = 1; value <= 10; ++value) {
            art::chip(value, dpr);
            art::highlightedChip(value, dpr);
        }
        art::smallWheel(dpr);
        art::startBackground(dpr);
        art::wheel(dpr);
        art::ball(dpr);
        art::darkWheel(dpr);
        art::splash(dpr);
        art::advertisement(dpr);
    }
    art::makerIcon();
    art::gameIcon();

    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "artbake: cannot create %s\n", argv[1]);
        return 1;
    }
    QByteArray list = "<RCC>\n<qresource prefix=\"/art\">\n";
    for (const auto& [key, picture] : art::cachedPictures()) {
        if (!writeFile(folder.filePath(key), art::bakedPictureData(picture))) {
            std::fprintf(stderr, "artbake: cannot write %s\n", qPrintable(folder.filePath(key)));
            return 1;
        }
        list += "<file>" + key.toUtf8() + "</file>\n";
    }
    list += "</qresource>\n</RCC>\n";
    return writeFile(folder.filePath(QStringLiteral("baked.qrc")), list) ? 0 : 1;
}
