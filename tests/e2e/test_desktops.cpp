// The built game under the desktops players run it on, rather than a bare X server: a real X
// window manager (xfwm4 on Xvfb), and a Wayland compositor (headless weston) both through
// XWayland and natively. The X runs play a spin with real pointer events (with real key events
// through XWayland, which headless weston gives no pointer) and ask the window system where each
// window opened and what it may do; the native runs read what the game tells the compositor and
// what the output shows, since nothing outside a Wayland compositor can press its keys.
//
// Every run starts and stops its own servers; a missing tool fails it with the package to
// install.

#include "e2esupport.h"

#include "assets/art.h"
#include "platform/titlebar.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace e2e;

namespace {

const QString kStatisticsTitle = QStringLiteral("Statistik dieses Spiels");
const QSize kStatisticsSize(560, 530);
constexpr int kPanelHeight = 32;

// Client-area points on the table and the start screen.
const QPoint kStake250(64 + 44, 192 + 40);
const QPoint kLos(440 + 48, 232 + 20);
const QPoint kChipOne(592 + 16, 224 + 14);
const QPoint kDiscOf20(255 + 16, 16 + 100 + 16);
const QPoint kSpielen(448 + 76, 480 + 16);
const QPoint kBeenden(672 + 52, 480 + 16);
const QPoint kStatistik(697 + 40, 440 + 12);
const QPoint kMessageOk(121 + 40, 224 + 16);

enum class Desktop { Xfwm4, WestonXWayland };

// A number's disc in the table's client area, in unscaled pixels: row by row from the zero end.
QRect discArea(int number) {
    static constexpr int outerLefts[12] = {504, 462, 421, 379, 338, 296,
                                           255, 214, 172, 131, 89,  48};
    static constexpr int middleLefts[12] = {503, 461, 420, 379, 337, 296,
                                            255, 213, 172, 131, 89,  48};
    static constexpr int rowTops[3] = {32, 100, 168};
    const int row = (number - 1) % 3;
    const int column = (number - 1) / 3;
    const int left = row == 1 ? middleLefts[column] : outerLefts[column];
    return QRect(left, rowTops[row] + 16, 33, 33);
}

bool discColoured(QRgb c) {
    const bool red = qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 100;
    const bool black = qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 70;
    return red || black;
}

// The part of an area in the disc's own colours: about half for a bare disc, little under a chip.
double discShare(const QImage& image, const QRect& area) {
    int hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            hits += discColoured(image.pixel(x, y)) ? 1 : 0;
    return double(hits) / double(area.width() * area.height());
}

// The part of an area in the gold of the hover light's ring, brighter than the discs' own rims.
double goldShare(const QImage& image, const QRect& area) {
    int hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            hits += qRed(c) > 240 && qGreen(c) > 195 && qGreen(c) < 230 && qBlue(c) < 120 ? 1 : 0;
        }
    return double(hits) / double(area.width() * area.height());
}

// Mean brightness step between neighbouring pixels: an upscaled picture spreads each edge over
// several pixels and so has markedly smaller steps than one drawn at the screen's own ratio.
double edgeEnergy(const QImage& image, const QRect& area) {
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y < area.bottom(); ++y)
        for (int x = area.left(); x < area.right(); ++x) {
            const int here = qGray(image.pixel(x, y));
            sum += std::abs(qGray(image.pixel(x + 1, y)) - here) +
                   std::abs(qGray(image.pixel(x, y + 1)) - here);
            ++count;
        }
    return count == 0 ? 0 : sum / count;
}

// Whether two pixels differ by no more than a compositor's rounding.
bool nearlyEqual(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 4 && std::abs(qGreen(a) - qGreen(b)) <= 4 &&
           std::abs(qBlue(a) - qBlue(b)) <= 4;
}

// The share of a picture's opaque pixels, sampled every few pixels, that the image shows
// unchanged at the place; 0 as soon as more than `misses` of them differ.
double matchAt(const QImage& image, const QImage& picture, QPoint at, int step, int misses) {
    int seen = 0, same = 0;
    for (int y = 0; y < picture.height(); y += step)
        for (int x = 0; x < picture.width(); x += step) {
            const QRgb want = picture.pixel(x, y);
            if (qAlpha(want) != 255)
                continue;
            const QPoint p = at + QPoint(x, y);
            if (!image.rect().contains(p))
                return 0;
            ++seen;
            if (nearlyEqual(image.pixel(p), want))
                ++same;
            else if (seen - same > misses)
                return 0;
        }
    return seen == 0 ? 0 : double(same) / seen;
}

// Where the image shows the picture unchanged, tried wherever a pixel matches the picture's
// pixel at the anchor (best one it shows rarely); nothing when it shows it nowhere.
std::optional<QPoint> findPicture(const QImage& image, const QImage& picture, QPoint anchor) {
    const QRgb key = picture.pixel(anchor);
    for (int y = anchor.y(); y < image.height(); ++y)
        for (int x = anchor.x(); x < image.width(); ++x) {
            const QPoint at = QPoint(x, y) - anchor;
            if (nearlyEqual(image.pixel(x, y), key) && matchAt(image, picture, at, 29, 8) > 0 &&
                matchAt(image, picture, at, 3, 1 << 30) > 0.97)
                return at;
        }
    return std::nullopt;
}

QRect scaled(const QRect& r, double ratio) {
    return QRect(QPoint(qRound(r.left() * ratio), qRound(r.top() * ratio)),
                 QSize(qRound(r.width() * ratio), qRound(r.height() * ratio)));
}

// The table's client area on a screenshot of the output, from where its betting layout lies:
// weston puts the start screen over the left of the table, and the layout's top rows lie under
// the board of numbers, so the part searched for is the right end of the layout below the board,
// from a red pixel of the 1's disc.
std::optional<QPoint> tableOnOutput(const QImage& screen, int scale) {
    const QRect part = QRect(QPoint(500, 24), QPoint(584, 359));
    const QImage layout = art::tableLayout(scale).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage layoutPart = layout.copy(scaled(part, scale));
    const std::optional<QPoint> partAt =
        findPicture(screen, layoutPart, (QPoint(508, 48) - part.topLeft()) * scale);
    if (!partAt)
        return std::nullopt;
    const QPoint table = *partAt - (part.topLeft() + QPoint(0, 16)) * scale;
    qInfo("the table's client area lies at %d,%d of the output", table.x(), table.y());
    return table;
}

