#pragma once

#include "game/game.h"
#include "insight/record.h"

#include <QString>

#include <optional>

// The record of every finished game, in a file of its own beside the settings, so that the
// settings keep exactly the keys and values they always had.
namespace settings {

QString RecordFilePath();

struct LoadedRecord {
    insight::Record record;
    // Not empty when the file was damaged: it was moved aside under this name, unchanged, and
    // the record starts again. The player is told, since years of games are not lost silently.
    QString setAsidePath;
};
LoadedRecord LoadRecord();
// The record for a look only: the file stays as it is, and a damaged one gives nothing.
std::optional<insight::Record> PeekRecord();

// What the player is told about a damaged record that was set aside.
QString SetAsideText(const QString& path);

// Adds the game to its type's record and stores it; a game never played is not counted.
// True when the record is on disk (or there was nothing to add).
struct Recorded {
    bool stored = true;
    QString setAsidePath;
};
Recorded RecordGame(const game::Game& game);

bool SaveRecord(const insight::Record& record);
// An empty record in place of the file; false when the store refused it.
bool ClearRecord();

} // namespace settings
