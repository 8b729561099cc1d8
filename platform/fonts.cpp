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
// Only the regular face: Wine's bold face draws hardly heavier than the regular one, while the
// bold that Qt derives from the regular face reads as bold.
QString tahomaFamily() {
    static const QString family = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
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
