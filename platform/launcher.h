#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

// Starting another program or handing an address to the desktop. Never through a shell:
// the program gets its arguments as a vector, so no path or address can become a command.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts the program detached, without waiting; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    // Hands the address to the desktop's opener; false when there is none.
    virtual bool openUrl(const QUrl& address) = 0;
};

Launcher& launcher();
// Tests record launches instead; nullptr restores the desktop launcher.
void setLauncher(Launcher* replacement);

} // namespace platform
