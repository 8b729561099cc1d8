#pragma once

#include "rules/rules.h"

#include <array>
#include <cstdint>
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

// The phases of a turn. Only while bets are being placed does the game take the player's
// operations; the spin runs from "Spielen" through the wheel, the count-up of a win and the
// pause after it, and its renewal of the bets hands the table back (or ends the game).
enum class Phase : std::uint8_t {
    PlacingBets,
    WheelRunning,
    CountingIn, // a win moves into the balance chip by chip
    Pause,      // the short rest after the spin before the bets are renewed
    GameOver,
};

// The start position of the ball for a uniform draw 0 ≤ r < 1: the whole part of r × 37, so
// that each of the 37 positions is equally likely. (Rounding r × 36 would give the two end
// positions half the weight of the others and make the wheel unfair.)
std::int16_t StartPosition(float r);

// Milliseconds until the next chip of a win moves into the balance, for the chips still
// pending after this one: large wins count fast and slow down towards the end.
int CountUpInterval(std::int32_t pending);

// The game types the start screen offers: the stock a game starts with, which is also what
// a finished game is scored against, and the key its standing is kept under.
struct GameType {
    std::int16_t type;
    std::int32_t startingStock;
    int standingKey;
};
constexpr std::array<GameType, 3> kGameTypes = {{{1, 250, 1}, {2, 100, 2}, {3, 50, 3}}};
// Any other type, as when the start screen was closed without a choice, counts as the smallest.
GameType GameTypeOf(std::int16_t gameType);

// The ball's run on the wheel, worked out in advance from the two draws: the start position
// and the run-out. Two fast laps bring the ball back to its start, the run-out then decides how
// many slow steps follow; the pocket where it rests is the number of the spin.
struct BallStep {
    std::int16_t place; // 0 … 36, counter-clockwise from the zero
    int atMs;           // when the ball reaches it, counted from the opening of the wheel
};
struct SpinPlan {
    std::int16_t start = 0;
    std::int16_t runOut = 0;
    int fastSteps = 0;
    int slowSteps = 0;
    // Every step of the ball, the fast ones first; the last one is where it rests.
    std::vector<BallStep> steps;
    std::int16_t restPlace = 0;
    std::int16_t number = 0;
    // When the wheel has shown the resting ball long enough and the spin goes on.
    int endMs = 0;
};
// The timing of the run, so that the plan and the wheel that plays it agree.
constexpr int kWheelStartDelayMs = 200;
constexpr int kFirstFastStepMs = 100;
constexpr int kFirstSlowStepMs = 1;
constexpr int kWheelRestMs = 2100;
constexpr int kFastSteps = 2 * rules::kNumbers;
int FastStepInterval(int step); // after fast step `step`, counted from 0
int SlowStepInterval(int step); // after slow step `step`, counted from 0
// The run-out for a uniform draw 0 ≤ r < 1: 40 to 49.
std::int16_t RunOut(double r);
SpinPlan PlanSpin(std::int16_t start, std::int16_t runOut);

enum class ChipTaken : std::uint8_t {
    Taken,
    NotNow,     // no bets are being placed; nothing happens
    NotCovered, // the balance is below the chip's value; the chip in hand stays
    NoSuchChip, // not a value of the chips on offer; nothing happens
};

struct Placement {
    enum class Outcome : std::uint8_t {
        Placed,
        FieldFull,    // the field holds the most it may; nothing changed, the chip stays in hand
        NoChipInHand, // nothing placed, but the field went into the log
        NotNow,       // no bets are being placed; nothing changed
        NoSuchField,  // not a field of the layout; nothing changed
    };
    Outcome outcome;
    std::int16_t stake;  // chips on the field afterwards
    std::int16_t refund; // chips the field could not take, given back at once
};

struct Removal {
    enum class Outcome : std::uint8_t {
        Removed,
        NothingLogged, // the log is empty; nothing happens
        NotNow,        // no bets are being placed; nothing happens
    };
    Outcome outcome;
    std::int16_t field;
    std::int16_t refund; // 0 when an earlier removal has already emptied the field
    explicit operator bool() const { return outcome == Outcome::Removed; }
};

enum class SpinStart : std::uint8_t {
    Started,
    NothingStaked, // refused; the game counts as played all the same
    NotNow,        // a spin is already running, or the game is over; nothing changed
};

enum class Renewal : std::uint8_t {
    Renewed,   // the chips on the table are charged for the next spin
    TakenBack, // the balance could not pay them: they went back and the table is empty
    NotNow,    // not after a spin; nothing changed
};

