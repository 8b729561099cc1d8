#include "wheel/ballglide.h"

#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kNsPerMs = 1000000;
constexpr int kBallSide = 13;
constexpr double kFallbackRefreshHz = 60.0;

// The settling hops, outwards from the wheel's middle: how long each lasts and how high it
// lifts the ball, in pixels of the picture.
struct Hop {
    qint64 ns;
    qreal lift;
};
constexpr std::array<Hop, 2> kHops = {{{150 * kNsPerMs, 3.5}, {100 * kNsPerMs, 1.2}}};

} // namespace

BallGlide::BallGlide(const std::array<QPoint, 37>& places, QWidget* parent)
    : QWidget(parent), m_places(places) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_frames.setTimerType(Qt::PreciseTimer);
    // One frame a refresh. The timer counts whole milliseconds, so each frame is timed from the
    // running schedule of refreshes: 60 Hz gives 17, 17, 16, … and not a steady 16 or 17.
    const QScreen* display = screen();
    const double hz =
        display && display->refreshRate() > 1 ? display->refreshRate() : kFallbackRefreshHz;
    m_frameNs = static_cast<qint64>(1e9 / hz);
    m_frames.setSingleShot(true);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        frame();
        if (m_motion != Motion::Still)
            scheduleFrame();
    });
    m_clock.start();
}

void BallGlide::setBall(const QPixmap& ball) {
    m_ball = ball;
    update(dirtyRect(m_drawn));
}

void BallGlide::placeAt(int place) {
    m_frames.stop();
    m_motion = Motion::Still;
    moveTo(placePoint(place));
}

void BallGlide::rollOn(int from, int to, int ms) {
    m_from = placePoint(from);
    m_to = placePoint(to);
    m_startNs = m_clock.nsecsElapsed();
    m_durationNs = qint64(std::max(ms, 0)) * kNsPerMs;
    // Mid-glide the next frame, due within a refresh, draws the ball on its new way; drawing it
    // on its place now as well would add a frame to each step, beyond the display's rate.
    const bool gliding = m_motion == Motion::Rolling && m_frames.isActive();
    m_motion = Motion::Rolling;
    if (!gliding)
        moveTo(m_from);
    startFrames();
}

void BallGlide::settleAt(int place) {
    m_from = m_to = placePoint(place);
    m_startNs = m_clock.nsecsElapsed();
    m_motion = Motion::Settling;
    moveTo(m_to);
    startFrames();
}

void BallGlide::startFrames() {
    if (m_frames.isActive())
        return;
    m_nextFrameNs = m_clock.nsecsElapsed();
    scheduleFrame();
}

void BallGlide::scheduleFrame() {
    const qint64 now = m_clock.nsecsElapsed();
    m_nextFrameNs += m_frameNs;
    // A frame the machine made late is not made up with a burst of others.
    if (m_nextFrameNs < now)
        m_nextFrameNs = now + m_frameNs / 2;
    m_frames.start(
        static_cast<int>(std::max<qint64>(1, (m_nextFrameNs - now + kNsPerMs / 2) / kNsPerMs)));
}

void BallGlide::frame() {
    const qint64 since = m_clock.nsecsElapsed() - m_startNs;
    if (m_motion == Motion::Rolling) {
        // A step that comes late finds the ball waiting on the place it is due at.
        const qreal t =
            m_durationNs <= 0 ? 1.0 : std::clamp(qreal(since) / qreal(m_durationNs), 0.0, 1.0);
        moveTo(m_from + (m_to - m_from) * t);
        return;
    }
    if (m_motion == Motion::Settling) {
        QPointF centre;
        for (const QPoint& place : m_places)
            centre += QPointF(place);
        centre /= qreal(m_places.size());
        QPointF outwards = m_to - centre;
        outwards /= std::max<qreal>(1.0, std::hypot(outwards.x(), outwards.y()));
        qint64 into = since;
        for (const Hop& hop : kHops) {
            if (into < hop.ns) {
                const qreal lift = hop.lift * std::sin(M_PI * qreal(into) / qreal(hop.ns));
                moveTo(m_to + outwards * lift);
                return;
            }
            into -= hop.ns;
        }
    }
    m_frames.stop();
    m_motion = Motion::Still;
    moveTo(m_to);
}

void BallGlide::moveTo(QPointF point) {
    const QPointF shown(std::round(point.x()), std::round(point.y()));
    if (shown == m_drawn && !m_ball.isNull())
        return;
    update(dirtyRect(m_drawn));
    m_drawn = shown;
    update(dirtyRect(m_drawn));
}

QRect BallGlide::dirtyRect(QPointF point) const {
    return QRect(point.toPoint(), QSize(kBallSide, kBallSide)).adjusted(-2, -2, 5, 5);
}

void BallGlide::paintEvent(QPaintEvent*) {
    if (m_ball.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A soft shadow below and to the right, where the light from the upper left throws it; it
    // falls further off while the ball hops.
    const QPointF lift = m_motion == Motion::Settling ? (m_drawn - m_to) * 0.6 : QPointF();
    const QPointF shadowCentre = m_drawn + QPointF(7.8, 8.6) - lift;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 45));
    painter.drawEllipse(shadowCentre, 6.6, 5.4);
    painter.setBrush(QColor(0, 0, 0, 55));
    painter.drawEllipse(shadowCentre, 4.6, 3.6);
    painter.drawPixmap(m_drawn, m_ball);
}
