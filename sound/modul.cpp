#include "sound/modul.h"

#include "platform/flags.h"
#include "platform/sounddevices.h"
#include "platform/system.h"
#include "settings/settings.h"

#include <QFile>
#include <QFileInfo>

#include <limits>
#include <stdexcept>

namespace Modul {

QString SoundPath(const QString& name) {
    QString file = name;
    if (!file.right(4).toLower().endsWith(QStringLiteral(".wav")))
        file += QStringLiteral(".mid");
    return platform::pathInProgramFolder(file);
}

void Sound(const QString& name, std::int16_t mode) {
    if (mode != 0 && mode != 1)
        return;
    try {
        const std::optional<bool> on = settings::SoundsOn();
        if (!on || !*on)
            return;
        const QString path = SoundPath(name);
        if (mode == 1)
            platform::soundDevices().play(path);
        else
            platform::soundDevices().stop(path);
    } catch (...) {
        // A sound that cannot be played is no reason to disturb the game.
    }
}

void Pause(std::int32_t tenths) {
    const long long milliseconds = static_cast<long long>(tenths) * 100;
    if (milliseconds > std::numeric_limits<std::int32_t>::max() ||
        milliseconds < std::numeric_limits<std::int32_t>::min())
        throw std::overflow_error("Pause: the wait does not fit in 32 bits");
    platform::sleepMs(static_cast<int>(qMax(0LL, milliseconds)));
}

std::int16_t FileExists(const QString& path) {
    // Only regular files: opening a named pipe for reading would wait for a writer forever.
    if (!QFileInfo(path).isFile())
        return platform::False;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? platform::True : platform::False;
}

} // namespace Modul
