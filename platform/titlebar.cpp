/*
 * Draws the game's own title bars on top-level windows. drawOwnTitleBars() installs one
 * application-wide event filter, TitleBars. It makes each qualifying window frameless as its
 * native surface is created and records in a property whether the window gets a close box. On the
 * window's first expose it creates a TitleBar child one bar-height above it. The bar paints
 * through paintTitleBar(), hands a press elsewhere to the window system as a move, and closes the
 * window through a queued call on a click on the close box. titleBarPicture() renders the same
 * painting into an image.
 */
#include "platform/titlebar.h"

#include "platform/fonts.h"
#include "platform/logging.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QRasterWindow>

namespace platform {
namespace {

using Look = TitleBarLook;

// Set on a window that gets a bar, telling whether the bar carries a close box.
constexpr const char* kCloseBoxProperty = "roulette_titleBarCloseBox";

// The close box fills the bar's right end, kCloseBoxWidth wide, and stops one row short so it
// never covers the trim row at kHeight - 1.
QRect closeBoxArea(int width) {
    return QRect(width - Look::kCloseBoxWidth, 0, Look::kCloseBoxWidth, Look::kHeight - 1);
}

// Paints in bar coordinates from y 0 to kHeight; the width is in device-independent pixels. active
// picks every colour, and closeBox decides whether and how the cross appears.
void paintTitleBar(QPainter& painter, int width, const QString& title, bool active,
                   CloseBox closeBox) {
    QLinearGradient face(0, 0, 0, Look::kHeight);
    face.setColorAt(0, active ? Look::kActiveTop : Look::kInactiveTop);
    face.setColorAt(1, active ? Look::kActiveBottom : Look::kInactiveBottom);
    painter.fillRect(QRect(0, 0, width, Look::kHeight), face);
    // The brass trim of the table's rail, between the bar and the window.
    painter.fillRect(QRect(0, Look::kHeight - 1, width, 1),
                     active ? Look::kActiveTrim : Look::kInactiveTrim);

    // Centred over the whole bar, clear of the close box on either side.
    const QRect titleArea(Look::kCloseBoxWidth, 0, width - 2 * Look::kCloseBoxWidth,
                          Look::kHeight - 1);
    painter.setFont(tahomaFont(9, true));
    painter.setPen(active ? Look::kActiveTitle : Look::kInactiveTitle);
    // A bar narrower than two close boxes gives the title area a negative width, which is clamped
    // to 0 before eliding.
    painter.drawText(titleArea, Qt::AlignCenter,
                     QFontMetrics(painter.font())
                         .elidedText(title, Qt::ElideRight, std::max(titleArea.width(), 0)));

    // A window whose flags leave out the close button shows only the title.
    if (closeBox == CloseBox::None)
        return;
    const QRect box = closeBoxArea(width);
    if (closeBox == CloseBox::Hovered || closeBox == CloseBox::Pressed)
        painter.fillRect(box,
                         closeBox == CloseBox::Pressed ? Look::kClosePressed : Look::kCloseHovered);
    // The cross is white over a filled box, else in the title's colour for the window's state.
    const QColor cross = closeBox != CloseBox::Idle ? QColor(Qt::white)
                         : active                   ? Look::kActiveTitle
                                                    : Look::kInactiveTitle;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(cross, 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre = QRectF(box).center();
    // Each arm reaches 4.5 pixels from the box's centre, so the cross spans 9 by 9 pixels whatever
    // the box's size.
    constexpr qreal kArm = 4.5;
    painter.drawLine(centre + QPointF(-kArm, -kArm), centre + QPointF(kArm, kArm));
    painter.drawLine(centre + QPointF(-kArm, kArm), centre + QPointF(kArm, -kArm));
}

// A native child of the window it names, placed just above it: on Wayland a subsurface, which
// the compositor shows and gives the pointer outside its parent's area as well.
class TitleBar : public QRasterWindow {
public:
    // As a child of the window, the bar is found by barOf(). It repaints when the title or
    // activation changes and refits whenever the width changes.
    TitleBar(QWindow& window, bool closeBox) : QRasterWindow(&window), m_window(window) {
        m_closeBox = closeBox ? CloseBox::Idle : CloseBox::None;
        connect(&window, &QWindow::windowTitleChanged, this, [this] { update(); });
        connect(&window, &QWindow::activeChanged, this, [this] { update(); });
        connect(&window, &QWindow::widthChanged, this, &TitleBar::follow);
    }

    void follow() {
        // A negative y places the bar just above the window's own area, so the window keeps its
        // full content height.
        setGeometry(0, -Look::kHeight, m_window.width(), Look::kHeight);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintTitleBar(painter, width(), m_window.title(), m_window.isActive(), m_closeBox);
    }

    // On the close box a press only arms it; closing waits for a release over it.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        if (onCloseBox(event->position())) {
            setCloseBox(CloseBox::Pressed);
            return;
        }
        if (!m_window.startSystemMove())
            qCDebug(lcPlatform) << "the window system did not let" << m_window.title() << "move";
    }

