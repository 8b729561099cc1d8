#include "platform/launcher.h"

#include "platform/logging.h"

#include <QDesktopServices>
#include <QProcess>

namespace platform {
namespace {

class DesktopLauncher final : public Launcher {
public:
    bool startProgram(const QString& program, const QStringList& arguments) override {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        if (process.startDetached())
            return true;
        logFailure(lcPlatform, "start",
                   QStringLiteral("Cannot start %1: %2").arg(program, process.errorString()));
        return false;
    }
    bool openUrl(const QUrl& address) override { return QDesktopServices::openUrl(address); }
};

Launcher* g_override = nullptr;

} // namespace

Launcher& launcher() {
    static DesktopLauncher desktop;
    return g_override ? *g_override : desktop;
}

void setLauncher(Launcher* replacement) {
    g_override = replacement;
}

} // namespace platform
