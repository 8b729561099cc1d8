#include "sound/modul.h"

#include "platform/logging.h"
#include "platform/sounddevices.h"
#include "platform/system.h"
#include "settings/settings.h"

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <limits>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    } catch (const std::exception& error) {
        // Reading the switch and queuing the request can only run out of memory; a sound that
        // cannot be played is no reason to disturb the game, so the request ends without one.
        platform::logFailure(lcSound, "request",
                             QStringLiteral("The sound %1 was not requested: %2")
                                 .arg(name, QString::fromLocal8Bit(error.what())));
    }
}

void Pause(std::int32_t tenths) {
    const long long milliseconds = static_cast<long long>(tenths) * 100;
    if (milliseconds > std::numeric_limits<std::int32_t>::max() ||
        milliseconds < std::numeric_limits<std::int32_t>::min())
        throw std::overflow_error("Pause: the wait does not fit in 32 bits");
    platform::sleepMs(static_cast<int>(qMax(0LL, milliseconds)));
}

bool FileExists(const QString& path) {
    return FileExists(platform::nativeFromPath(path));
}

bool FileExists(const QByteArray& nativePath) {
    // Only regular files; opened without waiting, as a named pipe would wait for a writer.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

} // namespace Modul
