#pragma once

#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QString>
#include <QVBoxLayout>

// The look the windows about the game share with the table: its blue, white text in the game's
// font, a fixed size, and a heading over a column of charts and texts.
namespace insightwindow {

inline const QColor kTableBlue(0, 48, 112);
inline const QColor kPanelBlue(0, 36, 88);
inline const QColor kGold(255, 214, 90);
inline const QColor kFaint(150, 170, 210);

constexpr Qt::WindowFlags kFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                   Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint;

// Styles window and gives it its column; the heading is the column's first entry.
QVBoxLayout* setUp(QDialog& window, const QString& title, QLabel*& heading, int spacing);
QLabel* makeText(QWidget* parent, qreal points);

// The charts' common drawing: a chart starts on the panel's blue with smooth lines and small
// print; a dashed gold level across the plot is what the rest is measured against; values on
// the axis stand left of the plot at their height, in the painter's pen.
void beginChart(QPainter& painter, const QWidget& chart);
void drawLevel(QPainter& painter, const QRectF& plot, qreal y);
void drawAxisValue(QPainter& painter, const QRectF& plot, qreal y, qint64 value);

} // namespace insightwindow
