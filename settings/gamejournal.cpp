/*
 * Keeps the state of an unfinished game in a journal file. LoadJournal reads it at start, and
 * GameJournal rewrites it as the game goes on. post hands the newest snapshot to a worker thread
 * that writes it in the background, keeping only the latest one waiting. write and remove work on
 * the caller's thread once the worker has finished its current write, and waitUntilWritten blocks
 * until nothing is waiting or being written. All of them share m_pending, m_busy and m_stopping
 * under one mutex and one condition variable.
 */
#include "settings/gamejournal.h"

#include "game/journal.h"
#include "platform/logging.h"
#include "platform/settingsbackend.h"
#include "platform/system.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcJournal, "roulette.journal")

// A journal grows by a line per spin; this is tens of thousands of spins.
constexpr qint64 kMostJournalBytes = qint64(4) << 20;

// Turns an errno value into the system's message, in the local encoding, for the logs.
QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

namespace settings {

QString JournalFilePath() {
    return platform::storeFilePath(platform::programName() + QStringLiteral(".journal"));
}

// An absent file gives an empty result. A file that is read but does not decode, or decodes into a
// snapshot a fresh Game refuses to restore, is set aside like an unusable one, and setAsidePath
// tells the caller where it went.
LeftJournal LoadJournal() {
    LeftJournal left;
    const QString path = JournalFilePath();
    const platform::PrivateFile file = platform::readPrivateStoreFile(path, kMostJournalBytes);
    switch (file.state) {
    case platform::PrivateFile::Absent:
        return left;
    case platform::PrivateFile::Inaccessible:
        // Perhaps a good journal: kept for the next start, which may be able to read it.
        platform::logFailure(lcJournal, "read",
                             QStringLiteral("The journal %1 cannot be opened now: %2")
                                 .arg(path, errorText(file.error)));
        return left;
    case platform::PrivateFile::Read:
        if (std::optional<game::Snapshot> snapshot = game::DecodeJournal(
                std::string_view(file.content.constData(), std::size_t(file.content.size())))) {
            if (game::Game check; check.restore(*snapshot)) {
                left.snapshot = std::move(snapshot);
                return left;
            }
        }
        break;
    case platform::PrivateFile::Unusable:
        break;
    }
    // If setting the file aside fails, the original path is reported, so the caller still has a
    // path to show.
    left.setAsidePath =
        platform::setAsideStoreFile(path, QStringLiteral("unlesbar")).value_or(path);
    return left;
}

QString JournalSetAsideText(const QString& path) {
    return QStringLiteral("Die Datei des nicht beendeten Spiels lässt sich nicht lesen.\nSie wurde "
                          "unverändert aufbewahrt als:\n%1\nDas Spiel beginnt wie gewohnt.")
        .arg(path);
}

// The worker starts at once and sleeps until the first post or the destructor.
GameJournal::GameJournal(QString path) : m_path(std::move(path)) {
    m_worker = std::thread([this] { work(); });
}

// The worker leaves only when nothing is pending, so a snapshot posted just before destruction is
// still written before join returns.
GameJournal::~GameJournal() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

// A snapshot the worker has not yet taken is replaced, so a quick run of spins writes only the
// latest one.
void GameJournal::post(const game::Snapshot& snapshot) {
    {
        std::lock_guard lock(m_mutex);
        m_pending = game::EncodeJournal(snapshot);
    }
    m_changed.notify_all();
}

bool GameJournal::write(const game::Snapshot& snapshot) {
    std::unique_lock lock(m_mutex);
    // What the worker still holds is older than this; what it is writing must land first, or
    // it would replace this one.
    m_pending.reset();
    // The file is stored with the lock held, so no post can slip in before this write lands.
    m_changed.wait(lock, [this] { return !m_busy; });
    return store(game::EncodeJournal(snapshot));
}

void GameJournal::remove() {
    std::unique_lock lock(m_mutex);
    m_pending.reset();
    m_changed.wait(lock, [this] { return !m_busy; });
    if (const int error = platform::removeStoreFile(m_path); error != 0)
        platform::logFailure(
            lcJournal, "remove",
            QStringLiteral("The journal %1 cannot be removed: %2").arg(m_path, errorText(error)));
}

void GameJournal::waitUntilWritten() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy && !m_pending; });
}

// Only ever one at a time: by the worker while it is busy, else by the caller holding the lock.
bool GameJournal::store(const std::string& text) {
    const int error =
        platform::writePrivateStoreFile(m_path, QByteArray(text.data(), qsizetype(text.size())));
    if (error != 0)
        platform::logFailure(
            lcJournal, "write",
            QStringLiteral("The journal %1 cannot be written: %2").arg(m_path, errorText(error)));
    return error == 0;
}

void GameJournal::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // This condition variable is shared with the callers' waits, hence the notify_all calls.
        m_changed.wait(lock, [this] { return m_stopping || m_pending; });
        // Woken to stop with nothing pending; a text that is still pending is written first.
        if (!m_pending)
            return;
        const std::string text = std::move(*m_pending);
        m_pending.reset();
        m_busy = true;
        // The write happens without the lock, so post is not held up by the disk; meanwhile m_busy
        // makes write and remove wait.
        lock.unlock();
        store(text);
        lock.lock();
        m_busy = false;
        // Wakes write, remove and waitUntilWritten, which wait for m_busy to clear.
        m_changed.notify_all();
    }
}

} // namespace settings
