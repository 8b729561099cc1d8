/*
 * Shows the distribution of the balance for the current table as a fan chart, together with six
 * labelled figures for a chosen horizon. refresh builds a new insight::Outlook only when the
 * stake, credit or wealth has changed. It steps that outlook to the shortest horizon at once and
 * then starts a zero-interval timer. On each timeout, computeSlice steps the outlook for up to
 * kSliceMs until the longest horizon is reached, then stops the timer. showFigures reads the point
 * at the chosen horizon, and blanks the labels while that point is still pending. FanChart reads
 * the horizon back from the window and draws from an outlook the window owns.
 */
#include "outlook/outlookwindow.h"

#include "insight/german.h"
#include "platform/fonts.h"
#include "stats/insightwindow.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace outlook {

namespace {

using insightwindow::kFaint;
using insightwindow::kGold;
using insightwindow::makeText;

// One slice of the longer horizons stays well inside a frame, so input and painting go on.
constexpr qint64 kSliceMs = 8;

// share is a fraction, so 0.25 is shown as 100 × 0.25 followed by " %".
QString percent(double share) {
    return QString::fromStdString(insight::Decimal(100.0 * share)) + QStringLiteral(" %");
}

// The balance spin by spin: the middle half of the outcomes as the darker band, nine in ten as
// the lighter one, the median as a line, today's balance dashed across.
class FanChart : public QWidget {
public:
    FanChart(const OutlookWindow& window, QWidget* parent) : QWidget(parent), m_window(window) {
        setMinimumHeight(250);
    }
    // The outlook is not owned here. refresh passes the new pointer in right after replacing the
    // old outlook, before any repaint can run.
    void show(const insight::Outlook* outlook) {
        m_outlook = outlook;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        insightwindow::beginChart(p, *this);
        // The margins leave room for axis values on the left, the title above and the spin labels
        // below.
        const QRectF plot = QRectF(rect()).adjusted(48, 26, -12, -22);
        p.setPen(Qt::white);
        p.drawText(QRectF(plot.left(), 4, plot.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Pot und Einsatz nach jeder Drehung"));
        if (!m_outlook)
            return;
        const int horizon = m_window.horizon();
        const auto& points = m_outlook->points();
        // points holds spin 0 as well, so size − 1 is the last spin computed so far. With a
        // horizon of 200 and 51 points, shown is 50.
        const int shown = std::min<int>(horizon, static_cast<int>(points.size()) - 1);
        const std::int64_t start = m_outlook->startWealth();
        // The range always includes the starting wealth, so the dashed line for today stays inside
        // the plot.
        std::int64_t low = start, high = start;
        for (int i = 0; i <= shown; ++i) {
            low = std::min(low, points[std::size_t(i)].quantiles.front());
            high = std::max(high, points[std::size_t(i)].quantiles.back());
        }
        // The floor of 2 chips keeps top above bottom even when every quantile equals the start. A
        // range from 100 to 200 gets a margin of 6.
        const double margin = std::max<double>(2.0, 0.06 * double(high - low));
        const double bottom = double(low) - margin;
        const double top = double(high) + margin;
        // x is scaled by the horizon, not by shown. A partly computed outlook therefore fills only
        // the left part of the plot.
        const auto at = [&](int spin, double value) {
            return QPointF(plot.left() + plot.width() * spin / horizon,
                           plot.bottom() - plot.height() * (value - bottom) / (top - bottom));
        };
        // The path runs along the lower quantile forwards and back along the upper one, which
        // closes the band into a polygon.
        const auto band = [&](std::size_t lower, std::size_t upper, const QColor& colour) {
            QPainterPath path(at(0, double(points[0].quantiles[lower])));
            for (int i = 1; i <= shown; ++i)
                path.lineTo(at(i, double(points[std::size_t(i)].quantiles[lower])));
            for (int i = shown; i >= 0; --i)
                path.lineTo(at(i, double(points[std::size_t(i)].quantiles[upper])));
            path.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPath(path);
        };
        // The wide band, quantiles 0 to 4, is drawn first so that the narrow band, 1 to 3, sits on
        // top. Quantile 2 is the median.
        band(0, 4, QColor(90, 140, 220, 90));
        band(1, 3, QColor(120, 170, 245, 150));
        QPainterPath median(at(0, double(points[0].quantiles[2])));
        for (int i = 1; i <= shown; ++i)
            median.lineTo(at(i, double(points[std::size_t(i)].quantiles[2])));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 2));
        p.drawPath(median);
        const qreal startY = at(0, double(start)).y();
        insightwindow::drawLevel(p, plot, startY);
        p.setPen(kFaint);
        insightwindow::drawAxisValue(p, plot, startY, start);
        // The lowest and highest values get axis labels, except where they would fall within 14
        // pixels of the start label.
        for (const double value : {bottom + margin, top - margin}) {
            const qreal y = at(0, value).y();
            if (std::abs(y - startY) > 14)
                insightwindow::drawAxisValue(p, plot, y, qint64(value));
        }
        p.drawText(QRectF(plot.left(), plot.bottom() + 3, plot.width(), 14), Qt::AlignRight,
                   QStringLiteral("%1 Drehungen").arg(horizon));
        p.drawText(QRectF(plot.left(), plot.bottom() + 3, plot.width(), 14), Qt::AlignLeft,
                   QStringLiteral("heute"));
        p.setPen(kGold);
        p.drawText(QRectF(plot.left(), 4, plot.width(), 16), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Linie: Mitte  \u00b7  Bänder: 50 % und 90 % der Fälle"));
        if (shown < horizon) {
            p.setPen(Qt::white);
            p.drawText(plot, Qt::AlignCenter, QStringLiteral("wird berechnet \u2026"));
        }
    }

private:
    const OutlookWindow& m_window;
    const insight::Outlook* m_outlook = nullptr;
};

// The accessible name follows the text, so a screen reader announces the same figure.
void say(QLabel* label, const QString& text) {
    label->setText(text);
    label->setAccessibleName(text);
}

} // namespace

OutlookWindow::OutlookWindow(const game::Game& game, QWidget* parent)
    : QDialog(parent, insightwindow::kFlags), m_game(game) {
    QVBoxLayout* layout = insightwindow::setUp(*this, QStringLiteral("Prognose"), heading, 6);

    auto* choices = new QHBoxLayout;
    auto* caption = makeText(this, 9.75);
    caption->setText(QStringLiteral("Drehungen:"));
    caption->setWordWrap(false);
    choices->addWidget(caption);
    horizonChoice = new QButtonGroup(this);
    for (const int spins : insight::kOutlookHorizons) {
        auto* button = new QPushButton(QString::number(spins), this);
        button->setCheckable(true);
        button->setFixedSize(48, 24);
        button->setFocusPolicy(Qt::TabFocus);
        button->setAccessibleName(QStringLiteral("%1 Drehungen").arg(spins));
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: rgb(0, 36, 88); color: rgb(200, 214, 240);"
            " border: 1px solid rgb(70, 100, 160); border-radius: 3px; }"
            "QPushButton:checked { color: white; border-color: rgb(255, 214, 90); }"));
        // The button id is the spin count. idClicked therefore passes spins straight to
        // chooseHorizon, and button(spins) finds the button again.
        horizonChoice->addButton(button, spins);
        choices->addWidget(button);
    }
    choices->addStretch();
    layout->addLayout(choices);
    connect(horizonChoice, &QButtonGroup::idClicked, this, &OutlookWindow::chooseHorizon);

    auto* fan = new FanChart(*this, this);
    fan->setAccessibleName(QStringLiteral("Verlauf des Pots: Mitte und B\u00e4nder"));
    chart = fan;
    layout->addWidget(chart, 1);
    ahead = makeText(this, 9.75);
    doubled = makeText(this, 9.75);
    stopped = makeText(this, 9.75);
    expectedBalance = makeText(this, 9.75);
    expectedLoss = makeText(this, 9.75);
    sentence = makeText(this, 9.75);
    sentence->setStyleSheet(QStringLiteral("color: rgb(255, 214, 90);"));
    for (QLabel* label : {ahead, doubled, stopped, expectedBalance, expectedLoss, sentence})
        layout->addWidget(label);

    m_slices = new QTimer(this);
    // A zero interval fires whenever the event queue runs empty, so slices run between input and
    // paint events.
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &OutlookWindow::computeSlice);
    // m_horizon starts at the first horizon, which always has a button.
    horizonChoice->button(m_horizon)->setChecked(true);
    refresh();
}

