#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QSocketNotifier;

namespace platform {

// A window timer in the classic sense: an interval, an on/off switch, ticks on the UI thread,
// and an interval that a tick may change for the next one. Unlike a re-armed QTimer it keeps
// to the nominal schedule: a new interval set inside a tick counts from that tick's due time,
// not from the moment the handler ran, so a run of short steps does not drift. A tick that a
// stall of the machine made late is not made up by a short next step. A tick never re-enters
// its own handler, and a timer that fell far behind (the thread was blocked) fires once at once
// instead of catching up in a burst.
class PreciseTimer : public QObject {
    Q_OBJECT
public:
    explicit PreciseTimer(QObject* parent = nullptr);
    ~PreciseTimer() override;

    // Setting the interval restarts the count; 0 stops ticks while keeping the switch on.
    void setInterval(int milliseconds);
    int interval() const { return m_interval; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // How long the timer was last armed to wait for its next tick, in milliseconds.
    int armedMs() const { return m_armedMs; }

signals:
    void timeout();

private:
    void schedule();
    bool armAt(qint64 dueNs);
    void disarm();
    void disarmKernelTimer();
    void kernelTimerFired();
    void fire();
    qint64 base() const;
    qint64 stepNs() const;

    QTimer m_timer;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    int m_interval = 0;
    bool m_enabled = false;
    bool m_inTick = false;
    qint64 m_tickDue = 0;
    qint64 m_due = 0;
    int m_armedMs = 0;
};

// The monotonic clock the timers keep their schedule by, in nanoseconds. Tests put a clock of
// their own in place to check the schedule without depending on how busy the machine is;
// nullptr restores the real one.
void setTimerClock(std::function<qint64()> nowNs);
// Long runs of the game (the soak) let every timer tick this many times sooner than its
// interval says; the intervals themselves, as the windows set and read them, stay as they are.
// 1 restores real time.
void setTimerSpeedUp(int factor);

} // namespace platform
