#pragma once

#include <QString>

#include <cstdint>

// The arithmetic of a spin and of the end of a game, apart from the window that shows it.
namespace table {

// The start position of the ball for a uniform draw 0 ≤ r < 1: the whole part of r × 37, so
// that each of the 37 positions is equally likely. (Rounding r × 36 would give the two end
// positions half the weight of the others and make the wheel unfair.)
std::int16_t StartPosition(float r);

// Milliseconds until the next chip of a win moves into the balance, for the chips still
// pending after this one: large wins count fast and slow down towards the end.
int CountUpInterval(int pending);

// What a finished game is scored against and where its standing is stored.
struct GameType {
    int startingStock;
    QString key;
};
GameType GameTypeOf(std::int16_t spiel);

} // namespace table
