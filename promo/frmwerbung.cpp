#include "promo/frmwerbung.h"

#include "assets/art.h"
#include "platform/fonts.h"
#include "platform/launcher.h"
#include "promo/config.h"

#include <QKeyEvent>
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

// A hot spot the keyboard can reach. It joins the Tab chain only, so a mouse click leaves no
// frame on the picture; the frame shows where Enter will go.
class ProductLink final : public platform::ClickLabel {
public:
    using ClickLabel::ClickLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Light and dark together, so the frame reads on the violet ground and on the graphic.
        const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(QPen(QColor(20, 0, 40), 3));
        painter.drawRoundedRect(frame, 4, 4);
        painter.setPen(QPen(QColor(255, 214, 64), 1.5));
        painter.drawRoundedRect(frame, 4, 4);
    }

    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // A held key repeats; one press opens the address once, like one click.
            if (!event->isAutoRepeat())
                emit clicked();
            event->accept();
            return;
        default:
            ClickLabel::keyPressEvent(event);
        }
    }
};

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
        auto* label = new ProductLink(this);
        label->setGeometry(QRect(kHotSpots[i].position, kHotSpotSize));
        label->setCursor(Qt::WhatsThisCursor);
        label->setFocusPolicy(Qt::TabFocus);
        connect(label, &platform::ClickLabel::clicked, this, [this, i] { moreLinkClick(i); });
        moreLinks[i] = label;
    }

    // The window itself holds the focus until the first Tab, so the picture opens unframed and
    // Enter opens nothing the player has not chosen.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();

    if (const QScreen* desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
}

void frmWerbung::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, art::advertisement(devicePixelRatioF()));
}

void frmWerbung::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A missing opener or browser leaves the click without effect; the player gets no message.
void frmWerbung::moreLinkClick(std::size_t index) {
    platform::launcher().openUrl(downloadAddress(kHotSpots[index].identifier));
}
