#include "assets/art.h"

namespace art {

// Measured on the wheel picture: the ball's 13 × 13 box in each pocket, place 0 under the zero
// at the top and the places running counter-clockwise.
const std::array<QPoint, 37> kBallPlaces = {{
    {207, 56},  {184, 56},  {168, 61},  {148, 69},  {128, 80},  {112, 93},  {100, 109}, {92, 127},
    {85, 144},  {80, 161},  {80, 181},  {85, 200},  {91, 218},  {101, 238}, {112, 255}, {125, 265},
    {142, 276}, {160, 283}, {176, 288}, {197, 288}, {216, 288}, {232, 282}, {248, 275}, {265, 265},
    {281, 253}, {296, 240}, {304, 221}, {312, 201}, {313, 181}, {313, 160}, {312, 143}, {304, 125},
    {296, 104}, {280, 88},  {264, 76},  {248, 64},  {225, 59},
}};

} // namespace art
