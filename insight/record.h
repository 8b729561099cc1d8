#pragma once

#include "game/game.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The record of every finished game, per game type: how many were played and for how long,
// what went over the table, what came of it, the best and the worst game and when the last one
// was. Plain C++: the store keeps the text, the windows show it.
namespace insight {

// Game types 1, 2 and 3 (250, 100 and 50 chips).
constexpr std::size_t kGameTypes = 3;

struct TypeRecord {
    // Wide counters: a record is kept for years, and a single game's result is 32-bit already.
    std::int64_t games = 0;
    std::int64_t spins = 0;
    std::int64_t staked = 0;  // chips on the table summed over every spin
    std::int64_t results = 0; // the sum of the games' results against their starting stock
    std::int64_t best = 0;    // the best and worst single result; meaningful once games > 0
    std::int64_t worst = 0;
    std::string lastDate; // "YYYY-MM-DD" of the last game, empty before the first
    bool operator==(const TypeRecord&) const = default;
};

struct Record {
    std::array<TypeRecord, kGameTypes> types{};
    bool operator==(const Record&) const = default;
};

// A game as the record counts it: its type, spins, stake and result as it is scored.
struct GameSummary {
    std::int16_t gameType = 0;
    std::int64_t spins = 0;
    std::int64_t staked = 0;
    std::int64_t result = 0;
};

// Nothing when the game was never played: such a game is not scored either.
std::optional<GameSummary> SummariseGame(const game::Game& game);
// Adds a game played on date ("YYYY-MM-DD"); a game type outside 1 … 3 is not counted.
void Add(Record& record, const GameSummary& game, const std::string& date);

// The stored text, and its reading: nothing for a text that is not exactly what Serialise
// writes (a damaged file must not be mistaken for an empty record).
std::string Serialise(const Record& record);
std::optional<Record> ParseRecord(std::string_view text);

// The record of one game type in German, one statement a line.
std::string RecordText(const TypeRecord& record);

} // namespace insight
