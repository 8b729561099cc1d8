#pragma once

#include "platform/controls.h"

#include <QWidget>

#include <array>

class QKeyEvent;
class QPaintEvent;

// The advertisement window of the maker's other products: the picture, and a hot spot over
// each product's "mehr" graphic that hands the product's download address to the desktop.
// Tab walks the hot spots, Enter opens the one in focus, Escape closes the window.
class frmWerbung : public QWidget {
    Q_OBJECT
public:
    explicit frmWerbung(QWidget* parent = nullptr);

    std::array<platform::ClickLabel*, 3> moreLinks{};

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moreLinkClick(std::size_t index);
};
