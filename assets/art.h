#pragma once

#include <QIcon>
#include <QPixmap>
#include <QPoint>

#include <array>

// The game's pictures, drawn in code. Each function returns a pixmap of the given logical size
// rendered at the device pixel ratio asked for (0: the application's), cached per ratio.
namespace art {

// Table window.
QPixmap felt(qreal dpr = 0);            // 760 × 481, the blue felt behind the table window
QPixmap tableLayout(qreal dpr = 0);     // 585 × 360, the betting layout with all 151 fields
QPixmap chip(int value, qreal dpr = 0); // 32 × 28, a chip labelled 1 … 10
QPixmap highlightedChip(int value, qreal dpr = 0); // 32 × 28, the light chip of a winning field
QPixmap smallWheel(qreal dpr = 0);    // 96 × 89, the wheel picture that also starts a spin
QPixmap chipWell(qreal dpr = 0);      // 56 × 33, the wooden holder of the 1-chip by the board
QPixmap potPlaque(qreal dpr = 0);     // 75 × 68, the plaque on the rail under "Ihr Pot"
QPixmap winningMarker(qreal dpr = 0); // 18 × 18, the marker on the number that came up

// Start screen.
QPixmap startBackground(qreal dpr = 0); // 548 × 357, darkened layout, chip rail, chip stacks

// Wheel window, message dialog, splash.
QPixmap wheel(qreal dpr = 0);     // 400 × 360, the wheel seen from above, 0 at the top
QPixmap ball(qreal dpr = 0);      // 13 × 13, light grey ball, transparent corners
QPixmap darkWheel(qreal dpr = 0); // 324 × 292, the wheel darkened, behind messages
QPixmap splash(qreal dpr = 0);    // 410 × 273, a wheel with its ball, photograph-like

// Advertisement program.
QPixmap advertisement(qreal dpr = 0); // 500 × 340, three products on dark violet
QIcon makerIcon();                    // the maker's logo (32 × 32 and larger)
QIcon gameIcon();                     // the game's icon

// Top-left corners of the 37 ball places (13 × 13 each) in the wheel picture; place p is
// under the pocket of WheelNumber(p).
extern const std::array<QPoint, 37> kBallPlaces;

} // namespace art
