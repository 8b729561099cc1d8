#include "game/game.h"

#include <algorithm>
#include <cmath>
#include <functional>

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
    const auto found = std::find_if(kGameTypes.begin(), kGameTypes.end(),
                                    [gameType](const GameType& t) { return t.type == gameType; });
    return found != kGameTypes.end() ? *found : kGameTypes.back();
}

int FastStepInterval(int step) {
    return step / 2 + 9;
}

int SlowStepInterval(int step) {
    return step * step - step + 60;
}

std::int16_t RunOut(double r) {
    // In double precision, so that no value just below 1 can round up to a run-out of 50.
    return static_cast<std::int16_t>(std::clamp(static_cast<int>(std::floor(r * 10.0)), 0, 9) + 40);
}

// The run-out counts down once per slow step, and the ball rests on the first step that has
// caught up with what is left of it: ceil(runOut / 2) slow steps. The fast laps end where they
// began, so only the slow steps move the result.
SpinPlan PlanSpin(std::int16_t start, std::int16_t runOut) {
    SpinPlan plan;
    plan.start =
        static_cast<std::int16_t>((start % rules::kNumbers + rules::kNumbers) % rules::kNumbers);
    plan.runOut = runOut;
    plan.fastSteps = kFastSteps;
    plan.slowSteps = std::max(1, (runOut + 1) / 2);
    const auto placeAfter = [start](int steps) {
        return static_cast<std::int16_t>(((start + steps) % rules::kNumbers + rules::kNumbers) %
                                         rules::kNumbers);
    };
    plan.steps.reserve(static_cast<std::size_t>(plan.fastSteps + plan.slowSteps));
    int at = kWheelStartDelayMs + kFirstFastStepMs;
    for (int k = 0; k < plan.fastSteps; ++k) {
        plan.steps.push_back({placeAfter(k + 1), at});
        at += FastStepInterval(k);
    }
    at = plan.steps.back().atMs + kFirstSlowStepMs;
    for (int j = 0; j < plan.slowSteps; ++j) {
        plan.steps.push_back({placeAfter(plan.fastSteps + j + 1), at});
        at += SlowStepInterval(j);
    }
    plan.restPlace = plan.steps.back().place;
    plan.number = rules::WheelNumber(plan.restPlace);
    plan.endMs = plan.steps.back().atMs + kWheelRestMs;
    return plan;
}

bool Game::choose(std::int16_t gameType) {
    const auto found = std::find_if(kGameTypes.begin(), kGameTypes.end(),
                                    [gameType](const GameType& t) { return t.type == gameType; });
    if (found == kGameTypes.end() || !placingBets() || m_totalStake != 0)
        return false;
    choose(gameType, found->startingStock);
    return true;
}

void Game::choose(std::int16_t gameType, std::int32_t stock) {
    m_balance = stock;
    m_gameType = gameType;
}

std::int32_t Game::creditIf(std::int16_t number) const {
    return rules::Settle(m_stakes, number).credit;
}

ChipTaken Game::takeChip(std::int16_t value) {
    if (!placingBets())
        return ChipTaken::NotNow;
    if (std::find(kChipValues.begin(), kChipValues.end(), value) == kChipValues.end())
        return ChipTaken::NoSuchChip;
    if (m_balance < value)
        return ChipTaken::NotCovered;
    m_chip = value;
    return ChipTaken::Taken;
}

