#pragma once

#include "game/game.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// The journal of the game in progress, beside the settings in a file of its own, so that a
// crash, a kill or a power cut loses nothing the player did. Only the game that holds the
// single-instance lock makes one.
namespace settings {

QString JournalFilePath();

// What the last run left behind.
struct LeftJournal {
    // The game to go on with, one the game could have reached.
    std::optional<game::Snapshot> snapshot;
    // Not empty when the journal could not be used: it was moved aside under this name,
    // unchanged, and the game starts as usual. The player is told, once.
    QString setAsidePath;
};
LeftJournal LoadJournal();
// What the player is told about a journal that was set aside.
QString JournalSetAsideText(const QString& path);

// Writes the journal: placements from a worker thread, so that a click never waits for the
// disk; the start of a spin and the removal at the end on the spot, in order behind whatever
// the worker still holds. The worker only ever writes the newest snapshot it was handed.
class GameJournal {
public:
    explicit GameJournal(QString path = JournalFilePath());
    ~GameJournal();
    GameJournal(const GameJournal&) = delete;
    GameJournal& operator=(const GameJournal&) = delete;

    // Written soon; a newer snapshot handed over before then takes its place.
    void post(const game::Snapshot& snapshot);
    // On disk when this returns; false when the folder refused it.
    bool write(const game::Snapshot& snapshot);
    // The game has ended and its result is stored: nothing is left to go on with.
    void remove();
    // Until the worker has written what it was handed.
    void waitUntilWritten();

private:
    void work();
    bool store(const std::string& text);

    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<std::string> m_pending;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace settings