    // A pressed box keeps its look while the pointer moves, even off the box, until the release
    // decides.
    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_closeBox == CloseBox::None || m_closeBox == CloseBox::Pressed)
            return;
        setCloseBox(onCloseBox(event->position()) ? CloseBox::Hovered : CloseBox::Idle);
    }

    // Closes only when both the left press and the release fall on the box; a release elsewhere
    // just restores the hover or idle look.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || m_closeBox != CloseBox::Pressed)
            return;
        const bool over = onCloseBox(event->position());
        setCloseBox(over ? CloseBox::Hovered : CloseBox::Idle);
        if (!over)
            return;
        // Closing may delete the window, and this bar with it: not while its event runs.
        QMetaObject::invokeMethod(
            &m_window,
            [window = QPointer<QWindow>(&m_window)] {
                // A window destroyed before the queued call runs turns it into a no-op.
                if (window)
                    window->close();
            },
            Qt::QueuedConnection);
    }

    // Leaving the bar resets even a pressed box to Idle, so a release after leaving closes
    // nothing.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Leave && m_closeBox != CloseBox::None)
            setCloseBox(CloseBox::Idle);
        return QRasterWindow::event(event);
    }

private:
    // Always false without a close box, so presses there move the window instead.
    bool onCloseBox(QPointF position) const {
        return m_closeBox != CloseBox::None && QRectF(closeBoxArea(width())).contains(position);
    }

    // Repaints only on a real change, not on every pointer move over the box.
    void setCloseBox(CloseBox state) {
        if (state == m_closeBox)
            return;
        m_closeBox = state;
        update();
    }

    QWindow& m_window;
    CloseBox m_closeBox = CloseBox::None;
};

// Watches every window of the application: claims a titled one as its native window is made,
// before the toolkit could decorate it, and shows its bar once the window itself is shown (a
// subsurface shown earlier would never be drawn).
class TitleBars : public QObject {
public:
    using QObject::QObject;

protected:
    // Returns false for every event, so each object still receives its own events; only windows
    // are acted on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::PlatformSurface:
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated)
                if (auto* window = qobject_cast<QWindow*>(watched))
                    claim(*window);
            break;
        case QEvent::Expose:
            if (auto* window = qobject_cast<QWindow*>(watched); window && window->isExposed())
                showBar(*window);
            break;
        // A hidden window hides its bar, so the next expose shows and refits it again through
        // showBar().
        case QEvent::Hide:
            if (auto* window = qobject_cast<QWindow*>(watched))
                if (TitleBar* bar = barOf(*window))
                    bar->hide();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Skips child windows, windows already claimed, types other than Window and Dialog, and
    // frameless ones. Example: a Dialog with CustomizeWindowHint | WindowTitleHint is claimed
    // without a close box; a plain Window gets one.
    static void claim(QWindow& window) {
        const Qt::WindowFlags flags = window.flags();
        const Qt::WindowType type = window.type();
        if (window.parent() || window.property(kCloseBoxProperty).isValid() ||
            (type != Qt::Window && type != Qt::Dialog) || flags.testFlag(Qt::FramelessWindowHint))
            return;
        // Without customising, a window has a title and every button.
        const bool customised = flags.testFlag(Qt::CustomizeWindowHint);
        if (customised && !flags.testFlag(Qt::WindowTitleHint))
            return;
        // The property also marks the window as claimed, so a later surface creation skips it.
        window.setProperty(kCloseBoxProperty,
                           !customised || flags.testFlag(Qt::WindowCloseButtonHint));
        window.setFlags(flags | Qt::FramelessWindowHint);
    }

    // Only a direct child counts, so a nested window's bar is not taken for this one's.
    static TitleBar* barOf(QWindow& window) {
        return window.findChild<TitleBar*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // Windows never claimed have no property and get no bar. The bar is made once and reused, and
    // a visible bar is left alone on further exposes.
    static void showBar(QWindow& window) {
        const QVariant closeBox = window.property(kCloseBoxProperty);
        if (!closeBox.isValid())
            return;
        TitleBar* bar = barOf(window);
        if (!bar)
            bar = new TitleBar(window, closeBox.toBool());
        if (bar->isVisible())
            return;
        // Sets the geometry before showing, which a new bar has not had yet.
        bar->follow();
        bar->setVisible(true);
    }
};

} // namespace

// The static QPointer keeps this to one watcher; it becomes null only if the application deletes
// the watcher.
void drawOwnTitleBars() {
    static QPointer<TitleBars> watcher;
    if (watcher)
        return;
    watcher = new TitleBars(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
    qCDebug(lcPlatform)
        << "the compositor leaves title bars to its clients: the game draws its own";
}

// Renders off screen at ratio device pixels per pixel: width 300 at ratio 2 gives an image 600 by
// 2*kHeight pixels, painted in the same 300-wide coordinates.
QImage titleBarPicture(int width, qreal ratio, const QString& title, bool active,
                       CloseBox closeBox) {
    QImage picture(QSize(width, Look::kHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paintTitleBar(painter, width, title, active, closeBox);
    return picture;
}

} // namespace platform
