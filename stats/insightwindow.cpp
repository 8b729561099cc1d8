/*
 * Builds the common frame of the insight dialogs. setUp styles a dialog, gives it a vertical
 * layout and hands the new heading back through its reference argument. The chart helpers each
 * take a painter that the caller has already opened on its chart widget. Every widget made here is
 * parented to the window, so Qt deletes it with the window.
 */
#include "stats/insightwindow.h"

#include "platform/fonts.h"

namespace insightwindow {

QVBoxLayout* setUp(QDialog& window, const QString& title, QLabel*& heading, int spacing) {
    window.setWindowTitle(title);
    window.setFont(platform::comicFont(9.75));
    window.setFixedSize(560, 530);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, kTableBlue);
    palette.setColor(QPalette::WindowText, Qt::white);
    window.setPalette(palette);

    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(spacing);
    // makeText sets a 12-point regular font and the next line replaces it with a bold one. The
    // white colour comes from makeText's style sheet, not from the palette.
    heading = makeText(&window, 12);
    heading->setFont(platform::comicFont(12, true));
    layout->addWidget(heading);
    return layout;
}

void beginChart(QPainter& painter, const QWidget& chart) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(chart.rect(), kPanelBlue);
    QFont small = chart.font();
    small.setPointSizeF(7.5);
    painter.setFont(small);
}

void drawLevel(QPainter& painter, const QRectF& plot, qreal y) {
    painter.setPen(QPen(kGold, 1.2, Qt::DashLine));
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
}

void drawAxisValue(QPainter& painter, const QRectF& plot, qreal y, qint64 value) {
    // The box runs from the widget's left edge to 5 pixels short of the plot and is 16 pixels
    // tall, centred on y, so right-aligned text ends just left of the plot.
    painter.drawText(QRectF(0, y - 8, plot.left() - 5, 16), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(value));
}

QLabel* makeText(QWidget* parent, qreal points) {
    auto* label = new QLabel(parent);
    label->setFont(platform::comicFont(points));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

} // namespace insightwindow