// The protocol line (WAYLAND_DEBUG) that gives a toplevel its title; the toplevel is the first
// capture.
QRegularExpression titledToplevel(const QString& title) {
    return QRegularExpression(QStringLiteral("(xdg_toplevel@\\d+)\\.set_title\\(\"%1\"\\)")
                                  .arg(QRegularExpression::escape(title)));
}

// Waits for a line matching pattern in what read() returns; the first capture, or empty.
QString waitForMatch(const std::function<QString()>& read, const QRegularExpression& pattern,
                     int timeoutMs = kStepTimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    do {
        const QRegularExpressionMatch match = pattern.match(read());
        if (match.hasMatch())
            return match.captured(1);
        QThread::msleep(100);
    } while (clock.elapsed() < timeoutMs);
    return {};
}

// What a server has printed so far, left in its buffer for the next look.
QString outputSoFar(QProcess& process) {
    process.waitForReadyRead(50);
    return QString::fromLatin1(process.peek(4096));
}

} // namespace

class TestDesktops : public QObject, private XDriver {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void theWindowsOpenOverTheTableWithoutMaximiseAndASpinPlays_data();
    void theWindowsOpenOverTheTableWithoutMaximiseAndASpinPlays();
    void onNativeWaylandEveryDialogIsTheTablesChildAndFixedInSize();
    void onANativeWaylandOutputAtScale2ThePicturesAreDrawnForItInPlace_data();
    void onANativeWaylandOutputAtScale2ThePicturesAreDrawnForItInPlace();
    void onScaledScreensPicturesAreSharpAndOffCentrePointsLightAndHitTheirDisc_data();
    void onScaledScreensPicturesAreSharpAndOffCentrePointsLightAndHitTheirDisc();

private:
    QProcess* startServer(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment);
    QString startXvfb(const QString& screen);
    QString startXvfbWithXfwm4(QSize screen);
    QString startPanel(const QString& edge);
    QImage tableAtRatio(double ratio, Window* table);
    QString startWeston(bool withXWayland, int scale = 1);
    QProcessEnvironment gameEnvironment() const;
    void startGame(const QProcessEnvironment& environment);
    QString startNatively(const QString& shots, int scale, QString* protocol,
                          bool playerNamesWayland = true);

    QRect clientArea(const QString& id) override;
    std::optional<Window> pressUntilOpen(const std::function<void()>& press, const QString& title);
    void saveScreen(const QString& name);
    void checkFixedWithoutMaximise(const Window& window);
    void checkOverTheTable(const Window& window, const Window& table);
    void checkOnScreen(const Window& window);
    void checkOwnTitleBars(const QString& protocol, const QImage& screen, QPoint table, int scale);

    QString m_xvfbPath, m_xfwm4Path, m_dbusPath, m_westonPath, m_xwaylandPath, m_xpropPath,
        m_xwininfoPath, m_screenshooterPath;
    std::unique_ptr<QTemporaryDir> m_scratch;
    std::vector<std::unique_ptr<QProcess>> m_servers;
    QProcess m_game;
    QString m_waylandSocket;
    QString m_runtime;
    QString m_busAddress;
    QString m_shots;
    bool m_exactPlacement = false;
    bool m_allowedActionsPublished = false;
    // Where the window manager lets windows lie: the screen less any panel.
    QRect m_workArea;
    QImage m_tableAtRatioOne;
};

void TestDesktops::initTestCase() {
    const QString missing = findTools({
        {&m_xvfbPath, QStringLiteral("Xvfb"), QStringLiteral("xvfb")},
        {&m_xfwm4Path, QStringLiteral("xfwm4"), QStringLiteral("xfwm4")},
        {&m_dbusPath, QStringLiteral("dbus-daemon"), QStringLiteral("dbus-daemon")},
        {&m_westonPath, QStringLiteral("weston"), QStringLiteral("weston")},
        {&m_xwaylandPath, QStringLiteral("Xwayland"), QStringLiteral("xwayland")},
        {&m_screenshooterPath, QStringLiteral("weston-screenshooter"), QStringLiteral("weston")},
        {&m_xdotoolPath, QStringLiteral("xdotool"), QStringLiteral("xdotool")},
        {&m_xpropPath, QStringLiteral("xprop"), QStringLiteral("x11-utils")},
        {&m_xwininfoPath, QStringLiteral("xwininfo"), QStringLiteral("x11-utils")},
        {&m_importPath, QStringLiteral("import"), QStringLiteral("imagemagick")},
    });
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // The native run needs the toolkit's Wayland plugin, which the game does not link.
    QVERIFY2(QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                               QStringLiteral("/platforms/libqwayland-generic.so")),
             qPrintable(missingToolMessage(QStringLiteral("Qt's Wayland platform plugin"),
                                           QStringLiteral("qt6-wayland"))));
    QVERIFY2(QFileInfo::exists(qEnvironmentVariable("ROULETTE_PROGRAM_DIR") +
                               QStringLiteral("/roulette")),
             "no built game in ROULETTE_PROGRAM_DIR");
}

void TestDesktops::cleanup() {
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished(5000);
    }
    // The window manager and its bus first, the display server last.
    while (!m_servers.empty()) {
        QProcess& server = *m_servers.back();
        server.terminate();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(5000);
        }
        m_servers.pop_back();
    }
    m_scratch.reset();
    m_display.clear();
    m_waylandSocket.clear();
}

QProcess* TestDesktops::startServer(const QString& program, const QStringList& arguments,
                                    const QProcessEnvironment& environment) {
    auto server = std::make_unique<QProcess>();
    server->setProcessEnvironment(environment);
    server->setWorkingDirectory(m_scratch->path());
    server->setProgram(program);
    server->setArguments(arguments);
    server->start();
    if (!server->waitForStarted(kStepTimeoutMs))
        return nullptr;
    m_servers.push_back(std::move(server));
    return m_servers.back().get();
}

// Returns an error, or empty once the window manager has taken the display.
QString TestDesktops::startXvfb(const QString& screen) {
    QProcess* xvfb =
        startServer(m_xvfbPath, xvfbArguments(screen), QProcessEnvironment::systemEnvironment());
    if (!xvfb)
        return QStringLiteral("Xvfb did not start");
    m_display = displayOf(*xvfb);
    if (m_display.isEmpty())
        return QStringLiteral("Xvfb reported no display");
    return {};
}

