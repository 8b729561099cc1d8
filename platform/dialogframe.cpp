/*
 * Gives a frameless window a fixed size and a three-ring bevel. The bevel is painted by a child
 * widget kept at the bottom, beneath a client widget inset by the frame width that holds the
 * window's controls.
 */
#include "platform/dialogframe.h"

#include <QPainter>

namespace platform {
namespace {

// Lies under the client area and paints only the rings round it.
class FrameRings : public QWidget {
public:
    explicit FrameRings(QWidget* window) : QWidget(window) {
        // Mouse input passes through to whatever lies beneath, so the frame never takes a click.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const struct {
            QColor lit;
            QColor shaded;
        } rings[DialogFrame::kWidth] = {
            {DialogFrame::kOuterLit, DialogFrame::kOuterShaded},
            {DialogFrame::kInnerLit, DialogFrame::kInnerShaded},
            {DialogFrame::kFace, DialogFrame::kFace},
        };
        QRect edge = rect();
        // Each ring draws a one-pixel outline and then shrinks the rectangle by one pixel per
        // side. The shaded sides are drawn last, so they take the bottom-left and top-right
        // corners.
        for (const auto& ring : rings) {
            painter.fillRect(edge.left(), edge.top(), edge.width(), 1, ring.lit);
            painter.fillRect(edge.left(), edge.top(), 1, edge.height(), ring.lit);
            painter.fillRect(edge.left(), edge.bottom(), edge.width(), 1, ring.shaded);
            painter.fillRect(edge.right(), edge.top(), 1, edge.height(), ring.shaded);
            edge.adjust(1, 1, -1, -1);
        }
    }
};

} // namespace

QWidget* addDialogFrame(QWidget& window, QSize clientSize) {
    window.setWindowFlags(window.windowFlags() | Qt::FramelessWindowHint);
    // With a width of 3, the window is 6 pixels wider and 6 pixels taller than clientSize.
    const QSize border(2 * DialogFrame::kWidth, 2 * DialogFrame::kWidth);
    window.setFixedSize(clientSize + border);

    auto* rings = new FrameRings(&window);
    rings->setGeometry(window.rect());
    // Lowered so that the client area, created afterwards, stays above the rings.
    rings->lower();

    auto* client = new QWidget(&window);
    client->setGeometry(QRect(QPoint(DialogFrame::kWidth, DialogFrame::kWidth), clientSize));
    return client;
}

} // namespace platform
