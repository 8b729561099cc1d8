/*
 * Loops over the two device pixel ratios, saving each picture from art directly and three composed
 * images. The composed images are a grid of plain and highlighted chips, a table window and a
 * start screen, each painted in logical coordinates onto an image whose device pixel ratio scales
 * it. Files go to the directory given as the first argument, or to the current directory.
 */
#include "assets/art.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

// Writes every picture of the game as PNG files at the ratios 1 and 2, and mock-ups of the table
// window and the start screen put together from them, so the artwork can be judged without
// starting the game.
namespace {

// Works for both QImage and QPixmap, with the format taken from the file's suffix. A failed write
// is reported and the run goes on.
template <typename Picture> void save(const Picture& picture, const QString& path) {
    if (!picture.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

QImage tableWindow(qreal dpr) {
    // The pixel size is scaled while painting stays in logical units, so ratio 2 gives a 1598 by
    // 1062 image drawn at the same coordinates.
    QImage window(QSize(799, 531) * dpr, QImage::Format_ARGB32_Premultiplied);
    window.setDevicePixelRatio(dpr);
    window.fill(Qt::black);
    QPainter p(&window);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, art::felt(dpr));
    // The layout starts 16 pixels down. The chip positions below written as 16 + y are measured
    // from its top.
    p.drawPixmap(0, 16, art::tableLayout(dpr));
    p.fillRect(QRect(48, 0, 489, 26), QColor(255, 255, 238));
    p.fillRect(QRect(536, 0, 56, 33), QColor(0, 48, 112));
    p.drawPixmap(546, 6, art::chip(1, dpr));
    p.drawPixmap(683, 35, art::smallWheel(dpr));
    p.drawPixmap(592, 224, art::chip(1, dpr));
    p.drawPixmap(616, 184, art::chip(5, dpr));
    p.drawPixmap(640, 216, art::chip(10, dpr));
    p.drawPixmap(8, 16 + 248, art::chip(1, dpr));
    p.drawPixmap(8, 16 + 288, art::chip(5, dpr));
    p.drawPixmap(8, 16 + 328, art::chip(10, dpr));
    // A few bets, one of them highlighted as a winning field blinks.
    p.drawPixmap(504, 16 + 32, art::chip(3, dpr));
    p.drawPixmap(484, 16 + 75, art::chip(7, dpr));
    p.drawPixmap(296, 16 + 100, art::highlightedChip(10, dpr));
    p.drawPixmap(240, 16 + 304, art::chip(5, dpr));
    QFont font("Comic Neue");
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    // Entries marked display get a filled dark box behind their white text, while the others are
    // bare captions.
    const struct {
        QRect box;
        const char* text;
        bool display;
    } controls[] = {
        {{736, 152, 53, 23}, "Ihr Pot", false},
        {{728, 176, 65, 35}, "100", true},
        {{605, 256, 54, 23}, "Einsatz", false},
        {{600, 280, 65, 35}, "0", true},
        {{607, 328, 51, 23}, "Gewinn", false},
        {{600, 352, 65, 35}, "0", true},
        {{32, 480, 153, 33}, "Alles löschen", true},
        {{224, 480, 185, 33}, "Letztes Feld löschen", true},
        {{448, 480, 153, 33}, "Spielen", true},
        {{672, 480, 105, 33}, "Beenden", true},
    };
    for (const auto& control : controls) {
        if (control.display) {
            p.fillRect(control.box, QColor(0, 48, 112));
        }
        p.setPen(Qt::white);
        p.drawText(control.box, Qt::AlignCenter, QString::fromUtf8(control.text));
    }
    return window;
}

QImage startScreen(qreal dpr) {
    QImage screen(QSize(545, 353) * dpr, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(dpr);
    QPainter p(&screen);
    p.drawPixmap(0, 0, art::startBackground(dpr));
    QFont font("Comic Neue");
    font.setPixelSize(16);
    p.setFont(font);
    const int values[] = {10, 5, 1};
    const char* captions[] = {"250", "100", "50"};
    for (int i = 0; i < 3; ++i) {
        // Three buttons, 128 pixels apart, start at x 64, 192 and 320. Each shows a chip of 10, 5
        // or 1 over its caption.
        const QRect button(64 + 128 * i, 192, 89, 81);
        p.fillRect(button, Qt::white);
        p.drawPixmap(button.center().x() - 16, 204, art::chip(values[i], dpr));
        p.setPen(Qt::black);
        p.drawText(button.adjusted(0, 40, 0, 0), Qt::AlignCenter, captions[i]);
        const QRect label(56 + 128 * i, 136, 105, 25);
        p.fillRect(label, QColor(240, 240, 240));
        p.drawText(label, Qt::AlignCenter, "-35");
    }
    p.fillRect(QRect(440, 232, 97, 41), QColor(255, 255, 192));
    p.drawText(QRect(440, 232, 97, 41), Qt::AlignCenter, "<< LOS >>");
    p.fillRect(QRect(472, 136, 65, 25), QColor(224, 224, 224));
    p.drawText(QRect(472, 136, 65, 25), Qt::AlignCenter, "löschen");
    p.fillRect(QRect(8, 292, 14, 14), QColor(16, 16, 54));
    p.setPen(Qt::white);
    p.drawText(QRect(16, 291, 129, 17), Qt::AlignVCenter, "   Soundeffekte an");
    return screen;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // With no argument, files go to the current directory.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    for (qreal dpr : {1.0, 2.0}) {
        const QString suffix = QStringLiteral("@%1x.png").arg(dpr);
        save(art::felt(dpr), out.filePath("felt" + suffix));
        save(art::tableLayout(dpr), out.filePath("layout" + suffix));
        save(art::smallWheel(dpr), out.filePath("smallwheel" + suffix));
        save(art::startBackground(dpr), out.filePath("start" + suffix));
        save(art::wheel(dpr), out.filePath("wheel" + suffix));
        save(art::ball(dpr), out.filePath("ball" + suffix));
        save(art::darkWheel(dpr), out.filePath("darkwheel" + suffix));
        save(art::splash(dpr), out.filePath("splash" + suffix));
        save(art::advertisement(dpr), out.filePath("advertisement" + suffix));
        // Ten columns 36 wide and two rows 32 tall: plain chips on top and highlighted ones below.
        // The chip of 10 sits at x 36 * 9 + 2 = 326.
        QImage chips(QSize(10 * 36, 2 * 32) * dpr, QImage::Format_ARGB32_Premultiplied);
        chips.setDevicePixelRatio(dpr);
        chips.fill(QColor(20, 60, 140));
        {
            QPainter p(&chips);
            for (int value = 1; value <= 10; ++value) {
                p.drawPixmap(36 * (value - 1) + 2, 2, art::chip(value, dpr));
                p.drawPixmap(36 * (value - 1) + 2, 34, art::highlightedChip(value, dpr));
            }
        }
        save(chips, out.filePath("chips" + suffix));
        save(tableWindow(dpr), out.filePath("table" + suffix));
        save(startScreen(dpr), out.filePath("startscreen" + suffix));
    }
    // Returns 0 even if some file could not be written, because save() only prints the failure.
    return 0;
}
