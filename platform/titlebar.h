#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace platform {

// Title bars the game draws itself above its titled windows, where the compositor leaves title
// bars to its clients: each shows the window's title and, where the window has one, its close
// box, never maximise or minimise; pressing the bar elsewhere moves the window. The bar lies
// just above the window, so the window keeps its size and every position inside it.
struct TitleBarLook {
    static constexpr int kHeight = 28;
    static constexpr int kCloseBoxWidth = 40;
    static constexpr QColor kActiveTop{44, 60, 49};
    static constexpr QColor kActiveBottom{18, 30, 23};
    static constexpr QColor kInactiveTop{58, 61, 59};
    static constexpr QColor kInactiveBottom{38, 40, 39};
    static constexpr QColor kActiveTrim{184, 148, 62};
    static constexpr QColor kInactiveTrim{96, 92, 80};
    static constexpr QColor kActiveTitle{240, 216, 150};
    static constexpr QColor kInactiveTitle{170, 168, 160};
    static constexpr QColor kCloseHovered{196, 43, 28};
    static constexpr QColor kClosePressed{150, 30, 20};
};

enum class CloseBox { None, Idle, Hovered, Pressed };

// From now on every top-level window or dialog that asks for a title gets a bar of the game's
// own instead of the toolkit's decoration (it is made frameless for the toolkit as its native
// window is made).
void drawOwnTitleBars();

// The bar as it is painted above a window of the given logical width, at the ratio.
QImage titleBarPicture(int width, qreal ratio, const QString& title, bool active,
                       CloseBox closeBox);

} // namespace platform
