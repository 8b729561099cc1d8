#include "platform/precisetimer.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace platform {
namespace {

std::function<qint64()> g_clock;
int g_speedUp = 1;

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

qint64 nowNs() {
    return g_clock ? g_clock() : monotonicNs();
}

constexpr qint64 kNsPerMs = 1'000'000;

// How late a tick may come and still be made up by a shorter next step, so that a run keeps
// its length: the usual wake-up of the idle UI thread (0.05-0.22 ms for 95 ticks in 100 on a
// 2-core machine). A tick later than that met a stall of the machine; the schedule moves on
// from it instead, as a step shortened to catch up would show the stall a second time.
constexpr qint64 kMadeUpNs = 250'000;

// The tick being handled on the UI thread, if any. A timer switched on by another timer's tick
// (the wheel's fast steps by its start delay) counts from that tick's due time, as a timer set
// inside its own tick does: the handler's cost and the tick's lateness must not lengthen the
// first step. Events that a nested loop delivers during the handler (a click on a message)
// are moments of their own; every round of an event loop starts with awake(), or with
// aboutToBlock() when it may wait, so a round counted since the tick began ends the tick's say.
struct Tick {
    qint64 due = 0;
    quint64 round = 0;
    bool active = false;
};
Tick g_tick;
quint64 g_rounds = 0;

void countEventLoopRounds() {
    static QPointer<QAbstractEventDispatcher> counted;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || dispatcher == counted)
        return;
    counted = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [] { ++g_rounds; });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { ++g_rounds; });
}

} // namespace

PreciseTimer::PreciseTimer(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PreciseTimer::fire);
}

PreciseTimer::~PreciseTimer() {
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 PreciseTimer::stepNs() const {
    return qint64(m_interval) * kNsPerMs / g_speedUp;
}

qint64 PreciseTimer::base() const {
    if (m_inTick)
        return m_tickDue;
    if (g_tick.active && g_tick.round == g_rounds)
        return g_tick.due;
    return nowNs();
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
        disarm();
        return;
    }
    const qint64 now = nowNs();
    if (m_due < now - stepNs())
        m_due = now; // fell behind by more than a step: one tick now, no burst
    const qint64 remaining = m_due - now;
    m_armedMs = remaining <= 0 ? 0 : static_cast<int>((remaining + kNsPerMs - 1) / kNsPerMs);
    // A test's clock only moves when the test says so; a whole-millisecond timer then serves.
    if (!g_clock && armAt(m_due)) {
        m_timer.stop();
        return;
    }
    disarmKernelTimer();
    m_timer.start(m_armedMs);
}

bool PreciseTimer::armAt(qint64 dueNs) {
    // A QTimer wakes on whole milliseconds, rounded up, and the event loop's poll rounds again:
    // a tick came up to two milliseconds late, and each late by a different amount. A kernel
    // timer set to the absolute due time wakes the loop within the scheduler's slack.
    if (m_fd < 0) {
        m_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_fd < 0)
            return false;
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
        connect(m_notifier, &QSocketNotifier::activated, this, &PreciseTimer::kernelTimerFired);
    }
    itimerspec when{};
    // Zero would disarm the timer; a due time in the past fires at once.
    const qint64 at = qMax<qint64>(dueNs, 1);
    when.it_value.tv_sec = time_t(at / 1'000'000'000);
    when.it_value.tv_nsec = long(at % 1'000'000'000);
    return timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &when, nullptr) == 0;
}

void PreciseTimer::disarm() {
    m_timer.stop();
    disarmKernelTimer();
}

void PreciseTimer::disarmKernelTimer() {
    if (m_fd >= 0) {
        const itimerspec never{};
        timerfd_settime(m_fd, 0, &never, nullptr);
    }
}

void PreciseTimer::kernelTimerFired() {
    // Re-arming or disarming clears an expiry that was not read yet; the read then finds
    // nothing, and the tick that was called off does not come.
    std::uint64_t expiries = 0;
    if (::read(m_fd, &expiries, sizeof expiries) != sizeof expiries)
        return;
    fire();
}

void PreciseTimer::fire() {
    if (!m_enabled || m_interval <= 0)
        return;
    m_inTick = true;
    m_tickDue = std::max(m_due, nowNs() - kMadeUpNs);
    m_due = m_tickDue + stepNs();
    const QPointer<PreciseTimer> alive(this);
    {
        countEventLoopRounds();
        const Tick outer = g_tick;
        g_tick = {m_tickDue, g_rounds, true};
        const auto restore = qScopeGuard([outer] { g_tick = outer; });
        emit timeout(); // a handler may close the window that owns this timer
    }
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
