/*
 * Keeps the record of finished games in its own file in the store folder. LoadRecord reads and
 * parses that file, and renames an unreadable one aside under a timestamped name so that the next
 * save starts fresh. PeekRecord reads the same file but leaves a damaged one where it is.
 * RecordGame chains load, add and save, and ClearRecord saves an empty record over the file.
 */
#include "settings/recordstore.h"

#include "platform/settingsbackend.h"
#include "platform/system.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcRecord, "roulette.record")

} // namespace

namespace settings {

QString RecordFilePath() {
    return platform::storeFilePath(platform::programName() + QStringLiteral(".bilanz"));
}

LoadedRecord LoadRecord() {
    LoadedRecord loaded;
    const QString path = RecordFilePath();
    // A missing file is an empty record with no set-aside path, so a first run tells the player
    // nothing.
    if (!QFile::exists(path))
        return loaded;
    const std::optional<QByteArray> text = platform::readStoreFile(path);
    if (text) {
        if (const std::optional<insight::Record> record =
                insight::ParseRecord(std::string_view(text->constData(), size_t(text->size())))) {
            loaded.record = *record;
            return loaded;
        }
    }
    // Kept as it was, under a name that says what happened, for the player to look at.
    const QString aside = path + QStringLiteral(".beschaedigt-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // When the rename fails, the original path is reported instead, so the player is still told;
    // the damaged file stays in place and the next save overwrites it.
    if (QFile::rename(path, aside)) {
        qCWarning(lcRecord) << "the record file" << path << "could not be read; set aside as"
                            << aside;
        loaded.setAsidePath = aside;
    } else {
        qCWarning(lcRecord) << "the record file" << path
                            << "could not be read and could not be set aside";
        loaded.setAsidePath = path;
    }
    return loaded;
}

std::optional<insight::Record> PeekRecord() {
    const QString path = RecordFilePath();
    // A missing file counts as an empty record; a file that cannot be read or parsed gives
    // nothing.
    if (!QFile::exists(path))
        return insight::Record{};
    const std::optional<QByteArray> text = platform::readStoreFile(path);
    if (!text)
        return std::nullopt;
    return insight::ParseRecord(std::string_view(text->constData(), size_t(text->size())));
}

QString SetAsideText(const QString& path) {
    return QStringLiteral("Die Bilanz konnte nicht gelesen werden. Sie wurde unver\u00e4ndert als "
                          "\u201e%1\u201c aufbewahrt; eine neue Bilanz beginnt.")
        .arg(path);
}

bool SaveRecord(const insight::Record& record) {
    const std::string text = insight::Serialise(record);
    const bool stored =
        platform::writeStoreFile(RecordFilePath(), QByteArray(text.data(), qsizetype(text.size())));
    if (!stored)
        qCWarning(lcRecord) << "the record could not be stored in"
                            << platform::lastSettingsWriteFailure().folder << "error"
                            << platform::lastSettingsWriteFailure().error;
    return stored;
}

Recorded RecordGame(const game::Game& game) {
    Recorded recorded;
    const std::optional<insight::GameSummary> summary = insight::SummariseGame(game);
    // With no summary, nothing is loaded or saved and stored stays true.
    if (!summary)
        return recorded;
    // Loading first sets a damaged file aside before the new record overwrites it; the set-aside
    // path is passed on for the caller to show.
    LoadedRecord loaded = LoadRecord();
    recorded.setAsidePath = loaded.setAsidePath;
    insight::Add(loaded.record, *summary, QDate::currentDate().toString(Qt::ISODate).toStdString());
    recorded.stored = SaveRecord(loaded.record);
    return recorded;
}

bool ClearRecord() {
    // The file is overwritten with an empty record rather than deleted.
    return SaveRecord(insight::Record{});
}

} // namespace settings
