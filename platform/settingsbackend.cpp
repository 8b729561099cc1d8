#include "platform/settingsbackend.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace platform {
namespace {

QString g_configFolder;

const QString kMakerFolder = QStringLiteral("Velquist");

} // namespace

QString configFolder() {
    if (!g_configFolder.isEmpty())
        return g_configFolder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

void setConfigFolder(const QString& folder) {
    g_configFolder = folder;
}

QString settingsFilePath(const QString& applicationName) {
    return configFolder() + QLatin1Char('/') + kMakerFolder + QLatin1Char('/') + applicationName +
           QStringLiteral(".ini");
}

QString readSetting(const QString& applicationName, const QString& section, const QString& key,
                    const QString& fallback) {
    QSettings store(settingsFilePath(applicationName), QSettings::IniFormat);
    const QVariant value = store.value(section + QLatin1Char('/') + key);
    if (!value.isValid())
        return fallback;
    // A hand-edited "a, b" comes back as a list; the game only ever stores single texts.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

bool writeSetting(const QString& applicationName, const QString& section, const QString& key,
                  const QString& value) {
    QSettings store(settingsFilePath(applicationName), QSettings::IniFormat);
    store.setValue(section + QLatin1Char('/') + key, value);
    // The game may end the process right after a write, so it must be on disk now.
    store.sync();
    return store.status() == QSettings::NoError;
}

} // namespace platform
