#pragma once

#include <QFont>

namespace platform {

// Point sizes are those of a 96 dpi desktop and are turned into pixel sizes, so text keeps
// its place in the fixed pixel layouts whatever the screen's logical dpi.
int pointsToPixels(qreal points);

// The game's rounded, hand-written face ("Comic Sans MS", served by Comic Neue here).
QFont comicFont(qreal points, bool bold = false);
// The splash caption's face: Tahoma where it can be loaded, else DejaVu Sans.
QFont tahomaFont(qreal points, bool bold = false, bool italic = false);

} // namespace platform
