#pragma once

#include "platform/controls.h"
#include "platform/precisetimer.h"

#include <QDialog>
#include <QLabel>

#include <array>
#include <cstdint>

class QPainter;

// The wheel window: the ball runs two laps and a random run-out, and the pocket where it rests
// decides the spin. Reads the start position from zahl when it opens and leaves the number that
// came up in zahl when it closes itself. The player cannot close it.
//
// The object is kept for the whole program and opened again for every spin; each showing
// loads it afresh, as if it had just been created.
class frmGo : public QDialog {
    Q_OBJECT
public:
    explicit frmGo(std::int16_t& zahl, QWidget* parent = nullptr);

    static constexpr int kPlaces = 37;
    // Two whole laps: after them the ball stands on its start place again.
    static constexpr std::int16_t kFastSteps = 2 * kPlaces;

    std::int16_t RunOut = 0;
    std::int16_t SlowStep = 0;
    std::int16_t FastStep = 0;

    QLabel* LbL = nullptr;
    platform::Image* Ball = nullptr;
    std::array<platform::Image*, kPlaces> B{};
    platform::PreciseTimer* Timer1 = nullptr; // slow steps
    platform::PreciseTimer* Timer2 = nullptr; // rest, then finish
    platform::PreciseTimer* Timer3 = nullptr; // fast steps
    platform::PreciseTimer* Timer4 = nullptr; // start delay

    // The steps of a run, one per timer tick. Public so that the run can be driven tick by
    // tick without waiting for the timers.
    void load();
    void startRun();
    void stepFast();
    void stepSlow();
    void finish();

    // The place whose image shows the ball, or -1.
    int ballPlace() const;

    // Escape and every close request land here; the run cannot be cancelled.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintLabelWindow(QPainter& painter) const;
    int placeAfter(int steps) const;
    void putBall(int place);
    void setLabelColour(const QColor& colour);
    void resetControls();

    QWidget* m_client = nullptr;
    std::int16_t& m_zahl;
    bool m_finished = false;
};
