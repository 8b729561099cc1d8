#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

namespace platform {

// The fixed thin dialog frame of a window without a caption. X11 window managers give such a
// window no border at all, and under a bare X server there is no window manager to ask, so the
// window draws the frame itself: a raised bevel round a client area of the designed size.
struct DialogFrame {
    static constexpr int kWidth = 3;
    // From the outer edge inwards; each ring lit on its top and left side, shaded on the others.
    static constexpr QColor kOuterLit{212, 208, 200};
    static constexpr QColor kOuterShaded{64, 64, 64};
    static constexpr QColor kInnerLit{255, 255, 255};
    static constexpr QColor kInnerShaded{128, 128, 128};
    static constexpr QColor kFace{212, 208, 200};
};

// Makes window frameless and fixed in size, with the frame round a client area of clientSize,
// and returns that client area: a child of window at the frame's inner corner, which holds the
// window's controls at their designed positions.
QWidget* addDialogFrame(QWidget& window, QSize clientSize);

} // namespace platform
