#pragma once

#include "game/game.h"

#include <optional>
#include <string>
#include <string_view>

// The journal of a game in progress: a snapshot as text with a header that names the format,
// its version, the length of what follows and its checksum. A journal cut short at any byte, with
// any byte changed or written by another version reads as nothing, never as half a game.
namespace game {

constexpr int kJournalVersion = 1;

std::string EncodeJournal(const Snapshot& snapshot);
// The header that makes a journal of a snapshot's text: for EncodeJournal, and for a fuzzer that
// makes up the text.
std::string SealJournal(std::string_view body);
// Nothing unless the text is a whole journal of this version. Whether the game could have
// reached the snapshot is Game::restore's to judge.
std::optional<Snapshot> DecodeJournal(std::string_view text);

} // namespace game
