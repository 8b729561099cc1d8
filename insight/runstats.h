#pragma once

#include "game/game.h"

#include <array>
#include <span>
#include <string>

// How the run went: what each number came up, the share of red, black and zero, and whether
// the numbers so far look like a fair wheel. Nothing here tries to foretell a number: a wheel
// has no memory, and the window says so.
namespace insight {

// Below this the test has too little to go on: the chi-square test wants an expected count of
// at least 5 for each of the 37 numbers.
constexpr int kMinimumSpinsForVerdict = 5 * 37;
// A verdict is read after every spin; a strict level keeps a fair wheel from being accused
// now and then by chance alone.
constexpr double kSuspiciousBelow = 0.01;

struct RunStatistics {
    int spins = 0;
    std::array<int, 37> counts{};
    double expectedCount = 0.0;
    double redPercent = 0.0;
    double blackPercent = 0.0;
    double zeroPercent = 0.0;
};

RunStatistics Summarise(std::span<const game::SpinRecord> history);
RunStatistics Summarise(std::span<const std::int16_t> numbers);

// The probability that a chi-square value with `degrees` degrees of freedom reaches `chiSquare`
// or more: the regularized upper incomplete gamma function Q(degrees / 2, chiSquare / 2).
double ChiSquarePValue(double chiSquare, int degrees);

struct Fairness {
    int spins = 0;
    bool enoughSpins = false;
    double chiSquare = 0.0;
    double pValue = 1.0;
    bool suspicious = false;
    std::string verdict;
};

// The chi-square test of the counts against 37 equally likely numbers (36 degrees of freedom).
Fairness JudgeFairness(const RunStatistics& statistics);

// Said under every verdict.
extern const char* const kNoMemory;

} // namespace insight
