#pragma once

#include <QDialog>

#include <cstdint>

// The wheel window: the ball runs two laps and a random run-out, and the pocket where it rests
// decides the spin. Reads the start position from zahl when it opens and leaves the number that
// came up in zahl when it closes itself. (Public face; the wheel work fills it in.)
class frmGo : public QDialog {
    Q_OBJECT
public:
    explicit frmGo(std::int16_t& zahl, QWidget* parent = nullptr);
};
