#pragma once

#include "rules/rules.h"

#include <QRect>

#include <array>

// Where things lie on the table window. The click areas are relative to the layout picture
// (585 × 360), the board boxes to the window's client area.
namespace table {

// Element i is the click area of bet field i; a chip on the field is drawn at its top-left.
const std::array<QRect, rules::kFieldCount>& FieldAreas();

// The larger click areas over the dozens and the even chances; element j places on field
// kWideAreaFirstField + j.
constexpr int kWideAreaFirstField = 142;
const std::array<QRect, 9>& WideAreas();

// The field a click at this point of the layout bets on, or -1 where there is none; the middle
// of the layout's pixel x, y is x + 0.5, y + 0.5. Every point of a number's drawn disc bets on
// the number, though the split, corner and street areas reach
// onto the disc; elsewhere the area laid last (the highest field) wins, then the whole drawn
// zero strip, then the wide areas.
int FieldAt(QPointF point);

// The number board: box 0 carries the hint, boxes 1 … 20 the last twenty numbers (1 is the
// newest), boxes 21 and 22 are never shown.
constexpr int kBoardBoxes = 23;
constexpr int kBoardEntries = 20;
const std::array<QRect, kBoardBoxes>& BoardBoxes();
constexpr QRect kBoardStrip{48, 0, 489, 26};

} // namespace table
