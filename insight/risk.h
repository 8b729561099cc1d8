#pragma once

#include "game/game.h"

#include <cstdint>
#include <string>
#include <vector>

// What the chips on the table risk in the next spin: every one of the 37 numbers is settled
// in advance against the stakes, so the player sees the best and the worst that can happen and
// what the table costs on average.
namespace insight {

struct RiskPreview {
    int covered = 0;        // numbers on which at least one chip wins
    std::int32_t stake = 0; // chips the spin is played with
    std::int32_t best = 0;  // the balance's change on the best number, stakes counted
    std::vector<std::int16_t> bestNumbers;
    std::int32_t worst = 0; // and on the worst one
    std::vector<std::int16_t> worstNumbers;
    double expectedLoss = 0.0; // every field returns 36/37 of its stake on average
};

RiskPreview PreviewRisk(const game::Game& game);
// The preview in German, one statement a line.
std::string RiskText(const RiskPreview& preview);

} // namespace insight
