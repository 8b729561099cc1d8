/*
 * Turns a game Snapshot into line-based text and back. Body writes each field as a keyword
 * followed by blank-separated decimal numbers through Writer. SealJournal puts a one-line header
 * before the body, holding the magic word, kJournalVersion, the body's byte length and its CRC-32
 * in hex. DecodeJournal checks that header against the rest of the text, then a Reader parses the
 * body in exactly the order Body wrote it, with a range for each number. Any failed expectation
 * clears the Reader's flag, and a snapshot comes back only if the flag held and no words are left
 * over.
 */
#include "game/journal.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

namespace game {
namespace {

constexpr std::string_view kMagic = "Roulette-Journal";

// CRC-32 as zlib and PNG compute it: every change of up to 32 bits in a row is caught.
std::uint32_t Crc32(std::string_view data) {
    // The 256 entries are built once, on the first call, by running each byte value through eight
    // shift steps; afterwards each byte of data costs one table lookup.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < t.size(); ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : data)
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

class Writer {
public:
    // Every word, numbers included, is followed by one blank, so a line ends in " \n"; Reader
    // skips blanks and newlines alike.
    void word(std::string_view w) {
        m_text += w;
        m_text += ' ';
    }
    void number(std::int64_t n) { word(std::to_string(n)); }
    // Writes the name, the element count and each element, then ends the line: two entries 5 and 9
    // under "log" give "log 2 5 9 \n". The count tells Reader how many numbers to take.
    template <typename Container> void list(std::string_view name, const Container& items) {
        word(name);
        number(static_cast<std::int64_t>(items.size()));
        for (const auto item : items)
            number(item);
        m_text += '\n';
    }
    void line() { m_text += '\n'; }
    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
};

// Reads the words in the order the writer wrote them; the first surprise fails the whole read.
class Reader {
public:
    // Only a view is kept, so the text must outlive the Reader.
    explicit Reader(std::string_view text) : m_text(text) {}
    bool ok() const { return m_ok; }
    bool atEnd() {
        skipBlanks();
        return m_text.empty();
    }
    // A mismatch only clears the flag; reading goes on, and the caller checks ok() once at the
    // end.
    void expect(std::string_view word) {
        if (next() != word)
            m_ok = false;
    }
    // The word is parsed as int64 and checked against lowest … highest before the cast, so a value
    // out of range fails instead of wrapping: "40000" read as int16 fails. An empty word, trailing
    // characters such as "12x" or a leading '+' also fail, and a failed read returns 0.
    template <typename T>
    T number(std::int64_t lowest = std::numeric_limits<T>::min(),
             std::int64_t highest = std::numeric_limits<T>::max()) {
        const std::string_view w = next();
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), value);
        if (error != std::errc() || end != w.data() + w.size() || w.empty() || value < lowest ||
            value > highest) {
            m_ok = false;
            return 0;
        }
        return static_cast<T>(value);
    }
    // Accepts the unpadded hex digits SealJournal writes; on failure the flag is cleared and the
    // value returned does not matter.
    std::uint32_t hex() {
        const std::string_view w = next();
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), value, 16);
        if (error != std::errc() || end != w.data() + w.size() || w.empty())
            m_ok = false;
        return value;
    }
    // The count must lie in 0 … most, elements are appended to whatever items already holds, and
    // the loop stops at the first bad element so a damaged list does not run on.
    template <typename T> void list(std::string_view name, std::size_t most, T& items) {
        expect(name);
        const auto count = number<std::size_t>(0, static_cast<std::int64_t>(most));
        for (std::size_t i = 0; i < count && m_ok; ++i)
            items.push_back(number<typename T::value_type>());
    }

private:
    void skipBlanks() {
        while (!m_text.empty() && (m_text.front() == ' ' || m_text.front() == '\n'))
            m_text.remove_prefix(1);
    }
    // Returns the run of characters up to the next blank or newline; at the end of the text it
    // returns an empty word, which expect, number and hex all treat as a failure.
    std::string_view next() {
        skipBlanks();
        std::size_t length = 0;
        while (length < m_text.size() && m_text[length] != ' ' && m_text[length] != '\n')
            ++length;
        const std::string_view w = m_text.substr(0, length);
        m_text.remove_prefix(length);
        return w;
    }

    std::string_view m_text;
    bool m_ok = true;
};

