#include "platform/precisetimer.h"

#include <QElapsedTimer>
#include <QPointer>

namespace platform {
namespace {

std::function<qint64()> g_clock;
int g_speedUp = 1;

qint64 nowNs() {
    if (g_clock)
        return g_clock();
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.nsecsElapsed();
}

constexpr qint64 kNsPerMs = 1'000'000;

} // namespace

PreciseTimer::PreciseTimer(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PreciseTimer::fire);
}

qint64 PreciseTimer::stepNs() const {
    return qint64(m_interval) * kNsPerMs / g_speedUp;
}

qint64 PreciseTimer::base() const {
    return m_inTick ? m_tickDue : nowNs();
}

void PreciseTimer::setInterval(int milliseconds) {
    m_interval = qMax(0, milliseconds);
    m_due = base() + stepNs();
    schedule();
}

void PreciseTimer::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        m_due = base() + stepNs();
    schedule();
}

void PreciseTimer::schedule() {
    // Inside a tick the timer is armed once the handler has returned (see fire()).
    if (m_inTick)
        return;
    if (!m_enabled || m_interval <= 0) {
        m_timer.stop();
        return;
    }
    const qint64 now = nowNs();
    if (m_due < now - stepNs())
        m_due = now; // fell behind by more than a step: one tick now, no burst
    const qint64 remaining = m_due - now;
    m_armedMs = remaining <= 0 ? 0 : static_cast<int>((remaining + kNsPerMs - 1) / kNsPerMs);
    m_timer.start(m_armedMs);
}

void PreciseTimer::fire() {
    if (!m_enabled || m_interval <= 0)
        return;
    m_inTick = true;
    m_tickDue = m_due;
    m_due = m_tickDue + stepNs();
    const QPointer<PreciseTimer> alive(this);
    emit timeout(); // a handler may close the window that owns this timer
    if (!alive)
        return;
    m_inTick = false;
    schedule();
}

void setTimerClock(std::function<qint64()> nowNs) {
    g_clock = std::move(nowNs);
}

void setTimerSpeedUp(int factor) {
    g_speedUp = qMax(1, factor);
}

} // namespace platform
