#pragma once

#include <QColor>
#include <QDialog>
#include <QLabel>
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

} // namespace insightwindow
