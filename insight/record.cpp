/*
 * Keeps per-type totals of finished games and stores them as text. SummariseGame reduces a played
 * game to its type, spins, stake and net result, and Add folds that into the record's entry for
 * the type. Serialise and ParseRecord turn the record into a fixed line layout and back, and any
 * text that does not match it exactly is rejected. RecordText renders one type's totals as German
 * lines.
 */
#include "insight/record.h"

#include "insight/german.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <vector>

namespace insight {
namespace {

const std::string_view kHeading = "Bilanz 1";
const std::string_view kEnd = "Ende";

// Empty parts are kept: "a\n" gives "a" and "", and a text without the separator gives itself
// alone. This lets ParseRecord require the closing newline and lets a double blank show up as an
// empty field that number() rejects.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// The whole text must be a decimal integer; blanks, a leading '+' or trailing characters give
// nothing.
std::optional<std::int64_t> number(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// An empty date passes because a type with no games has none; otherwise only the shape is checked:
// ten digits or dashes with dashes at positions 4 and 7, and no calendar check.
bool isDate(std::string_view text) {
    if (text.empty())
        return true;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
}

// Reorders YYYY-MM-DD into DD.MM.YYYY; a text of any other length is shown unchanged.
std::string germanDate(const std::string& iso) {
    if (iso.size() != 10)
        return iso;
    return iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4);
}

std::string count(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string signedWide(std::int64_t value) {
    if (value > 0)
        return "+" + std::to_string(value);
    if (value < 0)
        return "\u2212" + std::to_string(-value);
    return "0";
}

} // namespace

std::optional<GameSummary> SummariseGame(const game::Game& game) {
    if (!game.played())
        return std::nullopt;
    GameSummary summary;
    summary.spins = static_cast<std::int64_t>(game.history().size());
    for (const game::SpinRecord& spin : game.history())
        summary.staked += spin.staked;
    // The result is standing.net as Game computes it, and the type is standing.key narrowed to
    // int16.
    const game::Standing standing = game.standing();
    summary.gameType = static_cast<std::int16_t>(standing.key);
    summary.result = standing.net;
    return summary;
}

void Add(Record& record, const GameSummary& game, const std::string& date) {
    if (game.gameType < 1 || game.gameType > static_cast<std::int16_t>(kGameTypes))
        return;
    TypeRecord& r = record.types[static_cast<std::size_t>(game.gameType - 1)];
    // Before the first game best and worst hold no result, so the first game sets both and later
    // ones widen the range; this must run before games is counted up.
    r.best = r.games == 0 ? game.result : std::max(r.best, game.result);
    r.worst = r.games == 0 ? game.result : std::min(r.worst, game.result);
    ++r.games;
    r.spins += game.spins;
    r.staked += game.staked;
    r.results += game.result;
    // The date replaces the stored one without comparison, so lastDate is the date added last, not
    // the latest of them.
    r.lastDate = date;
}

// One line per game type, its fields apart by blanks, and a closing line: a file cut short or
// edited into something else does not read as a record.
std::string Serialise(const Record& record) {
    std::ostringstream out;
    out << kHeading << '\n';
    for (std::size_t i = 0; i < kGameTypes; ++i) {
        const TypeRecord& r = record.types[i];
        // An empty date is written as "-" so every line keeps eight blank-separated fields, as in
        // "3 0 0 0 0 0 0 -" for a type never played.
        out << (i + 1) << ' ' << r.games << ' ' << r.spins << ' ' << r.staked << ' ' << r.results
            << ' ' << r.best << ' ' << r.worst << ' ' << (r.lastDate.empty() ? "-" : r.lastDate)
            << '\n';
    }
    out << kEnd << '\n';
    return out.str();
}

std::optional<Record> ParseRecord(std::string_view text) {
    // The text must split into the heading, one line per type, the end word and the empty part
    // after the closing newline: three types give six parts.
    std::vector<std::string_view> lines = split(text, '\n');
    if (lines.size() != kGameTypes + 3 || lines[0] != kHeading || lines[kGameTypes + 1] != kEnd ||
        !lines.back().empty())
        return std::nullopt;
    Record record;
    for (std::size_t i = 0; i < kGameTypes; ++i) {
        const std::vector<std::string_view> fields = split(lines[i + 1], ' ');
        // Each line must carry its own type number in order, so lines cannot be swapped or
        // repeated.
        if (fields.size() != 8 || number(fields[0]) != std::int64_t(i + 1))
            return std::nullopt;
        std::array<std::int64_t, 6> values{};
        for (std::size_t f = 0; f < values.size(); ++f) {
            const std::optional<std::int64_t> value = number(fields[f + 1]);
            if (!value)
                return std::nullopt;
            values[f] = *value;
        }
        TypeRecord& r = record.types[i];
        r.games = values[0];
        r.spins = values[1];
        r.staked = values[2];
        r.results = values[3];
        r.best = values[4];
        r.worst = values[5];
        r.lastDate = fields[7] == "-" ? std::string() : std::string(fields[7]);
        // Games, spins and stake may not be negative, while results, best and worst may; a type
        // with games needs a date and best ≥ worst.
        if (r.games < 0 || r.spins < 0 || r.staked < 0 || !isDate(r.lastDate) ||
            (r.games > 0 && (r.best < r.worst || r.lastDate.empty())))
            return std::nullopt;
    }
    return record;
}

std::string RecordText(const TypeRecord& r) {
    // With no games, best and worst hold no result, so this line is all that is shown.
    if (r.games == 0)
        return "Noch kein Spiel dieser Art beendet.";
    std::string text =
        count(r.games, "Spiel", "Spiele") + ", " + count(r.spins, "Drehung", "Drehungen") + "\n";
    text += count(r.staked, "Jeton", "Jetons") + " gesetzt\n";
    text += "Ergebnis: " + signedWide(r.results) + " Jetons\n";
    text += "Bestes Spiel: " + signedWide(r.best) + "\n";
    text += "Schlechtestes: " + signedWide(r.worst) + "\n";
    text += "Zuletzt am " + germanDate(r.lastDate);
    return text;
}

} // namespace insight
