/*
 * Paints the dialog about the running game: two chart widgets, one of counts per number and one of
 * the balance, sit in the shared insight column between text labels. The charts and refresh() read
 * the game afresh each time and keep no cache. refresh() rewrites the labels and asks both charts
 * to repaint, and event() calls it whenever the dialog is shown or activated. Each chart keeps a
 * reference to the game, so the game must outlive the dialog.
 */
#include "stats/statswindow.h"

#include "insight/german.h"
#include "insight/runstats.h"
#include "platform/fonts.h"
#include "settings/recordstore.h"
#include "stats/insightwindow.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace stats {

namespace {

using insightwindow::kFaint;
using insightwindow::kGold;
using insightwindow::makeText;

const QColor kRed(192, 0, 0);
const QColor kGreen(0, 150, 60);

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

QColor numberColour(int n) {
    if (n == 0)
        return kGreen;
    return rules::IsRed(static_cast<std::int16_t>(n)) ? kRed : Qt::black;
}

// Lighter shades than the disc colours, with a pale grey-blue for the black numbers, so every bar
// shows on the dark panel.
QColor barColour(int n) {
    if (n == 0)
        return QColor(40, 190, 90);
    return rules::IsRed(static_cast<std::int16_t>(n)) ? QColor(225, 60, 60) : QColor(205, 210, 225);
}

// One bar per number, the expected count as a dashed line across them.
class NumberCounts : public QWidget {
public:
    NumberCounts(const game::Game& game, QWidget* parent) : QWidget(parent), m_game(game) {
        setMinimumHeight(150);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Summarised again on every paint, so the bars always match the history, even between
        // refreshes.
        const insight::RunStatistics s = insight::Summarise(m_game.history());
        QPainter p(this);
        insightwindow::beginChart(p, *this);
        const QRectF plot = QRectF(rect()).adjusted(8, 38, -8, -24);
        // The scale's top is the largest count or the expected count rounded up, and at least 1,
        // so the divisions below never divide by zero. For example, a largest count of 4 and an
        // expectation of 2.7 give 4, and a count of 2 then fills half the plot.
        const int highest = std::max({1, *std::max_element(s.counts.begin(), s.counts.end()),
                                      static_cast<int>(std::ceil(s.expectedCount))});
        const qreal slot = plot.width() / rules::kNumbers;
        for (int n = 0; n < rules::kNumbers; ++n) {
            const int count = s.counts[static_cast<std::size_t>(n)];
            const qreal height = plot.height() * count / highest;
            // Each bar is inset 1.5 pixels on both sides of its slot, which leaves a 3-pixel gap
            // between neighbours.
            const QRectF bar(plot.left() + n * slot + 1.5, plot.bottom() - height, slot - 3,
                             height);
            p.setPen(Qt::NoPen);
            p.setBrush(barColour(n));
            p.drawRect(bar);
            // A 13-pixel disc centred under its slot, 5 pixels below the plot. The 24-pixel bottom
            // margin of the plot leaves room for it.
            const QRectF disc(plot.left() + n * slot + (slot - 13) / 2, plot.bottom() + 5, 13, 13);
            p.setBrush(numberColour(n));
            p.setPen(QPen(Qt::white, 0.6));
            p.drawEllipse(disc);
            p.setPen(Qt::white);
            // The text box is 4 pixels wider than the disc on each side, so two-digit numbers are
            // not clipped.
            p.drawText(disc.adjusted(-4, 0, 4, 0), Qt::AlignCenter, QString::number(n));
            if (count > 0)
                p.drawText(QRectF(bar.left() - 4, bar.top() - 14, bar.width() + 8, 13),
                           Qt::AlignCenter, QString::number(count));
        }
        // The expectation is drawn on the same scale as the bars, so a bar reaching the line came
        // exactly as often as expected.
        insightwindow::drawLevel(p, plot,
                                 plot.bottom() - plot.height() * s.expectedCount / highest);
        p.setPen(kGold);
        p.drawText(QRectF(plot.left(), 3, plot.width(), 16), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("- - erwartet: %1 je Zahl")
                       .arg(fromUtf8(insight::Decimal(s.expectedCount))));
        p.setPen(Qt::white);
        // Both captions share the strip at the top of the widget: the expectation is right-aligned
        // and the title is left-aligned.
        p.drawText(QRectF(plot.left(), 3, plot.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("So oft kam jede Zahl"));
    }

private:
    const game::Game& m_game;
};

// The balance with the chips on the table, from the starting stock through every spin.
class BalancePlot : public QWidget {
public:
    BalancePlot(const game::Game& game, QWidget* parent) : QWidget(parent), m_game(game) {
        setMinimumHeight(150);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        insightwindow::beginChart(p, *this);
        const std::int32_t stock = m_game.startingStock();
        // The first value is the stock before any spin, so index i holds the balance after i
        // spins.
        std::vector<std::int32_t> values{stock};
        for (const game::SpinRecord& spin : m_game.history())
            values.push_back(spin.wealth);
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        // The 5-point padding keeps top above bottom even when every value is equal. For example,
        // all values at 250 give a range of 245 to 255, and the mapping never divides by zero.
        const std::int32_t bottom = std::min(*low, stock) - 5;
        const std::int32_t top = std::max(*high, stock) + 5;
        const QRectF plot = QRectF(rect()).adjusted(40, 30, -10, -20);
        // Maps a spin index and a balance to a point: x is spread evenly across the plot, and y
        // runs linearly from bottom to top. A single value sits at the left edge because there is
        // no span to divide.
        const auto at = [&](std::size_t i, std::int32_t value) {
            const qreal x = values.size() == 1
                                ? plot.left()
                                : plot.left() + plot.width() * i / (values.size() - 1);
            return QPointF(x, plot.bottom() - plot.height() * (value - bottom) / (top - bottom));
        };
        p.setPen(Qt::white);
        p.drawText(QRectF(plot.left(), 3, plot.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Pot und Einsatz nach jeder Drehung"));
        const qreal stockY = at(0, stock).y();
        p.setPen(kFaint);
        insightwindow::drawAxisValue(p, plot, stockY, stock);
        // With only the stock there is no spin to plot. The stock's axis value has already been
        // drawn.
        if (values.size() < 2) {
            // Nothing to compare the stock with yet, so no line for it either: it would strike
            // through the one thing the plot has to say.
            p.setPen(Qt::white);
            p.drawText(plot, Qt::AlignCenter, QStringLiteral("Noch keine Drehung gespielt"));
            return;
        }
        insightwindow::drawLevel(p, plot, stockY);
        p.setPen(kFaint);
        p.drawText(QRectF(plot.left(), plot.bottom() + 2, plot.width(), 14), Qt::AlignLeft,
                   values.size() == 2 ? QStringLiteral("1 Drehung")
                                      : QStringLiteral("%1 Drehungen").arg(values.size() - 1));
        QPainterPath line(at(0, values[0]));
        for (std::size_t i = 1; i < values.size(); ++i)
            line.lineTo(at(i, values[i]));
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
        // The peak and the trough on the axis beside the stock, each with a tick at its place on
        // the line; a value that would crowd the stock's label is left to the line alone.
        const auto markExtreme = [&](std::vector<std::int32_t>::const_iterator extreme,
                                     const QColor& colour) {
            const std::int32_t value = *extreme;
            // An extreme equal to the stock already lies on the dashed level and its label, so it
            // gets no mark.
            if (value == stock)
                return;
            const QPointF point = at(static_cast<std::size_t>(extreme - values.cbegin()), value);
            p.setPen(QPen(colour, 1, Qt::DotLine));
            p.drawLine(QPointF(plot.left(), point.y()), point);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(point, 2.5, 2.5);
            // Axis labels are 16 pixels tall. A value less than 14 pixels from the stock's height
            // would overlap the stock's label.
            if (std::abs(point.y() - stockY) >= 14) {
                p.setPen(colour);
                insightwindow::drawAxisValue(p, plot, point.y(), value);
            }
        };
        markExtreme(high, QColor(120, 230, 140));
        markExtreme(low, QColor(255, 150, 150));
        const std::int32_t last = values.back();
        const QPointF end = at(values.size() - 1, last);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::white);
        p.drawEllipse(end, 3, 3);
        // The final balance is green at or above the stock and red below it.
        p.setPen(last >= stock ? QColor(120, 230, 140) : QColor(255, 150, 150));
        // The label goes 20 pixels above the end point, unless that would leave the plot's top.
        // Then it goes just below the point.
        const qreal labelY = end.y() > plot.top() + 20 ? end.y() - 20 : end.y() + 4;
        p.drawText(QRectF(end.x() - 66, labelY, 60, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(last));
    }

private:
    const game::Game& m_game;
};

} // namespace

StatisticsWindow::StatisticsWindow(const game::Game& game, QWidget* parent)
    : QDialog(parent, insightwindow::kFlags), m_game(game) {
    QVBoxLayout* layout =
        insightwindow::setUp(*this, QStringLiteral("Statistik dieses Spiels"), heading, 8);
    m_counts = new NumberCounts(m_game, this);
    m_counts->setAccessibleName(QStringLiteral("Gezogene Zahlen und erwartete H\u00e4ufigkeit"));
    colourShares = makeText(this, 9.75);
    m_balance = new BalancePlot(m_game, this);
    m_balance->setAccessibleName(QStringLiteral("Verlauf des Pots"));
    verdict = makeText(this, 9.75);
    noMemory = makeText(this, 9.75);
    // The fixed message from insight::kNoMemory, set once here; refresh() does not change it.
    noMemory->setText(QString::fromUtf8(insight::kNoMemory));
    noMemory->setStyleSheet(QStringLiteral("color: rgb(255, 214, 90);"));
    // The two charts have stretch 3 and share the spare height, while the text labels keep their
    // natural height.
    layout->addWidget(m_counts, 3);
    layout->addWidget(colourShares);
    layout->addWidget(m_balance, 3);
    layout->addWidget(verdict);
    layout->addWidget(noMemory);
    record = makeText(this, 8.25);
    record->setStyleSheet(QStringLiteral("color: rgb(150, 170, 210);"));
    layout->addWidget(record);
    // Fills the labels before the first show; event() refreshes again when the dialog appears.
    refresh();
}

void StatisticsWindow::refresh() {
    const insight::RunStatistics s = insight::Summarise(m_game.history());
    const auto pct = [](double value) {
        return fromUtf8(insight::Decimal(value)) + QStringLiteral(" %");
    };
    colourShares->setText(QStringLiteral("Rot %1   \u00b7   Schwarz %2   \u00b7   Zero %3")
                              .arg(pct(s.redPercent), pct(s.blackPercent), pct(s.zeroPercent)));
    // Chooses the wording by count: zero, a single spin, or the plural with the number.
    heading->setText(s.spins == 0   ? QStringLiteral("Dieses Spiel: noch keine Drehung")
                     : s.spins == 1 ? QStringLiteral("Dieses Spiel: 1 Drehung")
                                    : QStringLiteral("Dieses Spiel: %1 Drehungen").arg(s.spins));
    const insight::Fairness fairness = insight::JudgeFairness(s);
    verdict->setText(fromUtf8(fairness.verdict));
    verdict->setAccessibleName(verdict->text());
    // PeekRecord yields nothing when the stored record cannot be read. The label then says so
    // instead of showing figures.
    const std::optional<insight::Record> stored = settings::PeekRecord();
    // The standing's key is taken as 1-based, so key 1 selects types[0]. A key below 1 would index
    // outside the array.
    const auto type = static_cast<std::size_t>(m_game.standing().key - 1);
    const QString title = QStringLiteral("Bilanz mit %1 Jetons: ").arg(m_game.startingStock());
    record->setText(
        stored ? title + QString::fromStdString(insight::RecordText(stored->types[type]))
                             .replace(QLatin1Char('\n'), QStringLiteral(" \u00b7 "))
               : title + QStringLiteral("nicht lesbar; sie wird beim n\u00e4chsten Spielende "
                                        "beiseitegelegt."));
    record->setAccessibleName(record->text());
    m_counts->setAccessibleDescription(QStringLiteral("%1 Drehungen").arg(s.spins));
    m_counts->update();
    m_balance->update();
}

bool StatisticsWindow::event(QEvent* event) {
    // Refreshing on activation as well means the figures are current when the player switches back
    // after more spins with the dialog still open.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        refresh();
    return QDialog::event(event);
}

} // namespace stats