int OutlookWindow::computedSpins() const {
    // Returns 0 before the first refresh has built an outlook.
    return m_outlook ? m_outlook->spins() : 0;
}

void OutlookWindow::refresh() {
    const insight::Table table = insight::TableOf(m_game);
    const std::int64_t wealth = insight::WealthOf(m_game);
    // When nothing has changed, the existing outlook and its computed spins are kept, so reopening
    // the window costs nothing.
    if (m_from && m_from->first.stake == table.stake && m_from->first.credit == table.credit &&
        m_from->second == wealth)
        return;
    m_from.emplace(table, wealth);
    m_outlook = std::make_unique<insight::Outlook>(table, wealth);
    // The shortest horizon at once: it is what the window opens with.
    while (m_outlook->spins() < insight::kOutlookHorizons.front())
        m_outlook->step();
    // chart always holds the FanChart made in the constructor.
    static_cast<FanChart*>(chart)->show(m_outlook.get());
    showFigures();
    // Restarts slicing even if an earlier outlook had already stopped the timer.
    m_slices->start();
}

void OutlookWindow::chooseHorizon(int spins) {
    m_horizon = spins;
    horizonChoice->button(spins)->setChecked(true);
    showFigures();
}

void OutlookWindow::computeSlice() {
    QElapsedTimer slice;
    slice.start();
    const int last = insight::kOutlookHorizons.back();
    // waiting is read before stepping. Figures and chart are redrawn only while the chosen horizon
    // is pending, including the slice that completes it.
    const bool waiting = m_outlook->spins() < m_horizon;
    while (m_outlook->spins() < last && slice.elapsed() < kSliceMs)
        m_outlook->step();
    // The timer stops once the longest horizon is reached and is restarted only by the next
    // refresh that builds a new outlook.
    if (m_outlook->spins() >= last)
        m_slices->stop();
    if (waiting)
        showFigures();
}

