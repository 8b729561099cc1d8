#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <cmath>

namespace platform {

int pointsToPixels(qreal points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

QFont comicFont(qreal points, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pointsToPixels(points));
    font.setBold(bold);
    return font;
}

namespace {

// fontconfig does not list the outline Tahoma that Wine ships, so it is registered by hand.
QString tahomaFamily() {
    static const QString family = [] {
        const char* const candidates[] = {"/usr/share/wine/fonts/tahomabd.ttf",
                                          "/usr/share/wine/fonts/tahoma.ttf"};
        for (const char* path : candidates) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                return families.first();
        }
        return QStringLiteral("DejaVu Sans");
    }();
    return family;
}

} // namespace

QFont tahomaFont(qreal points, bool bold, bool italic) {
    QFont font;
    font.setFamilies({tahomaFamily(), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pointsToPixels(points));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace platform
