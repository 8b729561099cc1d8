#include "platform/controls.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {
namespace {

// A click is a left press and a left release over the control; dragging off it cancels.
bool releaseEndsClick(const QWidget& control, const QMouseEvent& release, bool& pressed) {
    const bool click = pressed && release.button() == Qt::LeftButton &&
                       control.rect().contains(release.position().toPoint());
    pressed = false;
    return click;
}

// The toolkit hands a double-click's second press over as a press as well; the release that
// follows must not make it a second click.
void swallowDoubleClick(QMouseEvent& event, bool& pressed) {
    pressed = false;
    event.accept();
}

} // namespace

QPointF pointerSpot(const QWidget& control, const QMouseEvent& event) {
    return event.position() + QPointF(0.5, 0.5) / control.devicePixelRatioF();
}

Image::Image(QWidget* parent) : QWidget(parent) {}

void Image::setPicture(const QPixmap& picture) {
    m_picture = picture;
    update();
}

void Image::setStretch(bool stretch) {
    m_stretch = stretch;
    update();
}

void Image::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_stretch)
        painter.drawPixmap(rect(), m_picture);
    else
        painter.drawPixmap(0, 0, m_picture);
}

void Image::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
}

void Image::mouseDoubleClickEvent(QMouseEvent* event) {
    swallowDoubleClick(*event, m_pressed);
}

void Image::mouseReleaseEvent(QMouseEvent* event) {
    if (releaseEndsClick(*this, *event, m_pressed))
        emit clicked(pointerSpot(*this, *event));
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    swallowDoubleClick(*event, m_pressed);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (releaseEndsClick(*this, *event, m_pressed))
        emit clicked();
}

} // namespace platform
