/*
 * Computes, spin by spin, the exact wealth distribution of leaving the current bets on the table.
 * TableOf reads the game's credit per number and its total stake, and the constructor turns these
 * into the distinct net moves with their probabilities. Each step() convolves the probabilities of
 * the wealths still able to pay with those moves, and any mass that falls below the stake moves
 * into a fixed stopped array. The constructor and every step append one OutlookPoint, so
 * points()[k] is the state after k spins.
 */
#include "insight/outlook.h"

#include "insight/german.h"

#include <algorithm>
#include <map>

namespace insight {

Table TableOf(const game::Game& game) {
    Table table;
    std::int32_t onTable = 0;
    for (const std::int16_t stake : game.stakes())
        onTable += stake;
    // When the charged total is zero or differs from the chips lying on the fields, the table
    // stays empty: stake 0, no credits, and the outlook never moves.
    if (game.totalStake() == 0 || game.totalStake() != onTable)
        return table;
    table.stake = game.totalStake();
    for (std::int16_t n = 0; n < rules::kNumbers; ++n)
        table.credit[static_cast<std::size_t>(n)] = game.creditIf(n);
    return table;
}

std::int64_t WealthOf(const game::Game& game) {
    return std::int64_t{game.balance()} + game.totalStake();
}

Outlook::Outlook(const Table& table, std::int64_t startWealth)
    : m_start(std::max<std::int64_t>(0, startWealth)), m_stake(table.stake) {
    // The map sorts moves ascending and merges numbers that pay alike: with stake 1, a credit of
    // 36 on one number and 0 on the other 36, the moves are −1 with 36/37 and +35 with 1/37.
    std::map<std::int32_t, int> counts;
    for (const std::int32_t credit : table.credit)
        ++counts[credit - m_stake];
    for (const auto& [by, count] : counts)
        m_moves.push_back({by, count / 37.0});
    // credit always has 37 entries, so the map and m_moves are never empty and front and back
    // exist.
    m_lowestMove = m_moves.front().by;
    m_highestMove = m_moves.back().by;
    m_stoppedAt.assign(static_cast<std::size_t>(m_stake), 0.0);
    // Nothing on the table plays on for ever without moving; a wealth below the stake cannot
    // have paid for the bets and has stopped before the first spin.
    if (m_stake > 0 && m_start < m_stake) {
        m_stoppedAt[static_cast<std::size_t>(m_start)] = 1.0;
        m_low = m_stake;
    } else {
        m_low = m_start;
        m_alive.assign(1, 1.0);
    }
    m_points.push_back(summarise());
}

void Outlook::step() {
    if (m_stake == 0 || m_alive.empty()) {
        OutlookPoint next = m_points.back();
        ++next.spins;
        m_points.push_back(next);
        return;
    }
    // Each move shifts the live vector by its distance from the lowest move, so the result spans
    // the vector plus the range of moves: 37 live wealths with moves −1 … +35 need 73 slots.
    const std::size_t width =
        m_alive.size() + static_cast<std::size_t>(m_highestMove - m_lowestMove);
    m_scratch.assign(width, 0.0);
    const std::size_t count = m_alive.size();
    for (const Move& move : m_moves) {
        // Slot j stands for wealth m_low + m_lowestMove + j, so live entry i lands at i + by −
        // m_lowestMove.
        double* out = m_scratch.data() + (move.by - m_lowestMove);
        const double* in = m_alive.data();
        const double p = move.probability;
        for (std::size_t i = 0; i < count; ++i)
            out[i] += p * in[i];
    }
    // Everything that lands below the stake stops there: the renewal cannot be paid.
    const std::int64_t newLow = m_low + m_lowestMove;
    std::size_t first = 0;
    // Slots ascend in wealth, so the loop stops at the first wealth that can pay; first then
    // points past the stopped slots and they are not copied into m_alive.
    for (; first < width && newLow + std::int64_t(first) < m_stake; ++first)
        m_stoppedAt[static_cast<std::size_t>(newLow + std::int64_t(first))] += m_scratch[first];
    // Zeros at either end are trimmed so the vector holds only reachable wealths; zeros inside
    // stay, and m_low follows the trimmed start.
    std::size_t last = width;
    while (last > first && m_scratch[last - 1] == 0.0)
        --last;
    while (first < last && m_scratch[first] == 0.0)
        ++first;
    m_low = newLow + std::int64_t(first);
    m_alive.assign(m_scratch.begin() + std::ptrdiff_t(first),
                   m_scratch.begin() + std::ptrdiff_t(last));
    m_points.push_back(summarise());
}

double Outlook::probabilityOf(std::int64_t wealth) const {
    if (wealth >= 0 && wealth < m_stake)
        return m_stoppedAt[static_cast<std::size_t>(wealth)];
    if (wealth < m_low || wealth >= m_low + std::int64_t(m_alive.size()))
        return 0.0;
    return m_alive[static_cast<std::size_t>(wealth - m_low)];
}

OutlookPoint Outlook::summarise() const {
    OutlookPoint point;
    // m_points does not yet hold this point, so its size is the spin count, 0 when called from the
    // constructor.
    point.spins = static_cast<int>(m_points.size());
    // The stopped wealths all lie below the living ones, so one walk upwards passes every
    // quantile in order.
    double below = 0.0;
    std::size_t next = 0;
    double mean = 0.0;
    const auto visit = [&](std::int64_t wealth, double p) {
        if (p == 0.0)
            return;
        below += p;
        mean += p * double(wealth);
        if (wealth > m_start)
            point.ahead += p;
        if (wealth >= 2 * m_start)
            point.doubled += p;
        // A small allowance, so that rounding in the sums never skips a quantile that the
        // exact distribution reaches right here.
        while (next < kOutlookQuantiles.size() && below >= kOutlookQuantiles[next] - 1e-12)
            point.quantiles[next++] = wealth;
    };
    for (std::size_t w = 0; w < m_stoppedAt.size(); ++w) {
        point.stopped += m_stoppedAt[w];
        visit(std::int64_t(w), m_stoppedAt[w]);
    }
    for (std::size_t i = 0; i < m_alive.size(); ++i)
        visit(m_low + std::int64_t(i), m_alive[i]);
    // A quantile that the rounded cumulative sum never reached takes the highest live wealth, or
    // the start when nothing is alive.
    const std::int64_t highest =
        m_alive.empty() ? m_start : m_low + std::int64_t(m_alive.size()) - 1;
    for (; next < kOutlookQuantiles.size(); ++next)
        point.quantiles[next] = highest;
    point.mean = mean;
    return point;
}

std::string OutlookSentence(const OutlookPoint& p, double lossPerSpin) {
    const std::string spins = std::to_string(p.spins);
    // Zero loss means a table with no stake, since expectedLossPerSpin is stake / 37.
    if (lossPerSpin == 0.0)
        return "Ohne Jetons auf dem Tisch bleibt der Pot, wie er ist.";
    const auto percent = [](double value) { return Decimal(100.0 * value, 0) + " %"; };
    // quantiles[2] is the 0.50 entry of kOutlookQuantiles, the median wealth.
    std::string text = "Bleiben diese Eins\u00e4tze " + spins +
                       " Drehungen lang liegen, steht Ihr Stand danach in der H\u00e4lfte der "
                       "F\u00e4lle bei " +
                       std::to_string(p.quantiles[2]) + " Jetons oder weniger und in " +
                       percent(p.ahead) + " der F\u00e4lle \u00fcber dem heutigen Stand";
    if (p.stopped > 0.0)
        text += ", und in " + percent(p.stopped) +
                " reicht er schon vorher nicht mehr f\u00fcr die Eins\u00e4tze";
    return text + "; im Mittel kostet jede Drehung " + Decimal(lossPerSpin, 2) + " Jetons.";
}

} // namespace insight
