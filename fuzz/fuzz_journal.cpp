// The journal of a game in progress as the game reads it back, with a header that fits whatever
// text follows, so that the reading of the snapshot itself is tried and not only the checksum.
// A snapshot that reads must read the same once written again; one the game takes back must be
// a game that plays on without a debt.
#include "game/game.h"
#include "game/journal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::optional<game::Snapshot> snapshot = game::DecodeJournal(game::SealJournal(body));
    if (!snapshot)
        return 0;
    const std::optional<game::Snapshot> again = game::DecodeJournal(game::EncodeJournal(*snapshot));
    if (!again || !(*again == *snapshot))
        std::abort();
    game::Game g;
    if (!g.restore(*snapshot))
        return 0;
    if (!(g.snapshot() == *snapshot))
        std::abort();
    g.finishSpin();
    if (g.balance() < 0 || g.totalStake() < 0 ||
        (g.phase() != game::Phase::PlacingBets && g.phase() != game::Phase::GameOver))
        std::abort();
    return 0;
}
