#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace platform {

// The middle of the screen pixel under the pointer, in the control's own coordinates. On a
// screen scaled by a fractional ratio a screen pixel is smaller than one of the control's, and
// rounding the pointer to a whole pixel of the control would move it by up to one.
QPointF pointerSpot(const QWidget& control, const QMouseEvent& event);

// An image control: shows a picture (or nothing, and is then fully transparent), stretched to
// its size or drawn at its top-left corner, and reports clicks with the pointer's spot at the
// release. A double-click is one click: its second press is the double-click
// itself, which nothing here answers.
class Image : public QWidget {
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    void clearPicture() { setPicture(QPixmap()); }
    const QPixmap& picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    void setStretch(bool stretch);

signals:
    void clicked(QPointF where);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_picture;
    bool m_stretch = false;
    bool m_pressed = false;
};

// A label that reports clicks, a double-click as one click like the image control.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace platform
