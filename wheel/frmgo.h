#pragma once

#include "platform/controls.h"
#include "platform/precisetimer.h"

#include <QDialog>
#include <QLabel>

#include <array>
#include <cstdint>

class BallGlide;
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

    // The number under the ball, shown in the label window.
    QLabel* numberLabel = nullptr;
    // The hidden holder of the ball's picture, and the places round the wheel that hold it. The
    // places record where the steps put the ball; the ball the player sees is drawn by the glide
    // layer, which carries it from one place to the next between the steps.
    platform::Image* ballPicture = nullptr;
    std::array<platform::Image*, kPlaces> ballPlaces{};
    BallGlide* ballGlide = nullptr;
    platform::PreciseTimer* startTimer = nullptr; // the delay before the ball starts
    platform::PreciseTimer* fastStepTimer = nullptr;
    platform::PreciseTimer* slowStepTimer = nullptr;
    platform::PreciseTimer* restTimer = nullptr; // the rest before the window closes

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
    void rollToNextStep();
    void setLabelColour(const QColor& colour);
    void resetControls();

    QWidget* m_client = nullptr;
    std::int16_t& m_zahl;
    bool m_finished = false;
};
