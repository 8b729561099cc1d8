#include "platform/system.h"

#include "platform/logging.h"
#include "platform/waylandcompositor.h"

#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr rlim_t kFileDescriptorsNeeded = 32;
constexpr rlim_t kFileDescriptorsWanted = 1024;
// A compositor on the same machine answers in a few milliseconds; one that takes longer is
// not worth holding the start for.
constexpr std::chrono::milliseconds kWaylandPatience{300};
// What the compositor told chooseWindowSystem(), if it was asked and answered.
std::optional<WaylandCompositor> g_waylandCompositor;

std::function<void(int)> g_sleeper;
std::function<void(int)> g_exitHandler;

struct HeldBackMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler g_previousMessageHandler = nullptr;
std::vector<HeldBackMessage> g_heldBackMessages;

void displayStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "%s: kein Bildschirm erreichbar (DISPLAY oder WAYLAND_DISPLAY prüfen), das "
                     "Programm braucht eine grafische Sitzung.\n",
                     program_invocation_short_name);
        std::fflush(stderr);
        ::_exit(1);
    }
    g_heldBackMessages.push_back({type, QByteArray(context.category), text});
}

} // namespace

void guardDisplayStart() {
    // The toolkit, the display connection, the sound server and the store each hold a few file
    // descriptors. With too few the start ended in a crash inside GLib, a blank message window
    // or a splash that never went on, so the limit is raised where it may be, and a start that
    // cannot have enough ends here with one line.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < kFileDescriptorsWanted) {
        rlimit raised = limit;
        raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, kFileDescriptorsWanted);
        if (raised.rlim_cur > limit.rlim_cur && ::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
        if (limit.rlim_cur < kFileDescriptorsNeeded) {
            std::fprintf(stderr,
                         "%s: zu wenige Dateideskriptoren (ulimit -n ist %llu, mindestens %llu "
                         "nötig), das Programm wird beendet.\n",
                         program_invocation_short_name,
                         static_cast<unsigned long long>(limit.rlim_cur),
                         static_cast<unsigned long long>(kFileDescriptorsNeeded));
            std::fflush(stderr);
            ::_exit(1);
        }
    }
    g_previousMessageHandler = qInstallMessageHandler(displayStartMessage);
}

QByteArray preferredWindowSystem(const QByteArray& chosen, const QByteArray& xDisplay,
                                 const std::vector<int>& waylandOutputScales) {
    if (!chosen.trimmed().isEmpty() || xDisplay.trimmed().isEmpty())
        return {};
    const bool scaled = std::any_of(waylandOutputScales.begin(), waylandOutputScales.end(),
                                    [](int scale) { return scale > 1; });
    return scaled ? QByteArrayLiteral("wayland;xcb") : QByteArrayLiteral("xcb;wayland");
}

void chooseWindowSystem() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    const QByteArray xDisplay = qgetenv("DISPLAY");
    // The compositor is asked wherever the game may come up on it natively: its answer also
    // tells whether the windows need title bars of their own there.
    if (chosen.trimmed().isEmpty() || chosen.contains("wayland")) {
        if (const auto compositor = askWaylandCompositor(kWaylandPatience))
            g_waylandCompositor = *compositor;
    }
    if (preferredWindowSystem(chosen, xDisplay).isEmpty()) {
        qCDebug(lcPlatform) << "window system left to the player's or the toolkit's choice:"
                            << (chosen.trimmed().isEmpty() ? "no X server at hand"
                                                           : "QT_QPA_PLATFORM is set");
        return;
    }
    const std::vector<int> scales =
        g_waylandCompositor ? g_waylandCompositor->outputScales : std::vector<int>{};
    const QByteArray platform = preferredWindowSystem(chosen, xDisplay, scales);
    qCDebug(lcPlatform).nospace() << "window system " << platform << ": Wayland output scales "
                                  << scales
                                  << (platform.startsWith("wayland")
                                          ? ", a scaled output is sharp only natively"
                                          : ", X places the windows where the game puts them");
    qputenv("QT_QPA_PLATFORM", platform);
}

bool windowsNeedOwnTitleBars() {
    return QGuiApplication::platformName() == QLatin1String("wayland") && g_waylandCompositor &&
           !g_waylandCompositor->decoratesWindows;
}

void displayReached() {
    qInstallMessageHandler(g_previousMessageHandler);
    for (const HeldBackMessage& message : std::exchange(g_heldBackMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

void sleepMs(int milliseconds) {
    if (g_sleeper)
        g_sleeper(milliseconds);
    else if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void setSleeper(std::function<void(int)> sleeper) {
    g_sleeper = std::move(sleeper);
}

void exitNow(int code) {
    if (g_exitHandler) {
        g_exitHandler(code);
        return;
    }
    releaseSingleInstance();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

void setExitHandler(std::function<void(int)> handler) {
    g_exitHandler = std::move(handler);
}

} // namespace platform