QString TestDesktops::startXvfbWithXfwm4(QSize screen) {
    const QString size = QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height());
    if (const QString error = startXvfb(size); !error.isEmpty())
        return error;
    // xfwm4 keeps its settings behind a session bus; a bus of the test's own keeps it away from
    // the machine's, and the accessibility bus is not wanted.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_scratch->filePath(QStringLiteral("wm")));
    QProcess* bus = startServer(m_dbusPath,
                                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                 QStringLiteral("--nosyslog"), QStringLiteral("--print-address=1")},
                                environment);
    if (!bus)
        return QStringLiteral("dbus-daemon did not start");
    m_busAddress = waitForMatch([bus] { return outputSoFar(*bus); },
                                QRegularExpression(QStringLiteral("^(\\S+)\\n")));
    if (m_busAddress.isEmpty())
        return QStringLiteral("dbus-daemon reported no address");
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    QProcess* wm = startServer(
        m_xfwm4Path, {QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")},
        environment);
    if (!wm)
        return QStringLiteral("xfwm4 did not start");
    wm->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString managed = waitForMatch(
        [this] {
            return run(m_xpropPath, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTED")});
        },
        QRegularExpression(QStringLiteral("(_NET_WM_ALLOWED_ACTIONS)")));
    if (managed.isEmpty())
        return QStringLiteral("xfwm4 never took the display: ") +
               QString::fromLocal8Bit(wm->readAllStandardError());
    return {};
}

// A dock along the top or bottom of the screen that reserves its height, as a desktop's panel
// does. Returns an error, or empty once the window manager's work area leaves the panel out.
QString TestDesktops::startPanel(const QString& edge) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    if (!startServer(QStringLiteral(E2E_DOCKPANEL), {edge, QString::number(kPanelHeight)},
                     environment))
        return QStringLiteral("the panel did not start");
    const QString workArea = waitForMatch(
        [this] {
            return run(m_xpropPath, {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
        },
        QRegularExpression(QStringLiteral("= (%1, %2, %3, %4)")
                               .arg(m_workArea.x())
                               .arg(m_workArea.y())
                               .arg(m_workArea.width())
                               .arg(m_workArea.height())));
    if (workArea.isEmpty())
        return QStringLiteral("the window manager's work area never left out the panel: ") +
               run(m_xpropPath, {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    return {};
}

// Returns an error, or empty once weston (and its X server, if asked for) accepts clients.
QString TestDesktops::startWeston(bool withXWayland, int scale) {
    m_runtime = m_scratch->filePath(QStringLiteral("runtime"));
    QDir().mkpath(m_runtime);
    QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_waylandSocket = QStringLiteral("roulette-test");
    const QString log = m_scratch->filePath(QStringLiteral("weston.log"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // --debug lets weston-screenshooter take pictures of the output.
    QStringList arguments{QStringLiteral("--backend=headless-backend.so"),
                          QStringLiteral("--use-pixman"),
                          QStringLiteral("--socket=") + m_waylandSocket,
                          QStringLiteral("--width=1280"),
                          QStringLiteral("--height=1024"),
                          QStringLiteral("--idle-time=0"),
                          QStringLiteral("--debug"),
                          QStringLiteral("--log=") + log};
    if (withXWayland)
        arguments << QStringLiteral("--xwayland");
    if (scale != 1)
        arguments << QStringLiteral("--scale=%1").arg(scale);
    if (!startServer(m_westonPath, arguments, environment))
        return QStringLiteral("weston did not start");
    const auto readLog = [log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString ready = waitForMatch(
        readLog, QRegularExpression(withXWayland ? QStringLiteral("listening on display (:\\d+)")
                                                 : QStringLiteral("(launching) '[^']*shell")));
    if (ready.isEmpty())
        return QStringLiteral("weston never came up: ") + readLog().right(2000);
    if (withXWayland)
        m_display = ready;
    return {};
}

QProcessEnvironment TestDesktops::gameEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name :
         {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
          QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("XAUTHORITY"),
          QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("QT_SCALE_FACTOR")})
        environment.remove(name);
    if (!m_display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), m_display);
    if (!m_waylandSocket.isEmpty()) {
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandSocket);
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    }
    const QString runtime = m_scratch->filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_scratch->filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    return environment;
}

void TestDesktops::startGame(const QProcessEnvironment& environment) {
    m_game.setProcessEnvironment(environment);
    m_game.setWorkingDirectory(QDir::rootPath());
    m_game.setProgram(qEnvironmentVariable("ROULETTE_PROGRAM_DIR") + QStringLiteral("/roulette"));
    m_game.setArguments({});
    m_game.start();
    QVERIFY2(m_game.waitForStarted(kStepTimeoutMs), qPrintable(m_game.errorString()));
}

// Where the client area lies on the screen, whatever frame the window manager added
// (xdotool's geometry adds the frame's offset once more).
QRect TestDesktops::clientArea(const QString& id) {
    const QString info = run(m_xwininfoPath, {QStringLiteral("-id"), id});
    const auto value = [&info](const char* name) {
        const QRegularExpression line(
            QStringLiteral("^\\s*%1:\\s*(-?\\d+)$").arg(QLatin1String(name)),
            QRegularExpression::MultilineOption);
        return line.match(info).captured(1).toInt();
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                 value("Height"));
}

// The table ignores its buttons and keys until a spin's win is counted in, so press until it
// answers.
std::optional<Window> TestDesktops::pressUntilOpen(const std::function<void()>& press,
                                                   const QString& title) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kStepTimeoutMs) {
        press();
        QThread::msleep(1000);
        for (const Window& opened : gameWindows())
            if (opened.title == title)
                return opened;
    }
    return std::nullopt;
}

// The picture of the whole output, as the player sees it, kept as an artefact of the run.
void TestDesktops::saveScreen(const QString& name) {
    const QString file = m_shots + QLatin1Char('/') + name + QStringLiteral(".png");
    QFile::remove(file);
    if (m_waylandSocket.isEmpty()) {
        grabScreen(file);
        return;
    }
    // weston-screenshooter writes into its working folder under a name of its own.
    const QString folder = m_scratch->filePath(QStringLiteral("screenshots"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess shooter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandSocket);
    shooter.setProcessEnvironment(environment);
    shooter.setWorkingDirectory(folder);
    shooter.start(m_screenshooterPath, {});
    shooter.waitForFinished(kStepTimeoutMs);
    const QStringList taken = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
    if (taken.isEmpty())
        qWarning("weston-screenshooter took no picture: %s",
                 qPrintable(QString::fromLocal8Bit(shooter.readAllStandardError())));
    else
        QFile::copy(folder + QLatin1Char('/') + taken.first(), file);
}

// What the game asks of any X window manager: min = max size, and no maximise or minimise among
// the functions and decorations it allows. Where the window manager says what it will offer
// (_NET_WM_ALLOWED_ACTIONS), neither is offered.
void TestDesktops::checkFixedWithoutMaximise(const Window& window) {
    const QString properties =
        run(m_xpropPath,
            {QStringLiteral("-id"), window.id, QStringLiteral("WM_NORMAL_HINTS"),
             QStringLiteral("_MOTIF_WM_HINTS"), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    const QString size =
        QStringLiteral("%1 by %2").arg(window.client.width()).arg(window.client.height());
    QVERIFY2(
        properties.contains(QStringLiteral("minimum size: ") + size) &&
            properties.contains(QStringLiteral("maximum size: ") + size),
        qPrintable(
            QStringLiteral("\"%1\" is not fixed at %2: %3").arg(window.title, size, properties)));

    const QRegularExpressionMatch motif =
        QRegularExpression(QStringLiteral("_MOTIF_WM_HINTS\\S* = (\\w+), (\\w+), (\\w+)"))
            .match(properties);
    QVERIFY2(motif.hasMatch(), qPrintable(window.title + QStringLiteral(" has no Motif hints")));
    const uint flags = motif.captured(1).toUInt(nullptr, 0);
    const uint functions = motif.captured(2).toUInt(nullptr, 0);
    const uint decorations = motif.captured(3).toUInt(nullptr, 0);
    // Functions: all 0x1, minimise 0x8, maximise 0x10; decorations: all 0x1, minimise 0x20,
    // maximise 0x40. Without the flag for a field the window manager allows everything in it.
    // A window without any decoration offers no buttons, whatever functions it leaves open.
    const bool undecorated = (flags & 0x2) && decorations == 0;
    QVERIFY2(undecorated || ((flags & 0x1) && !(functions & (0x1 | 0x8 | 0x10))),
             qPrintable(QStringLiteral("\"%1\" lets the window manager maximise or minimise it: %2")
                            .arg(window.title, properties)));
    QVERIFY2(!(flags & 0x2) || !(decorations & (0x1 | 0x20 | 0x40)),
             qPrintable(QStringLiteral("\"%1\" asks for a maximise or minimise button: %2")
                            .arg(window.title, properties)));
    if (m_allowedActionsPublished)
        for (const char* action : {"MAXIMIZE_HORZ", "MAXIMIZE_VERT", "MINIMIZE"})
            QVERIFY2(
                !properties.contains(QStringLiteral("_NET_WM_ACTION_") + QLatin1String(action)),
                qPrintable(QStringLiteral("the window manager offers %1 on \"%2\"")
                               .arg(QLatin1String(action), window.title)));
}

// Where the window manager honours the game's placement, the client area is centred on the
// table's (to a pixel, for the odd sizes). Where it places windows by a policy of its own
// (weston's), the place is only reported: that policy put the start screen over the table in
// some runs and beside it in others.
void TestDesktops::checkOverTheTable(const Window& window, const Window& table) {
    const QPoint offset = window.client.center() - table.client.center();
    const QString where = QStringLiteral("\"%1\" opened at %2,%3, the table at %4,%5")
                              .arg(window.title)
                              .arg(window.client.x())
                              .arg(window.client.y())
                              .arg(table.client.x())
                              .arg(table.client.y());
    qInfo("%s", qPrintable(where));
    if (m_exactPlacement)
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(where));
}

// The whole window, frame and title bar included, lies in the work area, neither off the
// screen nor under a panel, so that every button can be reached and the window can be moved by
// its title.
void TestDesktops::checkOnScreen(const Window& window) {
    const QString extents =
        run(m_xpropPath, {QStringLiteral("-id"), window.id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch frame =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    const QRect outer =
        frame.hasMatch()
            ? window.client.adjusted(-frame.captured(1).toInt(), -frame.captured(3).toInt(),
                                     frame.captured(2).toInt(), frame.captured(4).toInt())
            : window.client;
    QVERIFY2(m_workArea.contains(outer),
             qPrintable(QStringLiteral("\"%1\" reaches out of the work area %2,%3 %4x%5: "
                                       "%6,%7 %8x%9")
                            .arg(window.title)
                            .arg(m_workArea.x())
                            .arg(m_workArea.y())
                            .arg(m_workArea.width())
                            .arg(m_workArea.height())
                            .arg(outer.x())
                            .arg(outer.y())
                            .arg(outer.width())
                            .arg(outer.height())));
}

void TestDesktops::theWindowsOpenOverTheTableWithoutMaximiseAndASpinPlays_data() {
    QTest::addColumn<Desktop>("desktop");
    QTest::addColumn<QSize>("screen");
    // The edge of the screen that a panel takes, or none.
    QTest::addColumn<QString>("panel");
    QTest::newRow("xfwm4 on Xvfb") << Desktop::Xfwm4 << QSize(1280, 1024) << QString();
    QTest::newRow("xfwm4 on a netbook screen") << Desktop::Xfwm4 << QSize(1024, 600) << QString();
    QTest::newRow("xfwm4 on a netbook screen under a panel")
        << Desktop::Xfwm4 << QSize(1024, 600) << QStringLiteral("top");
    QTest::newRow("xfwm4 on a netbook screen above a panel")
        << Desktop::Xfwm4 << QSize(1024, 600) << QStringLiteral("bottom");
    QTest::newRow("weston with XWayland")
        << Desktop::WestonXWayland << QSize(1280, 1024) << QString();
}

// Start screen, wheel window, statistics and a message, each over the table; then the end of
// the game through "Beenden". On weston the game is started with no window system named, as a
// player's Wayland session starts it: it must come up as an X client all the same, and the
// whole game is played there with the keys.
void TestDesktops::theWindowsOpenOverTheTableWithoutMaximiseAndASpinPlays() {
    QFETCH(Desktop, desktop);
    QFETCH(QSize, screen);
    QFETCH(QString, panel);
    m_workArea = QRect(QPoint(0, 0), screen);
    if (panel == QLatin1String("top"))
        m_workArea.setTop(kPanelHeight);
    else if (panel == QLatin1String("bottom"))
        m_workArea.setBottom(screen.height() - kPanelHeight - 1);
    m_scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(m_scratch->isValid());
    const bool onWeston = desktop == Desktop::WestonXWayland;
    m_shots = QStringLiteral(E2E_SHOTS_DIR) +
              (onWeston ? QStringLiteral("/weston-xwayland")
                        : QStringLiteral("/xfwm4-%1x%2%3")
                              .arg(screen.width())
                              .arg(screen.height())
                              .arg(panel.isEmpty() ? QString() : QLatin1Char('-') + panel));
    QDir(m_shots).removeRecursively();
    QVERIFY(QDir().mkpath(m_shots));
    // weston's X window manager places every window itself.
    m_exactPlacement = !onWeston;
    m_allowedActionsPublished = !onWeston;
    const QString error = onWeston ? startWeston(true) : startXvfbWithXfwm4(screen);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (!panel.isEmpty()) {
        const QString reserved = startPanel(panel);
        QVERIFY2(reserved.isEmpty(), qPrintable(reserved));
    }

    m_game.setProcessChannelMode(QProcess::ForwardedChannels);
    startGame(gameEnvironment());
    const auto titled = [](const QString& title) {
        return [title](const Window& window) { return window.title == title; };
    };
    const auto sized = [](QSize size) {
        return [size](const Window& window) { return window.client.size() == size; };
    };
    const auto table = waitForWindow(titled(kTableTitle), QStringLiteral("the table"));
    QVERIFY2(table, "no table window: did the game come up as an X client?");
    QCOMPARE(table->client.size(), kTableSize);
    checkFixedWithoutMaximise(*table);
    checkOnScreen(*table);

    const auto start = waitForWindow(titled(kStartTitle), QStringLiteral("the start screen"));
    QVERIFY2(start, "no start screen");
    QCOMPARE(start->client.size(), kStartSize);
    QThread::msleep(500);
    saveScreen(QStringLiteral("1-start-screen"));
    checkOverTheTable(*start, *table);
    checkFixedWithoutMaximise(*start);
    checkOnScreen(*start);
    if (QTest::currentTestFailed())
        return;
    // Headless weston has no seat: XWayland dies of the first fake pointer event but takes fake
    // keys, so there the game is played with the keys alone.
    const bool byKeys = onWeston;
    // weston's window manager hands the input focus to a new window only now and then, and
    // takes it back from a client that sets it: the keys of a window are sent to that window.
    const auto press = [&](const Window& window, QPoint button, const QStringList& names) {
        if (byKeys)
            xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--window"), window.id,
                                QStringLiteral("--delay"), QStringLiteral("60")} +
                    names);
        else
            click(window, button);
    };
    if (!byKeys)
        click(*start, kStake250);
    press(*start, kLos, {QStringLiteral("Return")});
    QVERIFY2(waitUntilGone(start->id), "the start screen stayed open after \"<< LOS >>\"");

    if (byKeys) {
        // The frame shows on the zero, a chip of 1 goes there, and Space after Escape plays.
        keys({QStringLiteral("Left"), QStringLiteral("1"), QStringLiteral("space"),
              QStringLiteral("Escape"), QStringLiteral("space")});
    } else {
        click(*table, kChipOne);
        click(*table, kDiscOf20);
        click(*table, kSpielen);
    }
    const auto wheel = waitForWindow(sized(kWheelSize), QStringLiteral("the wheel window"));
    QVERIFY2(wheel, "\"Spielen\" opened no wheel window");
    QThread::msleep(500);
    saveScreen(QStringLiteral("2-wheel"));
    checkOverTheTable(*wheel, *table);
    checkFixedWithoutMaximise(*wheel);
    checkOnScreen(*wheel);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitUntilGone(wheel->id), "the wheel window never closed");

    // The win or loss is counted in before the table answers again.
    const auto statistics = pressUntilOpen(
        [&] { press(*table, kStatistik, {QStringLiteral("F2")}); }, kStatisticsTitle);
    QVERIFY2(statistics, "\"Statistik\" showed no statistics");
    QCOMPARE(statistics->client.size(), kStatisticsSize);
    saveScreen(QStringLiteral("3-statistics"));
    checkOverTheTable(*statistics, *table);
    checkFixedWithoutMaximise(*statistics);
    checkOnScreen(*statistics);
    if (QTest::currentTestFailed())
        return;
    if (byKeys) {
        press(*statistics, {}, {QStringLiteral("Escape")});
    } else {
        moveTo(statistics->client.center());
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    }
    QVERIFY2(waitUntilGone(statistics->id), "Escape did not close the statistics");

    // From "Spielen", where Escape puts the focus, Tab goes on to "Beenden".
    const auto result = pressUntilOpen(
        [&] {
            press(*table, kBeenden,
                  {QStringLiteral("Escape"), QStringLiteral("Tab"), QStringLiteral("space")});
        },
        QStringLiteral("Endstand"));
    QVERIFY2(result, "\"Beenden\" showed no \"Endstand\"");
    QCOMPARE(result->client.size(), kMessageSize);
    saveScreen(QStringLiteral("4-endstand"));
    checkOverTheTable(*result, *table);
    checkFixedWithoutMaximise(*result);
    checkOnScreen(*result);
    if (QTest::currentTestFailed())
        return;
    press(*result, kMessageOk, {QStringLiteral("Return")});
    const auto farewell =
        waitForWindow(titled(QStringLiteral("Spielende")), QStringLiteral("\"Spielende\""));
    QVERIFY2(farewell, "no \"Spielende\" after \"Endstand\"");
    press(*farewell, kMessageOk, {QStringLiteral("Return")});
    QVERIFY2(m_game.waitForFinished(kStepTimeoutMs), "the game did not end after \"Spielende\"");
    QCOMPARE(m_game.exitStatus(), QProcess::NormalExit);
}

// With the player's own QT_QPA_PLATFORM=wayland the game runs natively. Nothing outside the
// compositor can click there, so the run reads the protocol the game speaks (WAYLAND_DEBUG):
// the start screen must name the table as its parent, which is what lets a compositor put it
// over the table, and both must say min = max size and come under title bars of the game's own.
void TestDesktops::onNativeWaylandEveryDialogIsTheTablesChildAndFixedInSize() {
    QString protocol;
    const QString error = startNatively(QStringLiteral("weston-native"), 1, &protocol);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    saveScreen(QStringLiteral("1-start-screen"));

    const auto lastRequest = [&protocol](const QString& toplevel, const QString& request) {
        const QRegularExpression pattern(
            QRegularExpression::escape(toplevel + QLatin1Char('.') + request) +
            QStringLiteral("\\(([^)]*)\\)"));
        QString last;
        for (auto it = pattern.globalMatch(protocol); it.hasNext();)
            last = it.next().captured(1);
        return last;
    };
    const QString tableToplevel = titledToplevel(kTableTitle).match(protocol).captured(1);
    QVERIFY2(!tableToplevel.isEmpty(), "the table never opened natively");
    const QString startToplevel = titledToplevel(kStartTitle).match(protocol).captured(1);
    QCOMPARE(lastRequest(startToplevel, QStringLiteral("set_parent")), tableToplevel);
    for (const QString& toplevel : {tableToplevel, startToplevel}) {
        const QString minimum = lastRequest(toplevel, QStringLiteral("set_min_size"));
        QVERIFY2(!minimum.isEmpty() && minimum != QStringLiteral("0, 0"),
                 qPrintable(toplevel + QStringLiteral(" has no minimum size")));
        QCOMPARE(lastRequest(toplevel, QStringLiteral("set_max_size")), minimum);
    }

    const QImage screen = QImage(m_shots + QStringLiteral("/1-start-screen.png"))
                              .convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!screen.isNull(), "no screenshot of the output");
    const std::optional<QPoint> table = tableOnOutput(screen, 1);
    QVERIFY2(table, "the output shows the betting layout nowhere");
    checkOwnTitleBars(protocol, screen, *table, 1);
}

void TestDesktops::onANativeWaylandOutputAtScale2ThePicturesAreDrawnForItInPlace_data() {
    QTest::addColumn<bool>("playerNamesWayland");
    QTest::addColumn<QString>("shots");
    QTest::newRow("player chose wayland") << true << QStringLiteral("weston-native-scale2");
    // weston's X server is told nothing of the scale, so through X the game would come up at
    // ratio 1 and be enlarged blurred: with nothing named it must choose Wayland itself.
    QTest::newRow("nothing chosen, XWayland at hand")
        << false << QStringLiteral("weston-xwayland-scale2");
}

// Natively on an output of scale 2 the game paints its pictures for that scale: the screen
// shows the betting layout, the chips and the small wheel exactly as they are painted at ratio
// 2, where a ratio-1 picture scaled up by the compositor would differ in most pixels; and each
// lies at its own place on the table. The discs are also measured as on the scaled X screens:
// their edges clearly sharper than the ratio-1 layout scaled up smoothly.
void TestDesktops::onANativeWaylandOutputAtScale2ThePicturesAreDrawnForItInPlace() {
    QFETCH(bool, playerNamesWayland);
    QFETCH(QString, shots);
    constexpr int kScale = 2;
    QString protocol;
    const QString error = startNatively(shots, kScale, &protocol, playerNamesWayland);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (!playerNamesWayland)
        QVERIFY2(protocol.contains(QStringLiteral("window system \"wayland;xcb\"")),
                 "the game did not tell why it chose the window system");
    saveScreen(QStringLiteral("1-table"));
    const QImage screen =
        QImage(m_shots + QStringLiteral("/1-table.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!screen.isNull(), "no screenshot of the output");
    QCOMPARE(screen.size(), QSize(1280, 1024) * kScale);

    const std::optional<QPoint> tableAt = tableOnOutput(screen, kScale);
    QVERIFY2(tableAt, "the output shows the betting layout nowhere as painted at ratio 2");
    const QPoint table = *tableAt;
    checkOwnTitleBars(protocol, screen, table, kScale);
    if (QTest::currentTestFailed())
        return;

    const struct {
        const char* what;
        QPixmap picture;
        QPoint at;
    } pictures[] = {
        {"the chip \"1\" beside the table", art::chip(1, kScale), {592, 224}},
        {"the chip \"5\" beside the table", art::chip(5, kScale), {616, 184}},
        {"the chip \"10\" beside the table", art::chip(10, kScale), {640, 216}},
        {"the small wheel", art::smallWheel(kScale), {683, 35}},
    };
    for (const auto& picture : pictures) {
        const QImage painted = picture.picture.toImage().convertToFormat(QImage::Format_ARGB32);
        const double same = matchAt(screen, painted, table + picture.at * kScale, 1, 1 << 30);
        qInfo("%s: %.3f of its pixels as painted at ratio 2", picture.what, same);
        QVERIFY2(same > 0.97, qPrintable(QStringLiteral("%1 is not shown as painted at ratio 2 "
                                                        "at its place: %2 of its pixels")
                                             .arg(QLatin1String(picture.what))
                                             .arg(same)));
    }

    // The column of 1, 2 and 3, which the start screen leaves uncovered.
    const QRect discs = discArea(1).united(discArea(3));
    const QImage upscale =
        art::tableLayout(1)
            .toImage()
            .copy(discs.translated(0, -16))
            .scaled(discs.size() * kScale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double sharp =
        edgeEnergy(screen, QRect(table + discs.topLeft() * kScale, upscale.size()));
    const double blurred = edgeEnergy(upscale, upscale.rect());
    qInfo("number discs at scale 2: edge energy %.2f, upscaled from ratio 1: %.2f", sharp, blurred);
    QVERIFY2(sharp > 1.1 * blurred, "the number discs look upscaled on the scale-2 output");
}

// weston draws no title bars for its clients, and the toolkit's own would offer maximise and
// minimise on the fixed windows, so the game draws its own. What the game tells the compositor
// of the table's and the start screen's windows is their client areas alone, without any frame
// of the toolkit's; the screen shows the game's own bar just above the table (where the start
// screen leaves it uncovered) and above the start screen, the table's with its close box, the
// start screen's without any button. weston gives no window the focus here (it has no seat),
// but a bar is accepted in either look.
void TestDesktops::checkOwnTitleBars(const QString& protocol, const QImage& screen, QPoint table,
                                     int scale) {
    const struct {
        QString title;
        QSize size;
        platform::CloseBox closeBox;
    } windows[] = {{kTableTitle, kTableSize, platform::CloseBox::Idle},
                   {kStartTitle, QSize(545, 353), platform::CloseBox::None}};
    constexpr int kBar = platform::TitleBarLook::kHeight;
    for (const auto& window : windows) {
        const QRegularExpressionMatch titled = titledToplevel(window.title).match(protocol);
        QVERIFY2(titled.hasMatch(), qPrintable(window.title + QStringLiteral(" never opened")));
        // Object numbers are used again once freed: the surface is the one that made this
        // toplevel last before it got its title.
        QString surface;
        for (auto it = QRegularExpression(
                           QStringLiteral("(xdg_surface@\\d+)\\.get_toplevel\\(new id ") +
                           QRegularExpression::escape(titled.captured(1)) + QStringLiteral("\\)"))
                           .globalMatch(protocol.left(titled.capturedStart()));
             it.hasNext();)
            surface = it.next().captured(1);
        QVERIFY2(!surface.isEmpty(), "no surface made the toplevel");
        const QString geometry =
            QRegularExpression(QRegularExpression::escape(surface) +
                               QStringLiteral("\\.set_window_geometry\\(([^)]*)\\)"))
                .match(protocol, titled.capturedEnd())
                .captured(1);
        QCOMPARE(geometry,
                 QStringLiteral("0, 0, %1, %2").arg(window.size.width()).arg(window.size.height()));

        const auto picture = [&](bool active, QRect part) {
            return platform::titleBarPicture(window.size.width(), scale, window.title, active,
                                             window.closeBox)
                .convertToFormat(QImage::Format_ARGB32)
                .copy(scaled(part, scale));
        };
        const QRect whole(0, 0, window.size.width(), kBar);
        // The table's bar lies just above its client area; the start screen's is searched for.
        std::optional<QPoint> bar;
        if (window.closeBox == platform::CloseBox::Idle)
            bar = table - QPoint(0, kBar) * scale;
        for (const bool active : {false, true}) {
            if (bar)
                break;
            const QImage painted = picture(active, whole);
            bar = findPicture(screen, painted, QPoint(painted.width(), painted.height()) / 2);
        }
        QVERIFY2(bar, qPrintable(window.title + QStringLiteral(" has no title bar of the game's")));
        const QRect closeBox(window.size.width() - platform::TitleBarLook::kCloseBoxWidth, 0,
                             platform::TitleBarLook::kCloseBoxWidth, kBar);
        // The start screen opens over the left of the table.
        const QRect checked = window.closeBox == platform::CloseBox::Idle
                                  ? QRect(window.size.width() - 240, 0, 240, kBar)
                                  : whole;
        for (const QRect& part : {checked, closeBox}) {
            double same = 0;
            for (const bool active : {false, true})
                same = std::max(same, matchAt(screen, picture(active, part),
                                              *bar + part.topLeft() * scale, 1, 1 << 30));
            qInfo("%s: its title bar from %d px to its right end: %.3f of the pixels as painted",
                  qPrintable(window.title.simplified()), part.left(), same);
            QVERIFY2(same > 0.97,
                     qPrintable(window.title + QStringLiteral(" shows another title bar")));
        }
    }
}

// weston at the scale, and the game on it natively, telling the protocol it speaks
// (WAYLAND_DEBUG): either with the player's own QT_QPA_PLATFORM=wayland, or with nothing named
// and weston's X server at hand, where the game must choose Wayland itself (and tells its
// choice in its debug log). Returns an error, or empty once the start screen, which opens when
// the table is shown, has been up for a moment and both have drawn; the protocol and the log
// until then go to *protocol.
QString TestDesktops::startNatively(const QString& shots, int scale, QString* protocol,
                                    bool playerNamesWayland) {
    m_scratch = std::make_unique<QTemporaryDir>();
    m_shots = QStringLiteral(E2E_SHOTS_DIR "/") + shots;
    QDir(m_shots).removeRecursively();
    if (!m_scratch->isValid() || !QDir().mkpath(m_shots))
        return QStringLiteral("no scratch or screenshot folder");
    if (const QString error = startWeston(!playerNamesWayland, scale); !error.isEmpty())
        return error;

    QProcessEnvironment environment = gameEnvironment();
    if (playerNamesWayland)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    else
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("roulette.platform.debug=true"));
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    m_game.setProcessChannelMode(QProcess::SeparateChannels);
    m_game.setReadChannel(QProcess::StandardError);
    startGame(environment);
    if (QTest::currentTestFailed())
        return QStringLiteral("the game did not start");
    const QString started = waitForMatch(
        [&] {
            m_game.waitForReadyRead(50);
            *protocol += QString::fromUtf8(m_game.readAllStandardError());
            return *protocol;
        },
        titledToplevel(kStartTitle));
    if (started.isEmpty())
        return QStringLiteral("the start screen never opened natively");
    QThread::msleep(1500);
    *protocol += QString::fromUtf8(m_game.readAllStandardError());
    return {};
}

// Starts the game at the ratio, leaves the start screen with "<< LOS >>" and returns the table's
// client area as the screen shows it.
QImage TestDesktops::tableAtRatio(double ratio, Window* table) {
    QProcessEnvironment environment = gameEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
    m_game.setProcessChannelMode(QProcess::ForwardedChannels);
    startGame(environment);
    const auto start =
        waitForWindow([](const Window& window) { return window.title == kStartTitle; },
                      QStringLiteral("the start screen"));
    if (!start)
        return {};
    clickAt(start->client.topLeft() + (QPointF(kLos) * ratio).toPoint());
    if (!waitUntilGone(start->id))
        return {};
    const auto found =
        waitForWindow([](const Window& window) { return window.title == kTableTitle; },
                      QStringLiteral("the table"));
    if (!found)
        return {};
    *table = *found;
    moveTo({0, 0});
    QThread::msleep(500);
    return grabScreen(m_scratch->filePath(QStringLiteral("screen.png"))).copy(table->client);
}

void TestDesktops::onScaledScreensPicturesAreSharpAndOffCentrePointsLightAndHitTheirDisc_data() {
    QTest::addColumn<double>("ratio");
    for (const double ratio : {1.25, 1.5, 1.75, 2.0})
        QTest::newRow(qPrintable(QString::number(ratio))) << ratio;
}

// Measured against the ratio-1 table scaled up smoothly: discs with their numbers, the chips on
// the rail and a button's text must have clearly sharper edges than that upscale. Then a chip
// goes on three discs, each pointed at and clicked near its rim, where rounding at fractional
// ratios would first send the pointer to a neighbouring field: the light and the bet must name
// the same number.
void TestDesktops::onScaledScreensPicturesAreSharpAndOffCentrePointsLightAndHitTheirDisc() {
    QFETCH(double, ratio);
    m_scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(m_scratch->isValid());
    m_shots = QStringLiteral(E2E_SHOTS_DIR "/scaled-") + QString::number(ratio);
    QDir(m_shots).removeRecursively();
    QVERIFY(QDir().mkpath(m_shots));
    const QString error = startXvfb(QStringLiteral("1800x1200x24"));
    QVERIFY2(error.isEmpty(), qPrintable(error));

    Window table;
    if (m_tableAtRatioOne.isNull()) {
        m_tableAtRatioOne = tableAtRatio(1.0, &table);
        QVERIFY2(!m_tableAtRatioOne.isNull(), "no table at ratio 1");
        m_tableAtRatioOne.save(QStringLiteral(E2E_SHOTS_DIR "/scaled-1-table.png"));
        m_game.kill();
        m_game.waitForFinished(5000);
    }
    const QImage shot = tableAtRatio(ratio, &table);
    QVERIFY2(!shot.isNull(), "no table");
    shot.save(m_shots + QStringLiteral("/1-table.png"));
    QCOMPARE(table.client.size(), (QSizeF(kTableSize) * ratio).toSize());

    const struct {
        const char* what;
        QRect area;
    } regions[] = {
        {"number discs", discArea(22).united(discArea(33))},
        {"chips on the rail", QRect(8, 264, 32, 108)},
        {"the text of \"Spielen\"", QRect(448, 480, 153, 33)},
    };
    for (const auto& region : regions) {
        const QRect area = scaled(region.area, ratio);
        const QImage upscale =
            m_tableAtRatioOne.copy(region.area)
                .scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double sharp = edgeEnergy(shot, area);
        const double blurred = edgeEnergy(upscale, upscale.rect());
        qInfo("%s at %g: edge energy %.2f, upscaled from ratio 1: %.2f", region.what, ratio, sharp,
              blurred);
        QVERIFY2(sharp > 1.1 * blurred,
                 qPrintable(QStringLiteral("%1 look upscaled at %2: %3 against %4")
                                .arg(QLatin1String(region.what))
                                .arg(ratio)
                                .arg(sharp)
                                .arg(blurred)));
    }

    // Each point first lights its number alone while the pointer rests on it; the neighbours
    // are those a rounding slip would reach, on the disc's row or above it, where the field's
    // help does not open over them.
    const struct {
        int number;
        QPoint offCentre;
        int neighbours[2];
    } clicks[] = {{17, {-16, 0}, {20, 14}}, {22, {11, -11}, {19, 25}}, {3, {0, 16}, {2, 6}}};
    const auto onScreen = [&](QPointF logical) {
        return table.client.topLeft() + (logical * ratio).toPoint();
    };
    for (const auto& c : clicks) {
        clickAt(onScreen(kChipOne));
        // The screen pixel under the point, a pixel's width inside the drawn rim.
        const QPointF target =
            QPointF(discArea(c.number).center()) + QPointF(0.5, 0.5) + c.offCentre;
        const QPoint rim = table.client.topLeft() + QPoint(int(std::floor(target.x() * ratio)),
                                                           int(std::floor(target.y() * ratio)));
        moveTo(rim);
        QThread::msleep(300);
        const QImage hovered =
            grabScreen(m_scratch->filePath(QStringLiteral("hovered.png"))).copy(table.client);
        hovered.save(m_shots + QStringLiteral("/hover-%1.png").arg(c.number));
        const double lit = goldShare(hovered, scaled(discArea(c.number), ratio));
        qInfo("hover near the rim of %d at %g: %.3f of its disc lit", c.number, ratio, lit);
        QVERIFY2(lit >= 0.05,
                 qPrintable(QStringLiteral("the pointer near the rim of %1 did not light it at %2")
                                .arg(c.number)
                                .arg(ratio)));
        for (const int neighbour : c.neighbours)
            QVERIFY2(goldShare(hovered, scaled(discArea(neighbour), ratio)) < 0.01,
                     qPrintable(QStringLiteral("the pointer near the rim of %1 lit %2 at %3")
                                    .arg(c.number)
                                    .arg(neighbour)
                                    .arg(ratio)));
        // The pointer is there already: a move to the same point would wait for a motion
        // that never comes.
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }
    moveTo({0, 0});
    QThread::msleep(500);
    const QImage placed =
        grabScreen(m_scratch->filePath(QStringLiteral("placed.png"))).copy(table.client);
    placed.save(m_shots + QStringLiteral("/2-placed.png"));
    for (const auto& c : clicks)
        QVERIFY2(discShare(placed, scaled(discArea(c.number), ratio)) <= 0.15,
                 qPrintable(QStringLiteral("a click near the rim of %1 put no chip on it at %2")
                                .arg(c.number)
                                .arg(ratio)));
    // Their neighbours stay bare: the click went to the disc, not to a split or a street.
    for (const int neighbour : {14, 20, 19, 25, 2, 6})
        QVERIFY2(discShare(placed, scaled(discArea(neighbour), ratio)) > 0.3,
                 qPrintable(QStringLiteral("a chip landed on %1 at %2").arg(neighbour).arg(ratio)));
}

// The pictures the game draws are the measure of what a scaled output shows.
QTEST_MAIN(TestDesktops)
#include "test_desktops.moc"
