#include "promo/frmwerbung.h"

#include "assets/art.h"
#include "platform/fonts.h"
#include "platform/launcher.h"
#include "promo/config.h"

#include <QPainter>
#include <QScreen>
#include <QUrl>

namespace {

// Top to bottom, as the products stand on the picture; the identifiers are those of the
// maker's download counter.
struct HotSpot {
    QPoint position;
    const char* identifier;
};
constexpr std::array<HotSpot, 3> kHotSpots = {{
    {{344, 88}, "10"},
    {{344, 192}, "11"},
    {{344, 312}, "64"},
}};
constexpr QSize kHotSpotSize(89, 25);

QUrl downloadAddress(const char* identifier) {
    QUrl address;
    address.setScheme(QStringLiteral("http"));
    address.setHost(promo::MakerHost);
    address.setPath(QStringLiteral("/count/adlc.php"));
    // The counter reads its parameters from the raw query, so '&' and '=' must stay literal.
    address.setQuery(QStringLiteral("Cmd=DownloadFile&ID=") + QLatin1String(identifier));
    return address;
}

} // namespace

frmWerbung::frmWerbung(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Velquist Software"));
    setWindowIcon(art::makerIcon());
    setFixedSize(499, 339);
    setFont(platform::comicFont(9.75));
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);

    for (std::size_t i = 0; i < moreLinks.size(); ++i) {
        auto* label = new platform::ClickLabel(this);
        label->setGeometry(QRect(kHotSpots[i].position, kHotSpotSize));
        label->setCursor(Qt::WhatsThisCursor);
        connect(label, &platform::ClickLabel::clicked, this, [this, i] { moreLinkClick(i); });
        moreLinks[i] = label;
    }

    if (const QScreen* desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
}

void frmWerbung::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, art::advertisement(devicePixelRatioF()));
}

// A missing opener or browser leaves the click without effect; the player gets no message.
void frmWerbung::moreLinkClick(std::size_t index) {
    platform::launcher().openUrl(downloadAddress(kHotSpots[index].identifier));
}
