/*
 * Tallies spin results per number and per colour, then tests the tally against an even wheel with
 * a chi-square test and words the verdict in German. The SpinRecord overload of Summarise extracts
 * the numbers and hands them to the number overload. JudgeFairness reads the RunStatistics that
 * Summarise returns, sums the statistic, and gets its p-value from ChiSquarePValue.
 * ChiSquarePValue chooses a gamma series or a continued fraction depending on where x lies.
 */
#include "insight/runstats.h"

#include "insight/german.h"
#include "rules/rules.h"

#include <cmath>

namespace insight {
namespace {

// The series of P(a, x), which converges fast for x < a + 1.
double lowerGammaSeries(double a, double x) {
    // Each term is the previous one times x / (a + n). The loop stops once a term falls below
    // 1e-15 of the sum, or after 1000 terms.
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < 1000; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::abs(term) < std::abs(sum) * 1e-15)
            break;
    }
    // The prefactor e^-x x^a / Γ(a) is formed in logarithms, so large a or x do not overflow
    // before the division.
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// The continued fraction of Q(a, x) (modified Lentz), for x ≥ a + 1.
double upperGammaFraction(double a, double x) {
    // kTiny stands in for any denominator that reaches zero, which keeps the recurrence finite.
    constexpr double kTiny = 1e-300;
    double b = x + 1.0 - a;
    double c = 1.0 / kTiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < 1000; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::abs(d) < kTiny)
            d = kTiny;
        c = b + an / c;
        if (std::abs(c) < kTiny)
            c = kTiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::abs(delta - 1.0) < 1e-15)
            break;
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

double percent(int part, int whole) {
    // No spins yields 0 % instead of a division by zero.
    return whole == 0 ? 0.0 : 100.0 * part / whole;
}

} // namespace

const char* const kNoMemory =
    "Fr\u00fchere Zahlen sagen nichts \u00fcber die n\u00e4chste: Der Kessel hat kein "
    "Ged\u00e4chtnis, jede Drehung beginnt von vorn.";

RunStatistics Summarise(std::span<const std::int16_t> numbers) {
    RunStatistics s;
    int red = 0;
    int black = 0;
    for (std::int16_t n : numbers) {
        // A value outside the wheel is dropped entirely and is not counted among the spins.
        if (n < 0 || n >= rules::kNumbers)
            continue;
        ++s.spins;
        ++s.counts[static_cast<std::size_t>(n)];
        // Zero is counted in counts and spins but in neither colour. Red, black and zero shares
        // therefore add up to 100.
        if (n == 0)
            continue;
        (rules::IsRed(n) ? red : black) += 1;
    }
    // For example, 185 spins give an expected count of 5.0 for each number.
    s.expectedCount = s.spins / double(rules::kNumbers);
    s.redPercent = percent(red, s.spins);
    s.blackPercent = percent(black, s.spins);
    s.zeroPercent = percent(s.counts[0], s.spins);
    return s;
}

RunStatistics Summarise(std::span<const game::SpinRecord> history) {
    std::vector<std::int16_t> numbers;
    numbers.reserve(history.size());
    for (const game::SpinRecord& spin : history)
        numbers.push_back(spin.number);
    return Summarise(numbers);
}

double ChiSquarePValue(double chiSquare, int degrees) {
    if (degrees <= 0)
        return 1.0;
    if (chiSquare <= 0.0)
        return 1.0;
    const double a = degrees / 2.0;
    const double x = chiSquare / 2.0;
    // With 36 degrees, a = 18, so a statistic below 38 takes the series and is subtracted from 1.
    // Any larger statistic takes the fraction directly.
    if (x < a + 1.0)
        return 1.0 - lowerGammaSeries(a, x);
    return upperGammaFraction(a, x);
}

Fairness JudgeFairness(const RunStatistics& s) {
    Fairness f;
    f.spins = s.spins;
    f.enoughSpins = s.spins >= kMinimumSpinsForVerdict;
    // The guard keeps the division by expectedCount away from zero.
    if (s.spins > 0) {
        for (int count : s.counts) {
            const double deviation = count - s.expectedCount;
            f.chiSquare += deviation * deviation / s.expectedCount;
        }
        // One degree of freedom is lost because the counts must add up to the number of spins.
        f.pValue = ChiSquarePValue(f.chiSquare, rules::kNumbers - 1);
    }
    const std::string spins = std::to_string(s.spins) + (s.spins == 1 ? " Drehung" : " Drehungen");
    if (s.spins == 0) {
        f.verdict = "Noch keine Drehung gespielt: Ein Urteil \u00fcber den Kessel gibt es ab " +
                    std::to_string(kMinimumSpinsForVerdict) + " Drehungen.";
        return f;
    }
    // Below the minimum, the statistic and p-value are still filled in, but suspicious stays
    // false.
    if (!f.enoughSpins) {
        f.verdict = "Erst " + spins +
                    ": zu wenige Drehungen f\u00fcr ein Urteil \u00fcber den "
                    "Kessel (ab " +
                    std::to_string(kMinimumSpinsForVerdict) + ").";
        return f;
    }
    f.suspicious = f.pValue < kSuspiciousBelow;
    const std::string test = " (Chi-Quadrat-Test, p = " + Decimal(f.pValue, 3) + ")";
    if (f.suspicious)
        f.verdict = "Nach " + spins +
                    " auff\u00e4llig: So ungleich kommen die Zahlen bei einem "
                    "fairen Kessel seltener als einmal in hundert Spielen" +
                    test + ".";
    else
        f.verdict = "Nach " + spins +
                    " nichts Auff\u00e4lliges: Die Zahlen verteilen sich, wie "
                    "es ein fairer Kessel tut" +
                    test + ".";
    return f;
}

} // namespace insight