// The order of fields here is the format: DecodeJournal reads the same words in the same order, so
// a field added to one must be added to the other at the same place.
std::string Body(const Snapshot& s) {
    Writer w;
    w.word("type");
    w.number(s.gameType);
    w.word("balance");
    w.number(s.balance);
    w.word("played");
    w.number(s.played ? 1 : 0);
    w.word("phase");
    w.number(static_cast<int>(s.phase));
    w.line();
    w.word("draw");
    w.number(s.drawn ? 1 : 0);
    w.number(s.draw.start);
    w.number(s.draw.runOut);
    w.word("pending");
    w.number(s.pendingWin);
    w.line();
    w.list("stakes", s.stakes);
    w.list("log", s.log);
    w.list("winning", s.winningFields);
    w.list("board", s.board);
    w.word("history");
    // History is not a Writer::list because each spin is four numbers on a line of its own; the
    // count comes first so the reader knows how many lines follow.
    w.number(static_cast<std::int64_t>(s.history.size()));
    w.line();
    for (const SpinRecord& spin : s.history) {
        w.number(spin.number);
        w.number(spin.staked);
        w.number(spin.credit);
        w.number(spin.wealth);
        w.line();
    }
    return w.take();
}

// A game is not played for ever; this keeps a damaged count from asking for all the memory.
constexpr std::size_t kMostSpins = 1'000'000;

} // namespace

std::string EncodeJournal(const Snapshot& snapshot) {
    return SealJournal(Body(snapshot));
}

std::string SealJournal(std::string_view body) {
    // Nine bytes hold up to eight hex digits of a 32-bit value plus the terminating zero the
    // braces provide; to_chars writes no leading zeros, so a small checksum has fewer digits.
    char checksum[9] = {};
    std::to_chars(checksum, checksum + 8, Crc32(body), 16);
    return std::string(kMagic) + ' ' + std::to_string(kJournalVersion) + ' ' +
           std::to_string(body.size()) + ' ' + checksum + '\n' + std::string(body);
}

std::optional<Snapshot> DecodeJournal(std::string_view text) {
    // The header is everything before the first newline; without one there is nothing to check the
    // body against.
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos)
        return std::nullopt;
    Reader header(text.substr(0, headerEnd));
    header.expect(kMagic);
    header.expect(std::to_string(kJournalVersion));
    const auto length = header.number<std::size_t>(0, std::numeric_limits<std::int32_t>::max());
    const auto checksum = header.hex();
    // The body is everything after that newline, and it must be exactly as long as the header
    // says, so a cut or extended file fails before any parsing. The CRC covers only the body,
    // while the header's words are checked one by one and atEnd rejects extra ones.
    const std::string_view body = text.substr(headerEnd + 1);
    if (!header.ok() || !header.atEnd() || body.size() != length || Crc32(body) != checksum)
        return std::nullopt;

    Snapshot s;
    Reader r(body);
    r.expect("type");
    s.gameType = r.number<std::int16_t>();
    r.expect("balance");
    s.balance = r.number<std::int32_t>();
    r.expect("played");
    s.played = r.number<int>(0, 1) == 1;
    r.expect("phase");
    // Phase is accepted only from 0 up to the value of Phase::GameOver, so the cast never receives
    // a number outside that span.
    s.phase = static_cast<Phase>(r.number<int>(0, static_cast<int>(Phase::GameOver)));
    r.expect("draw");
    s.drawn = r.number<int>(0, 1) == 1;
    s.draw.start = r.number<std::int16_t>();
    s.draw.runOut = r.number<std::int16_t>();
    r.expect("pending");
    s.pendingWin = r.number<std::int32_t>();
    r.expect("stakes");
    // The stake count is read only to check it: it must equal rules::kFieldCount, and then as many
    // values are read as s.stakes holds.
    r.number<std::size_t>(rules::kFieldCount, rules::kFieldCount);
    for (std::int16_t& stake : s.stakes)
        stake = r.number<std::int16_t>();
    r.list("log", rules::kFieldCount, s.log);
    r.list("winning", rules::kFieldCount, s.winningFields);
    r.list("board", kBoardLength, s.board);
    r.expect("history");
    // kMostSpins bounds the count before the loop, and the loop also stops at the first bad
    // number.
    const auto spins = r.number<std::size_t>(0, kMostSpins);
    for (std::size_t i = 0; i < spins && r.ok(); ++i) {
        SpinRecord spin{};
        spin.number = r.number<std::int16_t>();
        spin.staked = r.number<std::int32_t>();
        spin.credit = r.number<std::int32_t>();
        spin.wealth = r.number<std::int32_t>();
        s.history.push_back(spin);
    }
    // atEnd makes any trailing word fail the decode, so nothing may follow the last spin.
    if (!r.ok() || !r.atEnd())
        return std::nullopt;
    return s;
}

} // namespace game