void OutlookWindow::showFigures() {
    chart->update();
    say(heading, QStringLiteral("Prognose: diese Eins\u00e4tze %1 Drehungen lang").arg(m_horizon));
    // Until the horizon is computed, the labels stay empty and figuresShown is not emitted.
    if (m_outlook->spins() < m_horizon) {
        for (QLabel* label : {ahead, doubled, stopped, expectedBalance, expectedLoss, sentence})
            say(label, QString());
        return;
    }
    // points is indexed by spin count, with index 0 as the starting state, so m_horizon is in
    // range once spins() reaches it.
    const insight::OutlookPoint& point = m_outlook->points()[std::size_t(m_horizon)];
    const std::int64_t start = m_outlook->startWealth();
    say(ahead, QStringLiteral("Chance, \u00fcber dem heutigen Stand von %1 zu liegen: %2")
                   .arg(start)
                   .arg(percent(point.ahead)));
    say(doubled, QStringLiteral("Chance, den Stand mindestens zu verdoppeln: %1")
                     .arg(percent(point.doubled)));
    say(stopped, QStringLiteral("Chance, vorher aufh\u00f6ren zu m\u00fcssen: %1")
                     .arg(percent(point.stopped)));
    say(expectedBalance, QStringLiteral("Erwarteter Stand: %1 Jetons")
                             .arg(QString::fromStdString(insight::Decimal(point.mean))));
    say(expectedLoss,
        QStringLiteral("Erwarteter Verlust: %1 Jetons je Drehung")
            .arg(QString::fromStdString(insight::Decimal(m_outlook->expectedLossPerSpin(), 2))));
    say(sentence,
        QString::fromStdString(insight::OutlookSentence(point, m_outlook->expectedLossPerSpin())));
    emit figuresShown();
}

bool OutlookWindow::event(QEvent* event) {
    // Both showing and reactivation refresh the window, so bets changed while it was hidden or
    // behind the table are picked up.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        refresh();
    return QDialog::event(event);
}

} // namespace outlook
