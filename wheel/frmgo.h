#pragma once

#include "game/game.h"
#include "platform/controls.h"
#include "platform/precisetimer.h"

#include <QDialog>
#include <QLabel>

#include <array>
#include <cstdint>

class BallGlide;
class QPainter;

// The wheel window: shows the ball's run that the game has planned, two laps and a run-out,
// step by step at the plan's moments, and says when the ball has rested long enough. It decides
// nothing: the plan holds the number. The player cannot close it.
//
// The object is kept for the whole program and opened again for every spin; each showing
// loads it afresh, as if it had just been created.
class frmGo : public QDialog {
    Q_OBJECT
public:
    explicit frmGo(QWidget* parent = nullptr);

    static constexpr int kPlaces = 37;
    // Two whole laps: after them the ball stands on its start place again.
    static constexpr std::int16_t kFastSteps = game::kFastSteps;

    // The run the next opening shows.
    void setPlan(game::SpinPlan plan);
    const game::SpinPlan& plan() const { return m_plan; }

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

signals:
    // The ball has rested long enough and the window has closed.
    void spun();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintLabelWindow(QPainter& painter) const;
    void moveBall(int place);
    void showPlace(int place);
    void rollToNextStep(int stepsDone);
    void setLabelColour(const QColor& colour);
    void resetControls();

    QWidget* m_client = nullptr;
    game::SpinPlan m_plan = game::PlanSpin(0, 40);
    int m_ballPlace = 0;
    bool m_finished = false;
};
