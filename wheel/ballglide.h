#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <array>

// The ball as the player sees it. The steps of a run put the ball on its places at their
// moments; between two steps this layer carries it along the ring at the display's rate, so
// that it arrives on the next place when the next step is due. After the last step it settles
// with a small hop and lies exactly on its place. Only the drawing moves: which place the ball
// is on, and so the number, is the steps' business alone.
class BallGlide : public QWidget {
    Q_OBJECT
public:
    // places: the top-left corners of the ball's places round the ring, in this widget.
    BallGlide(const std::array<QPoint, 37>& places, QWidget* parent);

    void setBall(const QPixmap& ball);
    // The ball lies still on place.
    void placeAt(int place);
    // The ball is on `from` now and rolls on to `to`, where it arrives in `ms` milliseconds.
    void rollOn(int from, int to, int ms);
    // The ball has reached its last place: it hops once or twice and rests there.
    void settleAt(int place);

    // Where the ball's picture is drawn now (its top-left), and whether it is moving.
    QPointF drawnAt() const { return m_drawn; }
    bool moving() const { return m_frames.isActive(); }
    // One display refresh, the time between two frames.
    int frameMs() const { return static_cast<int>((m_frameNs + 999999) / 1000000); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Motion { Still, Rolling, Settling };
    QPointF placePoint(int place) const { return QPointF(m_places[std::size_t(place)]); }
    void startFrames();
    void scheduleFrame();
    void frame();
    void moveTo(QPointF point);
    QRect dirtyRect(QPointF point) const;

    std::array<QPoint, 37> m_places;
    QPixmap m_ball;
    QTimer m_frames;
    QElapsedTimer m_clock;
    qint64 m_frameNs = 0;
    qint64 m_nextFrameNs = 0;
    Motion m_motion = Motion::Still;
    QPointF m_from;
    QPointF m_to;
    qint64 m_startNs = 0;
    qint64 m_durationNs = 0;
    QPointF m_drawn{-100, -100};
};
