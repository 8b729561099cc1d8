#pragma once

#include "rules/rules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// One game of roulette as the player plays it at the table: the balance, the chip in hand, the
// chips on the 151 fields and the log of where they were placed, the spin's win and how it is
// counted into the balance, the renewal of the bets, the board of the last numbers and the
// result against the starting stock. Plain C++ with no toolkit: every operation says what
// happened in a small result, and whoever shows the game plays the sounds, shows the messages
// and draws the pictures.
namespace game {

// The chip values the player can pick up.
constexpr std::array<std::int16_t, 3> kChipValues = {1, 5, 10};
// How many numbers the board keeps.
constexpr std::size_t kBoardLength = 20;
// The balance of a new game until the start screen hands over the player's choice.
constexpr std::int32_t kOpeningBalance = 100;

// The start position of the ball for a uniform draw 0 ≤ r < 1: the whole part of r × 37, so
// that each of the 37 positions is equally likely. (Rounding r × 36 would give the two end
// positions half the weight of the others and make the wheel unfair.)
std::int16_t StartPosition(float r);

// Milliseconds until the next chip of a win moves into the balance, for the chips still
// pending after this one: large wins count fast and slow down towards the end.
int CountUpInterval(std::int32_t pending);

// What a finished game of a game type is scored against, and the number of its standing.
struct GameType {
    std::int32_t startingStock;
    int standingKey;
};
GameType GameTypeOf(std::int16_t gameType);

enum class ChipTaken : std::uint8_t {
    Taken,
    NotCovered, // the balance is below the chip's value; the chip in hand stays
    NoSuchChip, // not a value of the chips on offer; nothing happens
};

struct Placement {
    enum class Outcome : std::uint8_t {
        Placed,
        FieldFull,    // the field holds the most it may; nothing changed, the chip stays in hand
        NoChipInHand, // nothing placed, but the field went into the log
    };
    Outcome outcome;
    std::int16_t stake;  // chips on the field afterwards
    std::int16_t refund; // chips the field could not take, given back at once
};

struct Removal {
    std::int16_t field;
    std::int16_t refund; // 0 when an earlier removal has already emptied the field
};

// One settled spin, for anything that looks back over the game.
struct SpinRecord {
    std::int16_t number;
    std::int32_t staked; // chips on the table when the ball fell
    std::int32_t credit; // what they paid, stakes of the winning fields included
    std::int32_t wealth; // balance and chips on the table once the win is counted in
};

// The result of a game against the starting stock of its type.
struct Standing {
    std::int32_t finalBalance; // the balance with the chips on the table counted back
    std::int32_t net;          // finalBalance minus the starting stock
    int key;                   // the game type's standing in the settings
};

class Game {
public:
    // The start screen's choice: game type 1, 2 or 3 and its starting stock.
    void choose(std::int16_t gameType, std::int32_t stock);

    std::int16_t gameType() const { return m_gameType; }
    std::int32_t startingStock() const { return GameTypeOf(m_gameType).startingStock; }
    std::int32_t balance() const { return m_balance; }
    std::int16_t chipInHand() const { return m_chip; }
    const rules::Stakes& stakes() const { return m_stakes; }
    std::int16_t stakeOn(int field) const { return m_stakes[static_cast<std::size_t>(field)]; }
    // The chips the table is charged for. Equal to the sum of the stakes, except while bets
    // that could not be renewed wait to be cleared: they are no longer charged then.
    std::int32_t totalStake() const { return m_totalStake; }
    std::int32_t pendingWin() const { return m_pendingWin; }
    // The fields in the order chips were placed on them, for taking back the last one.
    std::span<const std::int16_t> placementLog() const {
        return {m_log.data(), static_cast<std::size_t>(m_logCount)};
    }
    // The fields that won in the last settlement, ascending.
    std::span<const std::int16_t> winningFields() const { return m_winningFields; }
    // The last numbers, newest first.
    std::span<const std::int16_t> board() const { return m_board; }
    // Every settled spin of this game, oldest first.
    std::span<const SpinRecord> history() const { return m_history; }
    // "Spielen" has been pressed at least once, even if the spin was refused.
    bool played() const { return m_played; }
    // What the chips now on the table would pay if number came up.
    std::int32_t creditIf(std::int16_t number) const;

    ChipTaken takeChip(std::int16_t value);
    void dropChip();
    Placement placeChip(std::int16_t field);
    // Every chip back into the balance, the log emptied, the chip in hand put away.
    void clearAll();
    // The chips of the newest field in the log go back; nothing when the log is empty.
    std::optional<Removal> removeLast();

    // "Spielen": the game counts as played from now on and the chip in hand is put away.
    // False when nothing is staked, and the spin does not take place.
    bool startSpin();
    // Credits what the stakes pay on number to the pending win and records the spin. True
    // when there is a win to count into the balance.
    bool settle(std::int16_t number);
    // Moves one chip of the pending win into the balance; false when nothing was pending.
    bool countUpStep();
    // Charges the chips on the table for the next spin. False when the balance cannot pay
    // them: it is then below zero until takeBackUnpayableBets.
    bool renewBets();
    // The bets that could not be renewed are no longer charged; they stay on the table until
    // clearAll takes them off.
    void takeBackUnpayableBets();
    void addToBoard(std::int16_t number);
    // Nothing in the balance and nothing on the table: the game is over.
    bool nothingLeft() const { return m_balance == 0 && m_totalStake == 0; }
    Standing standing() const;

private:
    void logPlacement(std::int16_t field);

    std::int16_t m_gameType = 0;
    // Wider than the other counters: a long run of wins must never wrap the balance round.
    std::int32_t m_balance = kOpeningBalance;
    std::int16_t m_chip = 0;
    rules::Stakes m_stakes{};
    std::int32_t m_totalStake = 0;
    std::array<std::int16_t, rules::kFieldCount> m_log{};
    std::int16_t m_logCount = 0;
    std::int32_t m_pendingWin = 0;
    std::vector<std::int16_t> m_winningFields;
    std::vector<std::int16_t> m_board;
    std::vector<SpinRecord> m_history;
    bool m_played = false;
};

} // namespace game
