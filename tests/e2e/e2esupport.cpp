/*
 * Helpers for end-to-end tests that drive the game under an X server: they find the external
 * tools, read the display number Xvfb announces, and steer windows through xdotool and screenshots
 * through import. XDriver runs each tool as a child process with DISPLAY set to its display and
 * hands back the tool's standard output. Every window query goes through gameWindows, which
 * searches the visible windows of class roulette and asks each one for its geometry and title. The
 * waiting helpers poll that list every 100 ms until a match appears or time runs out, and points
 * given in client coordinates are shifted by the window's client origin.
 */
#include "e2esupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace e2e {

// Names each window by title, client size and position for failure messages; an empty list reads
// as no game window.
QString describe(const QList<Window>& windows) {
    QStringList parts;
    for (const Window& window : windows)
        parts << QStringLiteral("\"%1\" %2x%3 at %4,%5")
                     .arg(window.title)
                     .arg(window.client.width())
                     .arg(window.client.height())
                     .arg(window.client.x())
                     .arg(window.client.y());
    return parts.isEmpty() ? QStringLiteral("no game window") : parts.join(QStringLiteral(", "));
}

QString missingToolMessage(const QString& name, const QString& package) {
    return QStringLiteral("%1 not found: install the Debian package %2 (scripts/setup.sh lists it)")
        .arg(name, package);
}

// Writes each found path through the tool's pointer and stops at the first missing tool, returning
// its message, so later tools are left untouched; an empty result means all were found.
QString findTools(std::initializer_list<Tool> tools) {
    for (const Tool& tool : tools) {
        *tool.path = QStandardPaths::findExecutable(tool.name);
        if (tool.path->isEmpty())
            return missingToolMessage(tool.name, tool.package);
    }
    return {};
}

// With -displayfd 1 Xvfb picks a free display itself and writes its number to standard output,
// where displayOf reads it.
QStringList xvfbArguments(const QString& screen) {
    return {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
            QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            // Without it the server resets when its last client leaves, and a game started in
            // that moment finds no display.
            QStringLiteral("-noreset")};
}

// Waits up to kStepTimeoutMs for Xvfb's first line, checking every 200 ms; if Xvfb exits or stays
// silent the result is empty, otherwise a line such as "99" becomes ":99".
QString displayOf(QProcess& xvfb) {
    QElapsedTimer clock;
    clock.start();
    while (!xvfb.canReadLine() && xvfb.state() == QProcess::Running &&
           clock.elapsed() < kStepTimeoutMs)
        xvfb.waitForReadyRead(200);
    const QString number = QString::fromLatin1(xvfb.readLine()).trimmed();
    return number.isEmpty() ? QString() : QLatin1Char(':') + number;
}

// Only the output is returned: a failed start or a timeout is not reported and just yields
// whatever the tool wrote, possibly nothing.
QString XDriver::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(kStepTimeoutMs);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString XDriver::xdotool(const QStringList& arguments) {
    return run(m_xdotoolPath, arguments);
}

// The shell form prints lines such as X=10, WIDTH=640; a key that is absent stays 0, so a window
// that vanished gives width 0.
QRect XDriver::clientArea(const QString& id) {
    const QStringList shell =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int x = 0, y = 0, width = 0, height = 0;
    for (const QString& line : shell) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("X=")))
            x = value.toInt();
        else if (line.startsWith(QLatin1String("Y=")))
            y = value.toInt();
        else if (line.startsWith(QLatin1String("WIDTH=")))
            width = value.toInt();
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            height = value.toInt();
    }
    return QRect(x, y, width, height);
}

QList<Window> XDriver::gameWindows() {
    QList<Window> windows;
    const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--class"), QStringLiteral("roulette")})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QRect client = clientArea(id);
        if (client.width() == 0)
            continue; // gone between the search and the question
        QString title = xdotool({QStringLiteral("getwindowname"), id});
        // Drops the newline xdotool ends its output with.
        title.chop(1);
        windows << Window{id, title, client};
    }
    return windows;
}

std::optional<Window> XDriver::findWindow(const std::function<bool(const Window&)>& matches) {
    for (const Window& window : gameWindows())
        if (matches(window))
            return window;
    return std::nullopt;
}

// Looks at least once even with a zero timeout; on failure it logs the windows last seen, so the
// test output shows what appeared instead.
std::optional<Window> XDriver::waitForWindow(const std::function<bool(const Window&)>& matches,
                                             const QString& what, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QList<Window> seen;
    do {
        seen = gameWindows();
        for (const Window& window : seen)
            if (matches(window))
                return window;
        QThread::msleep(100);
    } while (clock.elapsed() < timeoutMs);
    qWarning("waited %d ms for %s; on the screen: %s", timeoutMs, qPrintable(what),
             qPrintable(describe(seen)));
    return std::nullopt;
}

// Unlike waitForWindow, a timeout of zero or less returns false without looking.
bool XDriver::waitUntilGone(const QString& id, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const QList<Window> windows = gameWindows();
        if (std::none_of(windows.begin(), windows.end(),
                         [&](const Window& window) { return window.id == id; }))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// If import fails, the missing file loads as a null image and the conversion keeps it null.
QImage XDriver::grabScreen(const QString& file) {
    run(m_importPath, {QStringLiteral("-display"), m_display, QStringLiteral("-window"),
                       QStringLiteral("root"), QStringLiteral("png:") + file});
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

void XDriver::clickAt(QPoint screenPoint) {
    // --sync waits until the pointer has arrived, so the click lands at the given point.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
             QString::number(screenPoint.x()), QString::number(screenPoint.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

void XDriver::click(const Window& window, QPoint clientPoint) {
    clickAt(window.client.topLeft() + clientPoint);
}

void XDriver::moveTo(QPoint screenPoint) {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
             QString::number(screenPoint.x()), QString::number(screenPoint.y())});
}

void XDriver::pointAt(const Window& window, QPoint clientPoint) {
    moveTo(window.client.topLeft() + clientPoint);
}

void XDriver::keys(const QStringList& names) {
    // Types the keys with 60 ms between them.
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} +
            names);
}

} // namespace e2e