// One settled spin, for anything that looks back over the game.
struct SpinRecord {
    std::int16_t number;
    std::int32_t staked; // chips on the table when the ball fell
    std::int32_t credit; // what they paid, stakes of the winning fields included
    std::int32_t wealth; // balance and chips on the table once the win is counted in

    bool operator==(const SpinRecord&) const = default;
};

// The two draws of a spin, taken as it starts; PlanSpin makes the whole run of the ball from them.
struct SpinDraw {
    std::int16_t start;  // StartPosition
    std::int16_t runOut; // RunOut

    bool operator==(const SpinDraw&) const = default;
};

// Everything a game needs to go on where it was: what its journal keeps. The chip in hand is
// not part of it; the player picks it up again.
struct Snapshot {
    std::int16_t gameType = 0;
    std::int32_t balance = kOpeningBalance;
    rules::Stakes stakes{};
    std::vector<std::int16_t> log;
    Phase phase = Phase::PlacingBets;
    // From the start of a spin until its renewal.
    bool drawn = false;
    SpinDraw draw{0, 0};
    std::int32_t pendingWin = 0;
    std::vector<std::int16_t> winningFields;
    std::vector<std::int16_t> board;
    std::vector<SpinRecord> history;
    bool played = false;

    bool operator==(const Snapshot&) const = default;
};

// The result of a game against the starting stock of its type.
struct Standing {
    std::int32_t finalBalance; // the balance with the chips on the table counted back
    std::int32_t net;          // finalBalance minus the starting stock
    int key;                   // the game type's standing in the settings
};

class Game {
public:
    // The start screen's choice of a game type, which brings its starting stock. False for a
    // type the start screen does not offer, or once bets are placed: nothing changes then.
    bool choose(std::int16_t gameType);
    // A game type with any balance, for games set up away from the start screen.
    void choose(std::int16_t gameType, std::int32_t stock);

    Phase phase() const { return m_phase; }
    // The one question the table asks before it lets the mouse or a key do anything.
    bool placingBets() const { return m_phase == Phase::PlacingBets; }

    std::int16_t gameType() const { return m_gameType; }
    std::int32_t startingStock() const { return GameTypeOf(m_gameType).startingStock; }
    std::int32_t balance() const { return m_balance; }
    std::int16_t chipInHand() const { return m_chip; }
    const rules::Stakes& stakes() const { return m_stakes; }
    std::int16_t stakeOn(int field) const { return m_stakes[static_cast<std::size_t>(field)]; }
    // The chips the table is charged for, the sum of the stakes.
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

    // The player's operations. Each is refused outside the placing of bets and then changes
    // nothing: false or NotNow.
    ChipTaken takeChip(std::int16_t value);
    bool dropChip();
    Placement placeChip(std::int16_t field);
    // Every chip back into the balance, the log emptied, the chip in hand put away.
    bool clearAll();
    // The chips of the newest field in the log go back; nothing when the log is empty.
    Removal removeLast();

    // "Spielen": the game counts as played from now on and the chip in hand is put away; the
    // wheel runs unless nothing is staked.
    SpinStart startSpin();
    // The draws of the spin that has just started, kept until its renewal, so that a spin
    // broken off can only ever end on the number it drew. False outside a running wheel.
    bool drawSpin(SpinDraw draw);
    const SpinDraw* spinDraw() const { return m_drawn ? &m_draw : nullptr; }
    // The wheel has stopped on number: credits what the stakes pay to the pending win and
    // records the spin. True when there is a win to count into the balance; the game then
    // counts it in, else it goes straight to the pause.
    bool settle(std::int16_t number);
    // Moves one chip of the pending win into the balance; false when nothing was pending, and
    // the count-up is over.
    bool countUpStep();
    // After the pause: charges the chips on the table for the next spin, or takes them all
    // back when the balance cannot pay them. Either way the balance never drops below zero.
    // The game is over when nothing is left, else the player places bets again.
    Renewal renewBets();
    void addToBoard(std::int16_t number);
    // Plays a spin that was broken off to its end at once: settled on the number it drew, its
    // win counted in, the bets renewed and its number on the board. Nothing outside a spin.
    void finishSpin();
    // Nothing in the balance and nothing on the table: the game is over.
    bool nothingLeft() const { return m_balance == 0 && m_totalStake == 0; }
    Standing standing() const;

    Snapshot snapshot() const;
    // Puts the game where the snapshot was taken. A snapshot no game could have reached (a
    // negative balance, a stake above a field's limit, totals that do not add up, a settled
    // spin that does not match its draw...) is refused, and the game stays as it was.
    bool restore(const Snapshot& snapshot);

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
    Phase m_phase = Phase::PlacingBets;
    bool m_drawn = false;
    SpinDraw m_draw{0, 0};
};

} // namespace game
