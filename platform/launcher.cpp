#include "platform/launcher.h"

#include <QDesktopServices>
#include <QProcess>

namespace platform {
namespace {

class DesktopLauncher final : public Launcher {
public:
    bool startProgram(const QString& program, const QStringList& arguments) override {
        return QProcess::startDetached(program, arguments);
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
