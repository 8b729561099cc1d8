#pragma once

#include "game/game.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Where the bets on the table lead when they are left there and renewed every spin, computed
// exactly rather than sampled. The wealth (the balance with the chips on the table) is a
// Markov chain over whole chips: each spin moves it by what the drawn number pays minus the
// stake, and once it cannot pay the renewal the bets are taken back and it stays where it is.
// The 37 numbers give at most 37 distinct moves, so each spin is a short convolution over a
// vector of wealths rather than a product with a dense matrix.
namespace insight {

// The horizons the outlook offers, in spins.
constexpr std::array<int, 4> kOutlookHorizons = {10, 50, 100, 200};
constexpr std::array<double, 5> kOutlookQuantiles = {0.05, 0.25, 0.50, 0.75, 0.95};

// What a table pays on each of the 37 numbers, and what it costs a spin.
struct Table {
    std::array<std::int32_t, 37> credit{};
    std::int32_t stake = 0;
};

// The table as the game would play it next: the bets that are charged, nothing when bets that
// could not be renewed wait to be cleared (the game refuses to spin then).
Table TableOf(const game::Game& game);
// The wealth the outlook starts from: the balance with the charged chips counted back.
std::int64_t WealthOf(const game::Game& game);

// The distribution after a number of spins, summed up.
struct OutlookPoint {
    int spins = 0;
    // Wealth at each of kOutlookQuantiles: the least wealth w with P(wealth ≤ w) ≥ q.
    std::array<std::int64_t, 5> quantiles{};
    double mean = 0.0;
    double ahead = 0.0;   // P(wealth > the wealth at the start)
    double doubled = 0.0; // P(wealth ≥ twice the wealth at the start)
    double stopped = 0.0; // P(the balance could not pay a renewal by then)
};

class Outlook {
public:
    Outlook(const Table& table, std::int64_t startWealth);

    // One more spin of the chain.
    void step();
    const OutlookPoint& current() const { return m_points.back(); }
    // Spin 0 (the start) first, one point per spin computed so far.
    const std::vector<OutlookPoint>& points() const { return m_points; }
    int spins() const { return static_cast<int>(m_points.size()) - 1; }
    std::int64_t startWealth() const { return m_start; }
    // The chips the table loses on average a spin while it is played: every field returns
    // 36/37 of its stake.
    double expectedLossPerSpin() const { return m_stake / 37.0; }
    // P(wealth == w) after the spins computed so far.
    double probabilityOf(std::int64_t wealth) const;

private:
    struct Move {
        std::int32_t by;
        double probability;
    };
    OutlookPoint summarise() const;

    std::int64_t m_start;
    std::int32_t m_stake;
    std::vector<Move> m_moves;
    std::int32_t m_lowestMove = 0;
    std::int32_t m_highestMove = 0;
    // Wealths that can still pay the renewal, m_low onwards; they are never below m_stake.
    std::int64_t m_low = 0;
    std::vector<double> m_alive;
    std::vector<double> m_scratch;
    // Wealths 0 … stake − 1, where the chain has stopped for good.
    std::vector<double> m_stoppedAt;
    std::vector<OutlookPoint> m_points;
};

// One plain German sentence on what the outlook shows at a point.
std::string OutlookSentence(const OutlookPoint& point, double lossPerSpin);

} // namespace insight
