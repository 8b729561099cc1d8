// What the end-to-end programs share: finding the tools they drive, a display server of their
// own, and the game's windows on an X display, looked at and pressed as a player would.

#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>

class QProcess;

namespace e2e {

constexpr int kStepTimeoutMs = 30000;

inline const QString kTableTitle = QStringLiteral(" Roulette - Version 1.1");
inline const QString kStartTitle =
    QStringLiteral("   Spiel   Auswahl  -     Jetons  (viele - mittel - wenige)");
// The splash and the wheel window carry a thin frame of their own round their client areas.
constexpr int kThinFrame = 3;
inline const QSize kTableSize(799, 531);
inline const QSize kStartSize(545, 353);
inline const QSize kWheelSize(396 + 2 * kThinFrame, 361 + 2 * kThinFrame);
inline const QSize kMessageSize(322, 292);

struct Window {
    QString id;
    QString title;
    // Where the client area lies on the screen.
    QRect client;
};

QString describe(const QList<Window>& windows);

QString missingToolMessage(const QString& name, const QString& package);

struct Tool {
    QString* path;
    QString name;
    QString package;
};

// Fills in every tool's path; the message for the first one missing, or empty.
QString findTools(std::initializer_list<Tool> tools);

// Xvfb picks a free display itself and reports its number once it accepts clients.
QStringList xvfbArguments(const QString& screen);
// The display (":N") a started Xvfb reports, or empty when it reported none in time.
QString displayOf(QProcess& xvfb);

// Drives the game's windows on m_display. The tests derive from it to call its steps as their
// own; the paths are theirs to fill in.
class XDriver {
public:
    virtual ~XDriver() = default;

protected:
    // Runs a tool on the display and gives its output.
    QString run(const QString& program, const QStringList& arguments);
    QString xdotool(const QStringList& arguments);
    // Where a window's client area lies on the screen; this asks for the window's own
    // geometry, which is right while no window manager frames it.
    virtual QRect clientArea(const QString& id);

    QList<Window> gameWindows();
    std::optional<Window> findWindow(const std::function<bool(const Window&)>& matches);
    std::optional<Window> waitForWindow(const std::function<bool(const Window&)>& matches,
                                        const QString& what, int timeoutMs = kStepTimeoutMs);
    bool waitUntilGone(const QString& id, int timeoutMs = kStepTimeoutMs);

    // The whole screen, written to file and read back.
    QImage grabScreen(const QString& file);

    void clickAt(QPoint screenPoint);
    void click(const Window& window, QPoint clientPoint);
    void moveTo(QPoint screenPoint);
    void pointAt(const Window& window, QPoint clientPoint);
    // Keys go to the window under the pointer where no window manager gives the focus.
    void keys(const QStringList& names);

    QString m_display;
    QString m_xdotoolPath;
    QString m_importPath;
};

} // namespace e2e
