#include "game/game.h"

#include <algorithm>
#include <cmath>

namespace game {

std::int16_t StartPosition(float r) {
    // Double precision keeps r × 37 below 37 for the largest r below 1; the clamp guards a
    // generator that breaks its promise.
    const auto position = static_cast<int>(std::floor(static_cast<double>(r) * rules::kNumbers));
    return static_cast<std::int16_t>(std::clamp(position, 0, rules::kNumbers - 1));
}

int CountUpInterval(std::int32_t pending) {
    constexpr std::int32_t kSlowest = 25;
    constexpr std::int32_t kFastest = 5;
    return static_cast<int>(std::max(kFastest, kSlowest - pending / 10));
}

GameType GameTypeOf(std::int16_t gameType) {
    struct Entry {
        std::int16_t gameType;
        GameType scoring;
    };
    static constexpr std::array<Entry, 2> kTypes = {{{1, {250, 1}}, {2, {100, 2}}}};
    for (const Entry& entry : kTypes) {
        if (entry.gameType == gameType)
            return entry.scoring;
    }
    return {50, 3};
}

void Game::choose(std::int16_t gameType, std::int32_t stock) {
    m_balance = stock;
    m_gameType = gameType;
}

std::int32_t Game::creditIf(std::int16_t number) const {
    return rules::Settle(m_stakes, number).credit;
}

ChipTaken Game::takeChip(std::int16_t value) {
    if (std::find(kChipValues.begin(), kChipValues.end(), value) == kChipValues.end())
        return ChipTaken::NoSuchChip;
    if (m_balance < value)
        return ChipTaken::NotCovered;
    m_chip = value;
    return ChipTaken::Taken;
}

void Game::dropChip() {
    m_chip = 0;
}

// A full log makes room by forgetting its oldest entry: the placement still counts, and only
// taking back the last field can no longer reach back that far.
void Game::logPlacement(std::int16_t field) {
    if (m_logCount > 0 && m_log[static_cast<std::size_t>(m_logCount - 1)] == field)
        return;
    if (m_logCount == rules::kFieldCount) {
        std::shift_left(m_log.begin(), m_log.end(), 1);
        --m_logCount;
    }
    m_log[static_cast<std::size_t>(m_logCount)] = field;
    ++m_logCount;
}

// Without a chip in hand the click still goes into the log, so that taking back the last field
// walks through the clicks as the player made them.
Placement Game::placeChip(std::int16_t field) {
    auto& stake = m_stakes[static_cast<std::size_t>(field)];
    if (stake == rules::kMaxStake)
        return {Placement::Outcome::FieldFull, stake, 0};
    logPlacement(field);
    const std::int16_t chip = m_chip;
    m_balance -= chip;
    m_totalStake += chip;
    const int sum = stake + chip;
    const auto refund = static_cast<std::int16_t>(std::max(0, sum - rules::kMaxStake));
    m_balance += refund;
    m_totalStake -= refund;
    stake = static_cast<std::int16_t>(sum - refund);
    m_chip = 0;
    return {chip == 0 ? Placement::Outcome::NoChipInHand : Placement::Outcome::Placed, stake,
            refund};
}

void Game::clearAll() {
    m_stakes.fill(0);
    m_log.fill(0);
    m_logCount = 0;
    m_chip = 0;
    m_balance += m_totalStake;
    m_totalStake = 0;
}

std::optional<Removal> Game::removeLast() {
    if (m_logCount == 0)
        return std::nullopt;
    --m_logCount;
    const std::int16_t field = m_log[static_cast<std::size_t>(m_logCount)];
    auto& stake = m_stakes[static_cast<std::size_t>(field)];
    const Removal removal{field, stake};
    m_chip = 0;
    m_balance += stake;
    m_totalStake -= stake;
    stake = 0;
    return removal;
}

bool Game::startSpin() {
    m_played = true;
    m_chip = 0;
    return m_totalStake != 0;
}

bool Game::settle(std::int16_t number) {
    rules::Settlement settlement = rules::Settle(m_stakes, number);
    m_winningFields = std::move(settlement.winningFields);
    m_pendingWin += settlement.credit;
    // The stakes were paid for this spin: what stays on the table is charged again by the
    // renewal, so only the balance and the win are the player's.
    m_history.push_back({number, m_totalStake, settlement.credit, m_balance + m_pendingWin});
    return m_pendingWin > 0;
}

bool Game::countUpStep() {
    if (m_pendingWin <= 0)
        return false;
    --m_pendingWin;
    ++m_balance;
    return true;
}

bool Game::renewBets() {
    m_balance -= m_totalStake;
    return m_pendingWin + m_balance >= 0;
}

void Game::takeBackUnpayableBets() {
    m_balance += m_totalStake;
    m_totalStake = 0;
}

void Game::addToBoard(std::int16_t number) {
    m_board.insert(m_board.begin(), number);
    if (m_board.size() > kBoardLength)
        m_board.pop_back();
}

Standing Game::standing() const {
    const GameType type = GameTypeOf(m_gameType);
    const std::int32_t finalBalance = m_balance + m_totalStake;
    return {finalBalance, finalBalance - type.startingStock, type.standingKey};
}

} // namespace game
