/*
 * Settles every wheel number against the game's current stakes to find the best and worst change
 * to the balance and which numbers give them, then words that preview in German. PreviewRisk fills
 * a RiskPreview, and RiskText only reads it.
 */
#include "insight/risk.h"

#include "insight/german.h"

namespace insight {

RiskPreview PreviewRisk(const game::Game& game) {
    RiskPreview preview;
    preview.stake = game.totalStake();
    // A stake of 37 chips gives an expected loss of 1.0 chip per spin.
    preview.expectedLoss = preview.stake / double(rules::kNumbers);
    for (std::int16_t n = 0; n < rules::kNumbers; ++n) {
        const std::int32_t credit = game.creditIf(n);
        if (credit > 0)
            ++preview.covered;
        const std::int32_t result = credit - preview.stake;
        // The first number seeds both best and worst, so the zero defaults never count. A strictly
        // better result clears the tie list.
        if (n == 0 || result > preview.best) {
            preview.best = result;
            preview.bestNumbers.clear();
        }
        // Equal results are appended, so ties list all their numbers in ascending order. With a
        // stake of 1 and a credit of 36 on a single number, best is 35 on that number and worst is
        // -1 on every other number.
        if (result == preview.best)
            preview.bestNumbers.push_back(n);
        if (n == 0 || result < preview.worst) {
            preview.worst = result;
            preview.worstNumbers.clear();
        }
        if (result == preview.worst)
            preview.worstNumbers.push_back(n);
    }
    return preview;
}

std::string RiskText(const RiskPreview& p) {
    std::string text = "N\u00e4chste Drehung\n";
    text += "Gedeckt: " + std::to_string(p.covered) + " von " + std::to_string(rules::kNumbers) +
            " Zahlen\n";
    text += "Einsatz: " + Chips(p.stake) + "\n";
    // With no stake, the text stops before the best, worst and loss lines.
    if (p.stake == 0)
        return text + "Noch keine Jetons auf dem Tisch.";
    text += "Bestes Ergebnis: " + Signed(p.best) + " bei " + NumberList(p.bestNumbers) + "\n";
    text +=
        "Schlechtestes Ergebnis: " + Signed(p.worst) + " bei " + NumberList(p.worstNumbers) + "\n";
    text += "Erwarteter Verlust: " + Decimal(p.expectedLoss) + " Jetons je Drehung";
    return text;
}

} // namespace insight