bool Game::dropChip() {
    if (!placingBets())
        return false;
    m_chip = 0;
    return true;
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
    if (field < 0 || field >= rules::kFieldCount)
        return {Placement::Outcome::NoSuchField, 0, 0};
    if (!placingBets())
        return {Placement::Outcome::NotNow, m_stakes[static_cast<std::size_t>(field)], 0};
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

bool Game::clearAll() {
    if (!placingBets())
        return false;
    m_stakes.fill(0);
    m_log.fill(0);
    m_logCount = 0;
    m_chip = 0;
    m_balance += m_totalStake;
    m_totalStake = 0;
    return true;
}

Removal Game::removeLast() {
    if (!placingBets())
        return {Removal::Outcome::NotNow, 0, 0};
    if (m_logCount == 0)
        return {Removal::Outcome::NothingLogged, 0, 0};
    --m_logCount;
    const std::int16_t field = m_log[static_cast<std::size_t>(m_logCount)];
    auto& stake = m_stakes[static_cast<std::size_t>(field)];
    const Removal removal{Removal::Outcome::Removed, field, stake};
    m_chip = 0;
    m_balance += stake;
    m_totalStake -= stake;
    stake = 0;
    return removal;
}

SpinStart Game::startSpin() {
    if (!placingBets())
        return SpinStart::NotNow;
    m_played = true;
    m_chip = 0;
    if (m_totalStake == 0)
        return SpinStart::NothingStaked;
    m_phase = Phase::WheelRunning;
    return SpinStart::Started;
}

bool Game::drawSpin(SpinDraw draw) {
    if (m_phase != Phase::WheelRunning || m_drawn)
        return false;
    m_draw = draw;
    m_drawn = true;
    return true;
}

bool Game::settle(std::int16_t number) {
    if (m_phase != Phase::WheelRunning)
        return false;
    rules::Settlement settlement = rules::Settle(m_stakes, number);
    m_winningFields = std::move(settlement.winningFields);
    m_pendingWin += settlement.credit;
    // The stakes were paid for this spin: what stays on the table is charged again by the
    // renewal, so only the balance and the win are the player's.
    m_history.push_back({number, m_totalStake, settlement.credit, m_balance + m_pendingWin});
    const bool won = m_pendingWin > 0;
    m_phase = won ? Phase::CountingIn : Phase::Pause;
    return won;
}

bool Game::countUpStep() {
    if (m_phase != Phase::CountingIn)
        return false;
    if (m_pendingWin <= 0) {
        m_phase = Phase::Pause;
        return false;
    }
    --m_pendingWin;
    ++m_balance;
    return true;
}

// The stakes were paid for the spin that has just ended; staying on the table, they are paid
// again for the next one. A balance that cannot pay them keeps what it has, and the chips come
// off the table in the same step, so that no moment shows a debt.
Renewal Game::renewBets() {
    if (m_phase != Phase::Pause)
        return Renewal::NotNow;
    Renewal renewal = Renewal::Renewed;
    if (m_balance >= m_totalStake) {
        m_balance -= m_totalStake;
    } else {
        m_stakes.fill(0);
        m_log.fill(0);
        m_logCount = 0;
        m_totalStake = 0;
        renewal = Renewal::TakenBack;
    }
    m_phase = nothingLeft() ? Phase::GameOver : Phase::PlacingBets;
    m_drawn = false;
    return renewal;
}

void Game::addToBoard(std::int16_t number) {
    m_board.insert(m_board.begin(), number);
    if (m_board.size() > kBoardLength)
        m_board.pop_back();
}

void Game::finishSpin() {
    if (m_phase == Phase::WheelRunning)
        settle(PlanSpin(m_draw.start, m_draw.runOut).number);
    while (countUpStep()) {
    }
    if (m_phase != Phase::Pause)
        return;
    const std::int16_t number = m_history.back().number;
    renewBets();
    addToBoard(number);
}

Standing Game::standing() const {
    const GameType type = GameTypeOf(m_gameType);
    const std::int32_t finalBalance = m_balance + m_totalStake;
    return {finalBalance, finalBalance - type.startingStock, type.standingKey};
}

Snapshot Game::snapshot() const {
    Snapshot s;
    s.gameType = m_gameType;
    s.balance = m_balance;
    s.stakes = m_stakes;
    s.log.assign(m_log.begin(), m_log.begin() + m_logCount);
    s.phase = m_phase;
    s.drawn = m_drawn;
    s.draw = m_drawn ? m_draw : SpinDraw{0, 0};
    s.pendingWin = m_pendingWin;
    s.winningFields = m_winningFields;
    s.board = m_board;
    s.history = m_history;
    s.played = m_played;
    return s;
}

namespace {

bool isNumber(std::int16_t n) {
    return n >= 0 && n < rules::kNumbers;
}

bool isField(std::int16_t f) {
    return f >= 0 && f < rules::kFieldCount;
}

bool validDraw(const SpinDraw& draw) {
    return isNumber(draw.start) && draw.runOut >= RunOut(0.0) && draw.runOut <= RunOut(0.999);
}

// What the game's own operations can reach, and nothing else: a journal that says otherwise was
// damaged or written by hand, and playing on from it would pay out chips no game won.
bool reachable(const Snapshot& s) {
    if (s.gameType < 0 || s.gameType > kGameTypes.back().type || s.balance < 0 || s.pendingWin < 0)
        return false;
    std::int64_t total = 0;
    for (const std::int16_t stake : s.stakes) {
        if (stake < 0 || stake > rules::kMaxStake)
            return false;
        total += stake;
    }
    // A field logged twice in a row is logged once; the log can never hold more than there are
    // fields.
    if (s.log.size() > static_cast<std::size_t>(rules::kFieldCount) ||
        !std::all_of(s.log.begin(), s.log.end(), isField) ||
        std::adjacent_find(s.log.begin(), s.log.end()) != s.log.end())
        return false;
    if (!std::all_of(s.winningFields.begin(), s.winningFields.end(), isField) ||
        std::adjacent_find(s.winningFields.begin(), s.winningFields.end(),
                           std::greater_equal<>()) != s.winningFields.end())
        return false;
    if (s.board.size() > kBoardLength || s.board.size() > s.history.size() ||
        !std::all_of(s.board.begin(), s.board.end(), isNumber))
        return false;
    for (const SpinRecord& spin : s.history) {
        if (!isNumber(spin.number) || spin.staked <= 0 || spin.credit < 0 || spin.wealth < 0)
            return false;
    }
    if (!s.played && (!s.history.empty() || s.phase != Phase::PlacingBets))
        return false;
    if (s.drawn != (s.phase == Phase::WheelRunning || s.phase == Phase::CountingIn ||
                    s.phase == Phase::Pause) ||
        (s.drawn && !validDraw(s.draw)) || (!s.drawn && s.draw.start + s.draw.runOut != 0))
        return false;
    switch (s.phase) {
    case Phase::PlacingBets:
        return s.pendingWin == 0;
    case Phase::WheelRunning:
        return total > 0 && s.pendingWin == 0;
    case Phase::CountingIn:
    case Phase::Pause: {
        // The settled spin is the last one recorded, on the number its draw gives, with what the
        // stakes still on the table paid.
        if (s.history.empty() || (s.phase == Phase::Pause && s.pendingWin != 0))
            return false;
        const SpinRecord& spin = s.history.back();
        const rules::Settlement settled = rules::Settle(s.stakes, spin.number);
        return spin.number == PlanSpin(s.draw.start, s.draw.runOut).number &&
               spin.staked == total && spin.credit == settled.credit &&
               s.winningFields == settled.winningFields && s.pendingWin <= settled.credit &&
               s.balance + s.pendingWin == spin.wealth;
    }
    case Phase::GameOver:
        return s.balance == 0 && total == 0;
    }
    return false;
}

} // namespace

bool Game::restore(const Snapshot& s) {
    if (!reachable(s))
        return false;
    m_gameType = s.gameType;
    m_balance = s.balance;
    m_chip = 0;
    m_stakes = s.stakes;
    m_totalStake = 0;
    for (const std::int16_t stake : s.stakes)
        m_totalStake += stake;
    m_log.fill(0);
    std::copy(s.log.begin(), s.log.end(), m_log.begin());
    m_logCount = static_cast<std::int16_t>(s.log.size());
    m_pendingWin = s.pendingWin;
    m_winningFields = s.winningFields;
    m_board = s.board;
    m_history = s.history;
    m_played = s.played;
    m_phase = s.phase;
    m_drawn = s.drawn;
    m_draw = s.draw;
    return true;
}

} // namespace game
