// The built game on a real X server, played through real pointer and keyboard events as a
// player would: splash, table, start screen, chips on every number, one spin, "Beenden" and the
// closing messages. Covering every number with one chip makes the outcome known whatever the
// ball does: exactly one chip wins 36, so the final standing is always one chip down per spin,
// and every spin has a win to count in.
//
// Each test function starts its own Xvfb; a missing tool fails the run with the package to
// install, since a silent skip would hide that the game was never seen on a real display.

#include "e2esupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <optional>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace e2e;

namespace {

const QSize kSplashSize(411 + 2 * kThinFrame, 275 + 2 * kThinFrame);

// The betting layout lies at (0, 16) in the table window; the single-number areas are given
// relative to it, row by row from the zero end.
const QPoint kLayoutOrigin(0, 16);
constexpr std::array<int, 12> kOuterRowLefts = {504, 462, 421, 379, 338, 296,
                                                255, 214, 172, 131, 89,  48};
constexpr std::array<int, 12> kMiddleRowLefts = {503, 461, 420, 379, 337, 296,
                                                 255, 213, 172, 131, 89,  48};
constexpr std::array<int, 3> kRowTops = {32, 100, 168};

QRect numberArea(int number) {
    if (number == 0)
        return QRect(QPoint(544, 100) + kLayoutOrigin, QSize(33, 41));
    const int row = (number - 1) % 3;
    const int column = (number - 1) / 3;
    const int left = row == 1 ? kMiddleRowLefts[column] : kOuterRowLefts[column];
    return QRect(QPoint(left, kRowTops[row]) + kLayoutOrigin, QSize(33, 33));
}

// Where on a number's disc the player clicks, number by number: anywhere on the disc must bet on
// the number, also where the split, corner and street areas reach onto it.
QPoint pointOnDisc(int number) {
    static constexpr std::array<QPoint, 9> offsets = {
        {{0, 0}, {-14, 0}, {14, 0}, {0, -14}, {0, 14}, {-10, -10}, {10, -10}, {-10, 10}, {10, 10}}};
    return numberArea(number).center() + offsets[static_cast<std::size_t>(number) % offsets.size()];
}

bool isRedNumber(int number) {
    static constexpr std::array<int, 18> red = {1,  3,  5,  7,  9,  12, 14, 16, 18,
                                                19, 21, 23, 25, 27, 30, 32, 34, 36};
    return std::find(red.begin(), red.end(), number) != red.end();
}

using Tone = std::function<bool(QRgb)>;
const Tone kRed = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 100; };
const Tone kBlack = [](QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 70; };
const Tone kGreen = [](QRgb c) { return qGreen(c) > 120 && qRed(c) < 80 && qBlue(c) < 130; };
const Tone kNavy = [](QRgb c) {
    return qRed(c) < 24 && qGreen(c) < 24 && qBlue(c) >= 100 && qBlue(c) <= 156;
};
// The help's popup and the ring round a lit number.
const Tone kHelpNavy = [](QRgb c) {
    return qRed(c) < 12 && qGreen(c) >= 28 && qGreen(c) <= 44 && qBlue(c) >= 80 && qBlue(c) <= 96;
};
const Tone kGold = [](QRgb c) { return qRed(c) > 225 && qGreen(c) > 185 && qBlue(c) < 140; };
const Tone kWhite = [](QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; };
const Tone kLightGrey = [](QRgb c) {
    return qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) > 180 && qRed(c) - qBlue(c) < 30;
};
const Tone kDarkGrey = [](QRgb c) {
    return qRed(c) > 40 && qRed(c) < 100 && std::abs(qRed(c) - qBlue(c)) < 10 &&
           std::abs(qGreen(c) - qBlue(c)) < 10;
};

// The thin frame is lit along the top and left and shaded along the bottom and right.
bool hasThinFrame(const QImage& p) {
    const int midX = p.width() / 2;
    const int midY = p.height() / 2;
    return kLightGrey(p.pixel(midX, 0)) && kLightGrey(p.pixel(0, midY)) &&
           kDarkGrey(p.pixel(midX, p.height() - 1)) && kDarkGrey(p.pixel(p.width() - 1, midY));
}

const Tone& discTone(int number) {
    if (number == 0)
        return kGreen;
    return isRedNumber(number) ? kRed : kBlack;
}

// The part of an area whose pixels have the tone; a disc fills about half of its area.
double share(const QImage& image, const QRect& area, const Tone& tone) {
    int hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            hits += tone(image.pixel(x, y)) ? 1 : 0;
    return double(hits) / double(area.width() * area.height());
}

// The account the bad-input runs play as: a real other user when we are root, since root
// writes into read-only folders regardless of their mode.
struct Player {
    bool other = false;
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
};

Player playerAccount() {
    Player player;
    if (::getuid() != 0)
        return player;
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    if (nobody == nullptr || nogroup == nullptr)
        return player;
    player.other = true;
    player.uid = nobody->pw_uid;
    player.gid = nogroup->gr_gid;
    return player;
}

bool handTo(const Player& player, const QString& path, int mode) {
    const QByteArray native = QFile::encodeName(path);
    return ::chown(native.constData(), player.uid, player.gid) == 0 &&
           ::chmod(native.constData(), static_cast<mode_t>(mode)) == 0;
}

// What a screen reader hears: the accessible objects of the programs on a private session bus,
// read over AT-SPI the way Orca reads them.
class ScreenReader {
public:
    explicit ScreenReader(const QString& sessionAddress) {
        QDBusConnection session =
            QDBusConnection::connectToBus(sessionAddress, QStringLiteral("e2e-session"));
        const QDBusMessage reply = session.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            m_bus = QDBusConnection::connectToBus(reply.arguments().constFirst().toString(),
                                                  QStringLiteral("e2e-a11y"));
    }
    ~ScreenReader() {
        QDBusConnection::disconnectFromBus(QStringLiteral("e2e-a11y"));
        QDBusConnection::disconnectFromBus(QStringLiteral("e2e-session"));
    }

    // The names of everything inside the top-level windows called title.
    QStringList namesInWindow(const QString& title) {
        QStringList names;
        for (const Node& application :
             children({QStringLiteral("org.a11y.atspi.Registry"),
                       QStringLiteral("/org/a11y/atspi/accessible/root")}))
            for (const Node& window : children(application))
                if (name(window) == title)
                    collect(window, names, 0);
        return names;
    }

private:
    struct Node {
        QString service;
        QString path;
    };

    QList<Node> children(const Node& node) {
        QList<Node> found;
        const QDBusMessage reply = m_bus.call(QDBusMessage::createMethodCall(
            node.service, node.path, QStringLiteral("org.a11y.atspi.Accessible"),
            QStringLiteral("GetChildren")));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return found;
        const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            Node child;
            QDBusObjectPath path;
            list.beginStructure();
            list >> child.service >> path;
            list.endStructure();
            child.path = path.path();
            found.append(child);
        }
        list.endArray();
        return found;
    }

    QString name(const Node& node) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
        const QDBusMessage reply = m_bus.call(get);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
    }

    void collect(const Node& node, QStringList& names, int depth) {
        if (depth > 8)
            return;
        for (const Node& child : children(node)) {
            const QString text = name(child);
            if (!text.isEmpty())
                names.append(text);
            collect(child, names, depth + 1);
        }
    }

    QDBusConnection m_bus{QStringLiteral("e2e-none")};
};

} // namespace

class TestEndToEnd : public QObject, private XDriver {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void aPlayerCoversEveryNumberSpinsOnceAndTheStandingIsStored();
    void theGamePlaysFromAReadOnlyFolderWithAHomeThatHasNoConfigFolder();
    void theGamePlaysOnWhenItsSettingsCannotBeWritten_data();
    void theGamePlaysOnWhenItsSettingsCannotBeWritten();
    void closingTheTableDuringTheCountUpWaitsForTheSpinThenEnds();
    void aWholeGameIsPlayedWithTheKeyboardAlone();
    void keysPressedDuringTheSpinChangeNothing();
    void theOutlookOpensWithF3AndAScreenReaderHearsItsChances();
    void aKilledGameComesBackWithItsBetsAfterJa();

private:
    // How a game goes on once the first spin's wheel has stopped.
    enum class Then {
        PressBeenden,          // "Beenden" as soon as the table answers
        SpaceThenPressBeenden, // Space plays the same bets again, then "Beenden"
        CloseBoxDuringCountUp, // the close box while the win is counted in
    };

    struct Run {
        QString programFolder;
        QProcessEnvironment environment;
        Player player;
        QString shots;
        // The game then says so before its farewell.
        bool standingLost = false;
    };

    QString copyProgramFolder(const QString& name);
    QProcessEnvironment baseEnvironment(const QString& runtimeFolder) const;
    void startGame(const Run& run);
    void playOneSpinAndEnd(const Run& run, int stakeChoice, Then then = Then::PressBeenden);
    void waitForTheWheelToComeAndGo(const Run& run, const QString& shot);
    void askToClose(const Window& window);
    void prepareRun(Run& run, const QString& name);
    std::optional<Window> startWithEnter(const Run& run);

    QImage screen();
    QImage shotOf(const Window& window, const Run& run, const QString& name,
                  const std::function<bool(const QImage&)>& ready = {});
    void parkPointer();
    QImage spinOnceByKeys(const QString& name, bool pressKeysMeanwhile);

    QString m_xvfbPath;
    QString m_setprivPath;
    QProcess m_xvfb;
    QProcess m_game;
    QTemporaryDir m_scratch;
    QString m_sourceProgramFolder;
};

void TestEndToEnd::initTestCase() {
    const QString missing = findTools({
        {&m_xvfbPath, QStringLiteral("Xvfb"), QStringLiteral("xvfb")},
        {&m_xdotoolPath, QStringLiteral("xdotool"), QStringLiteral("xdotool")},
        {&m_importPath, QStringLiteral("import"), QStringLiteral("imagemagick")},
        {&m_setprivPath, QStringLiteral("setpriv"), QStringLiteral("util-linux")},
    });
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    m_sourceProgramFolder = qEnvironmentVariable("ROULETTE_PROGRAM_DIR");
    QVERIFY2(QFileInfo::exists(m_sourceProgramFolder + QStringLiteral("/roulette")),
             qPrintable(QStringLiteral("no built game in ROULETTE_PROGRAM_DIR ") +
                        m_sourceProgramFolder));
    QVERIFY(m_scratch.isValid());
    // Other users (the bad-input runs) must reach the folders below it.
    QVERIFY(QFile::setPermissions(m_scratch.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ExeOwner | QFile::ExeGroup |
                                                        QFile::ExeOther));

    m_xvfb.setProgram(m_xvfbPath);
    m_xvfb.setArguments(xvfbArguments(QStringLiteral("1280x1024x24")));
    m_xvfb.start();
    QVERIFY2(m_xvfb.waitForStarted(kStepTimeoutMs),
             qPrintable(QStringLiteral("Xvfb did not start: ") + m_xvfb.errorString()));
    m_display = displayOf(m_xvfb);
    QVERIFY2(!m_display.isEmpty(),
             qPrintable(QStringLiteral("Xvfb reported no display: ") +
                        QString::fromLocal8Bit(m_xvfb.readAllStandardError())));
}

void TestEndToEnd::cleanup() {
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished(5000);
    }
}

void TestEndToEnd::cleanupTestCase() {
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000))
            m_xvfb.kill();
    }
}

QString TestEndToEnd::copyProgramFolder(const QString& name) {
    const QString folder = m_scratch.filePath(name + QStringLiteral("/Mein Roulette Spiel"));
    QDir().mkpath(folder);
    const QDir source(m_sourceProgramFolder);
    for (const QString& file : source.entryList(QDir::Files))
        QFile::copy(source.filePath(file), folder + QLatin1Char('/') + file);
    return folder;
}

QProcessEnvironment TestEndToEnd::baseEnvironment(const QString& runtimeFolder) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    environment.remove(QStringLiteral("XAUTHORITY"));
    return environment;
}

void TestEndToEnd::startGame(const Run& run) {
    const QString game = run.programFolder + QStringLiteral("/roulette");
    m_game.setProcessEnvironment(run.environment);
    m_game.setWorkingDirectory(QDir::rootPath());
    m_game.setProcessChannelMode(QProcess::ForwardedChannels);
    if (run.player.other) {
        m_game.setProgram(m_setprivPath);
        m_game.setArguments({QStringLiteral("--reuid=%1").arg(run.player.uid),
                             QStringLiteral("--regid=%1").arg(run.player.gid),
                             QStringLiteral("--clear-groups"), QStringLiteral("--"), game});
    } else {
        m_game.setProgram(game);
        m_game.setArguments({});
    }
    m_game.start();
    QVERIFY2(m_game.waitForStarted(kStepTimeoutMs), qPrintable(m_game.errorString()));
}

QImage TestEndToEnd::screen() {
    return grabScreen(m_scratch.filePath(QStringLiteral("screen.png")));
}

// Grabs the window, again and again until `ready` accepts it or a step's time is up, since a
// window on a loaded machine may be mapped before it has painted; the last picture is kept.
QImage TestEndToEnd::shotOf(const Window& window, const Run& run, const QString& name,
                            const std::function<bool(const QImage&)>& ready) {
    QElapsedTimer clock;
    clock.start();
    QImage picture;
    do {
        picture = screen().copy(window.client);
        if (!ready || ready(picture))
            break;
        QThread::msleep(200);
    } while (clock.elapsed() < kStepTimeoutMs);
    picture.save(run.shots + QLatin1Char('/') + name + QStringLiteral(".png"));
    return picture;
}

void TestEndToEnd::parkPointer() {
    moveTo({1270, 1014});
}

// Plays a whole game: chooses the stake given by the start screen's button at x = stakeChoice,
// covers every number with a chip of 1 (each disc clicked at another point), spins once and goes
// on as `then` says.
// With no window manager on the display, the test does what one does for a close box: it sends
// the window the WM_DELETE_WINDOW message, and the program closes the window its own way.
void TestEndToEnd::askToClose(const Window& window) {
    xcb_connection_t* connection = xcb_connect(qPrintable(m_display), nullptr);
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    if (xcb_connection_has_error(connection) == 0) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window.id.toUInt();
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        // A reply to a later request means the server has handled the event too: a connection
        // closed with the request still unread may lose it when the server is slow.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    xcb_disconnect(connection);
}

void TestEndToEnd::waitForTheWheelToComeAndGo(const Run& run, const QString& shot) {
    const auto wheel =
        waitForWindow([](const Window& window) { return window.client.size() == kWheelSize; },
                      QStringLiteral("the wheel window"));
    QVERIFY2(wheel, "\"Spielen\" opened no wheel window");
    // The wheel picture is one row shorter than the client area: the navy shows below it.
    const QPoint navyLeft(kThinFrame + 5, kThinFrame + 360);
    const QPoint navyRight(kThinFrame + 390, kThinFrame + 360);
    const QImage wheelShot = shotOf(*wheel, run, shot, [&](const QImage& p) {
        return kNavy(p.pixel(navyLeft)) && kNavy(p.pixel(navyRight));
    });
    QVERIFY2(kNavy(wheelShot.pixel(navyLeft)), "the wheel window's background is not navy");
    QVERIFY2(kNavy(wheelShot.pixel(navyRight)), "the wheel window's background is not navy");
    QVERIFY2(hasThinFrame(wheelShot), "the wheel window has no frame");
    QVERIFY2(waitUntilGone(wheel->id), "the wheel window never closed");
}

void TestEndToEnd::playOneSpinAndEnd(const Run& run, int stakeChoice, Then then) {
    const auto sized = [](QSize size) {
        return [size](const Window& window) { return window.client.size() == size; };
    };
    const auto titled = [](const QString& title) {
        return [title](const Window& window) { return window.title == title; };
    };

    startGame(run);
    const auto splash = waitForWindow(sized(kSplashSize), QStringLiteral("the splash"));
    QVERIFY2(splash, "no splash window");
    // Black all over means the photograph never painted.
    const QImage splashShot = shotOf(*splash, run, QStringLiteral("1-splash"), [](const QImage& p) {
        return share(p, p.rect(), kBlack) < 0.5;
    });
    QVERIFY2(share(splashShot, splashShot.rect(), kBlack) < 0.5, "the splash shows no picture");
    QVERIFY2(hasThinFrame(splashShot), "the splash has no frame");

    const auto table = waitForWindow(titled(kTableTitle), QStringLiteral("the table window"));
    QVERIFY2(table, "no table window");
    QCOMPARE(table->client.size(), kTableSize);
    // Without a window manager the closing splash may still lie over the start screen, and
    // its white photograph would pass for the start screen's buttons.
    QVERIFY2(waitUntilGone(splash->id), "the splash stayed open after the table opened");
    const auto start = waitForWindow(titled(kStartTitle), QStringLiteral("the start screen"));
    QVERIFY2(start, "no start screen");
    QCOMPARE(start->client.size(), kStartSize);

    // The stake choices are white buttons; "250" may be pressed already, the others not.
    const QImage startShot =
        shotOf(*start, run, QStringLiteral("2-start-screen"), [](const QImage& p) {
            return kWhite(p.pixel(192 + 8, 192 + 8)) && kWhite(p.pixel(320 + 8, 192 + 8));
        });
    for (const int left : {192, 320})
        QVERIFY2(kWhite(startShot.pixel(left + 8, 192 + 8)),
                 qPrintable(QStringLiteral("stake button at x %1 is not white").arg(left)));

    click(*start, {stakeChoice + 44, 232});
    click(*start, {440 + 48, 232 + 20});
    QVERIFY2(waitUntilGone(start->id), "the start screen stayed open after \"<< LOS >>\"");
    parkPointer();

    const QImage tableShot = shotOf(*table, run, QStringLiteral("3-table"), [](const QImage& p) {
        return share(p, numberArea(0), kGreen) > 0.3;
    });
    for (int number = 0; number <= 36; ++number)
        QVERIFY2(share(tableShot, numberArea(number), discTone(number)) > 0.3,
                 qPrintable(QStringLiteral("no disc in its colour under %1").arg(number)));

    const QPoint chipOne(592 + 16, 224 + 14);
    for (int number = 0; number <= 36; ++number) {
        click(*table, chipOne);
        click(*table, pointOnDisc(number));
    }
    parkPointer();

    // Every disc must now be hidden under a chip; one missing means a click hit another field.
    const auto covered = [](const QImage& p) {
        for (int number = 0; number <= 36; ++number)
            if (share(p, numberArea(number), discTone(number)) > 0.15)
                return false;
        return true;
    };
    const QImage placedShot = shotOf(*table, run, QStringLiteral("4-table-placed"), covered);
    for (int number = 0; number <= 36; ++number)
        QVERIFY2(share(placedShot, numberArea(number), discTone(number)) <= 0.15,
                 qPrintable(QStringLiteral("no chip on %1 after placing").arg(number)));

    click(*table, {448 + 76, 480 + 16});
    waitForTheWheelToComeAndGo(run, QStringLiteral("5-wheel"));
    if (QTest::currentTestFailed())
        return;

    if (then == Then::CloseBoxDuringCountUp) {
        // The win is counted in from 5.9 s after the wheel has stopped; the close must wait for
        // the end of the spin, and nothing of the game may go on once the window has gone.
        askToClose(*table);
        QThread::msleep(1000);
        QVERIFY2(findWindow([&](const Window& window) { return window.id == table->id; }),
                 "the table went away while its spin was still running");
        QVERIFY2(waitUntilGone(table->id), "the table never closed after its spin had ended");
        QVERIFY2(m_game.waitForFinished(5000), "the game went on after its window had gone");
        QCOMPARE(m_game.exitStatus(), QProcess::NormalExit);
        // Closed the ordinary way: the exit promotion started the advertisement program.
        QElapsedTimer clock;
        clock.start();
        QString advertisement;
        while (advertisement.isEmpty() && clock.elapsed() < kStepTimeoutMs) {
            advertisement =
                xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), QStringLiteral("^Velquist Software$")})
                    .section(QLatin1Char('\n'), 0, 0);
            QThread::msleep(100);
        }
        QVERIFY2(!advertisement.isEmpty(), "the closing started no advertisement program");
        askToClose(Window{advertisement, {}, {}});
        return;
    }
    if (then == Then::SpaceThenPressBeenden) {
        // Space presses the control that has the focus; once the win is in, that must be
        // "Spielen" again, never "Alles löschen".
        pointAt(*table, {700, 440});
        std::optional<Window> again;
        QElapsedTimer clock;
        clock.start();
        while (!again && clock.elapsed() < kStepTimeoutMs) {
            xdotool({QStringLiteral("key"), QStringLiteral("space")});
            const qint64 pressedAt = clock.elapsed();
            while (!again && clock.elapsed() - pressedAt < 1500) {
                QThread::msleep(100);
                again = findWindow(sized(kWheelSize));
            }
        }
        QVERIFY2(again, "Space after a win did not play the bets again");
        QVERIFY2(waitUntilGone(again->id), "the second spin's wheel window never closed");
    }

    // The table ignores "Beenden" while the win is counted in, so press it until it answers.
    std::optional<Window> result;
    QElapsedTimer clock;
    clock.start();
    while (!result && clock.elapsed() < kStepTimeoutMs) {
        click(*table, {672 + 52, 480 + 16});
        const qint64 pressedAt = clock.elapsed();
        while (!result && clock.elapsed() - pressedAt < 1500) {
            QThread::msleep(100);
            result = findWindow(titled(QStringLiteral("Endstand")));
        }
    }
    QVERIFY2(result, "\"Beenden\" showed no \"Endstand\"");
    QCOMPARE(result->client.size(), kMessageSize);
    parkPointer();
    const QImage afterSpinShot = shotOf(*table, run, QStringLiteral("6-table-after-spin"));
    // The chips stay on the table for the next spin.
    for (int number = 0; number <= 36; ++number) {
        const QRect area = numberArea(number);
        if (result->client.intersects(area.translated(table->client.topLeft())))
            continue; // under the message
        QVERIFY2(share(afterSpinShot, area, discTone(number)) <= 0.15,
                 qPrintable(QStringLiteral("the chip on %1 left the table").arg(number)));
    }
    const QImage message = shotOf(*result, run, QStringLiteral("7-endstand"));
    QVERIFY2(kNavy(message.pixel(3, 3)), "\"Endstand\" is not on navy");
    QVERIFY2(share(message, message.rect(), kWhite) > 0.002, "\"Endstand\" shows no text");

    // Enter presses the focused OK; the pointer rests on the dialog so that it has the focus.
    moveTo({result->client.center().x(), result->client.top() + 30});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    if (run.standingLost) {
        const auto notSaved =
            waitForWindow(titled(QStringLiteral("Achtung")), QStringLiteral("\"Achtung\""));
        QVERIFY2(notSaved, "no word that the standing could not be saved");
        shotOf(*notSaved, run, QStringLiteral("7b-not-saved"));
        moveTo({notSaved->client.center().x(), notSaved->client.top() + 30});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }
    const auto farewell =
        waitForWindow(titled(QStringLiteral("Spielende")), QStringLiteral("\"Spielende\""));
    QVERIFY2(farewell, "no \"Spielende\" after \"Endstand\"");
    shotOf(*farewell, run, QStringLiteral("8-spielende"));
    click(*farewell, {121 + 40, 224 + 16});

    QVERIFY2(m_game.waitForFinished(kStepTimeoutMs), "the game did not end after \"Spielende\"");
    QCOMPARE(m_game.exitStatus(), QProcess::NormalExit);
    // The game returns from main here, so in the sanitizer build a leak ends it with an error.
    QCOMPARE(m_game.exitCode(), 0);
}

void TestEndToEnd::aPlayerCoversEveryNumberSpinsOnceAndTheStandingIsStored() {
    Run run;
    run.programFolder = copyProgramFolder(QStringLiteral("play"));
    const QString config = m_scratch.filePath(QStringLiteral("play/config"));
    const QString runtime = m_scratch.filePath(QStringLiteral("play/runtime"));
    QVERIFY(QDir().mkpath(config) && QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    run.environment = baseEnvironment(runtime);
    run.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    run.shots = QStringLiteral(E2E_SHOTS_DIR "/play");
    QDir(run.shots).removeRecursively();
    QVERIFY(QDir().mkpath(run.shots));

    playOneSpinAndEnd(run, 320, Then::SpaceThenPressBeenden);
    if (QTest::currentTestFailed())
        return;

    QSettings store(config + QStringLiteral("/Velquist/roulette.ini"), QSettings::IniFormat);
    QCOMPARE(store.value(QStringLiteral("Options/3")).toString(), QStringLiteral("-2"));
    QCOMPARE(store.value(QStringLiteral("Options/Runtimes")).toString(), QStringLiteral("1"));
    QCOMPARE(store.value(QStringLiteral("Options/Version")).toString(), QStringLiteral("1.2.0"));
    QCOMPARE(store.value(QStringLiteral("Options/Inst_Path")).toString(), run.programFolder);
    QCOMPARE(store.value(QStringLiteral("Options/First")).toString(), QStringLiteral("1"));
    QVERIFY(!store.contains(QStringLiteral("Options/1")));
    QVERIFY(!store.contains(QStringLiteral("Options/2")));
}

void TestEndToEnd::theGamePlaysFromAReadOnlyFolderWithAHomeThatHasNoConfigFolder() {
    Run run;
    run.player = playerAccount();
    run.programFolder = copyProgramFolder(QStringLiteral("readonly"));
    const QString home = m_scratch.filePath(QStringLiteral("readonly/home"));
    const QString runtime = m_scratch.filePath(QStringLiteral("readonly/runtime"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(runtime));
    QVERIFY(handTo(run.player, home, 0700));
    QVERIFY(handTo(run.player, runtime, 0700));
    QVERIFY(handTo(run.player, m_scratch.filePath(QStringLiteral("readonly")), 0755));
    const QDir program(run.programFolder);
    for (const QString& file : program.entryList(QDir::Files))
        QVERIFY(handTo(Player{}, program.filePath(file), 0555));
    QVERIFY(handTo(Player{}, run.programFolder, 0555));
    run.environment = baseEnvironment(runtime);
    run.environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    run.environment.insert(QStringLiteral("HOME"), home);
    run.shots = QStringLiteral(E2E_SHOTS_DIR "/readonly");
    QDir(run.shots).removeRecursively();
    QVERIFY(QDir().mkpath(run.shots));

    playOneSpinAndEnd(run, 192);
    if (QTest::currentTestFailed())
        return;

    const QString iniFile = home + QStringLiteral("/.config/Velquist/roulette.ini");
    QCOMPARE(QFileInfo(iniFile).ownerId(), run.player.uid);
    QSettings store(iniFile, QSettings::IniFormat);
    QCOMPARE(store.value(QStringLiteral("Options/2")).toString(), QStringLiteral("-1"));
    QCOMPARE(store.value(QStringLiteral("Options/Inst_Path")).toString(), run.programFolder);
    QCOMPARE(program.entryList(QDir::Files).size(),
             QDir(m_sourceProgramFolder).entryList(QDir::Files).size());
}

void TestEndToEnd::theGamePlaysOnWhenItsSettingsCannotBeWritten_data() {
    QTest::addColumn<bool>("configIsAFile");
    QTest::newRow("config folder is a file") << true;
    QTest::newRow("settings file belongs to another user") << false;
}

// The standing of such a game is lost: the store refuses the write, the game says so once and
// says goodbye as usual, so the player is not stopped by a broken settings folder.
void TestEndToEnd::theGamePlaysOnWhenItsSettingsCannotBeWritten() {
    QFETCH(bool, configIsAFile);
    Run run;
    run.player = playerAccount();
    if (!configIsAFile && !run.player.other)
        QSKIP("only root can give the settings file to another user and play as nobody");
    const QString tag = configIsAFile ? QStringLiteral("file") : QStringLiteral("foreign");
    run.programFolder = copyProgramFolder(tag);
    const QString config = m_scratch.filePath(tag + QStringLiteral("/config"));
    const QString runtime = m_scratch.filePath(tag + QStringLiteral("/runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(handTo(run.player, runtime, 0700));
    QVERIFY(handTo(run.player, m_scratch.filePath(tag), 0755));

    const QByteArray foreignContent = "[Options]\n1=77\nFirst=1\n";
    const QString iniFile = config + QStringLiteral("/Velquist/roulette.ini");
    if (configIsAFile) {
        QFile blocker(config);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder\n");
    } else {
        QVERIFY(QDir().mkpath(config + QStringLiteral("/Velquist")));
        QVERIFY(handTo(run.player, config, 0755));
        QFile foreign(iniFile);
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write(foreignContent);
        foreign.close();
        QVERIFY(handTo(Player{}, iniFile, 0600));
        QVERIFY(handTo(Player{}, config + QStringLiteral("/Velquist"), 0755));
    }
    run.environment = baseEnvironment(runtime);
    run.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    run.shots = QStringLiteral(E2E_SHOTS_DIR "/") + tag;
    run.standingLost = true;
    QDir(run.shots).removeRecursively();
    QVERIFY(QDir().mkpath(run.shots));

    playOneSpinAndEnd(run, 64);
    if (QTest::currentTestFailed())
        return;

    if (configIsAFile) {
        QVERIFY(QFileInfo(config).isFile());
    } else {
        QFile foreign(iniFile);
        QVERIFY(foreign.open(QIODevice::ReadOnly));
        QCOMPARE(foreign.readAll(), foreignContent);
    }
}

void TestEndToEnd::closingTheTableDuringTheCountUpWaitsForTheSpinThenEnds() {
    Run run;
    run.programFolder = copyProgramFolder(QStringLiteral("close"));
    const QString config = m_scratch.filePath(QStringLiteral("close/config"));
    const QString runtime = m_scratch.filePath(QStringLiteral("close/runtime"));
    QVERIFY(QDir().mkpath(config) && QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    run.environment = baseEnvironment(runtime);
    run.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    run.shots = QStringLiteral(E2E_SHOTS_DIR "/close");
    QDir(run.shots).removeRecursively();
    QVERIFY(QDir().mkpath(run.shots));

    playOneSpinAndEnd(run, 192, Then::CloseBoxDuringCountUp);
    if (QTest::currentTestFailed())
        return;

    // A game left by its close box stores no standing, and gives its lock back.
    QSettings store(config + QStringLiteral("/Velquist/roulette.ini"), QSettings::IniFormat);
    QVERIFY(!store.contains(QStringLiteral("Options/2")));
    QCOMPARE(QDir(runtime).entryList({QStringLiteral("*.lock")}, QDir::Files), QStringList{});
}

// The arrows walk the frame over the layout: from the zero along the middle row to 35, up to
// 34 and along the top row back to 1, down to 3 and along the bottom row to 36. Every number
// gets a chip of 1 (key 1, then Space), so the outcome is known whatever the ball does.
QStringList coverEveryNumberByKeys() {
    const QStringList place{QStringLiteral("1"), QStringLiteral("space")};
    const QString left = QStringLiteral("Left");
    const QString right = QStringLiteral("Right");
    const QString up = QStringLiteral("Up");
    const QString down = QStringLiteral("Down");
    QStringList keys{left};
    keys << place << left << place; // 0, then 2
    for (int i = 0; i < 11; ++i)
        keys << left << left << place; // 5 … 35
    keys << up << up << place;         // 34
    for (int i = 0; i < 11; ++i)
        keys << right << right << place;           // 31 … 1
    keys << down << down << down << down << place; // 3
    for (int i = 0; i < 11; ++i)
        keys << left << left << place; // 6 … 36
    return keys;
}

// A run of its own under name: a copy of the program folder, settings and runtime folders, and
// a clean folder for its screenshots.
void TestEndToEnd::prepareRun(Run& run, const QString& name) {
    run.programFolder = copyProgramFolder(name);
    const QString config = m_scratch.filePath(name + QStringLiteral("/config"));
    const QString runtime = m_scratch.filePath(name + QStringLiteral("/runtime"));
    QVERIFY(QDir().mkpath(config) && QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    run.environment = baseEnvironment(runtime);
    run.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    run.shots = QStringLiteral(E2E_SHOTS_DIR "/") + name;
    QDir(run.shots).removeRecursively();
    QVERIFY(QDir().mkpath(run.shots));
}

// Starts the game and takes the focused choice, 250 chips, with Enter on the start screen; the
// table window, or nothing when a step failed (and said which).
std::optional<Window> TestEndToEnd::startWithEnter(const Run& run) {
    const auto titled = [](const QString& title) {
        return [title](const Window& window) { return window.title == title; };
    };
    startGame(run);
    const auto table = waitForWindow(titled(kTableTitle), QStringLiteral("the table window"));
    const auto start = waitForWindow(titled(kStartTitle), QStringLiteral("the start screen"));
    if (!table || !start)
        return std::nullopt;
    pointAt(*start, {20, 330});
    keys({QStringLiteral("Return")});
    if (!waitUntilGone(start->id)) {
        qWarning("Enter on the start screen did not start the game");
        return std::nullopt;
    }
    return table;
}

// The frame shows on the zero with the first arrow, then walks down past the dozens to "Rouge".
QStringList rougeByKeys() {
    QStringList keys;
    for (const char* key : {"Left", "Down", "Down", "Left", "Down", "Left", "Left"})
        keys << QLatin1String(key);
    return keys;
}

void TestEndToEnd::aWholeGameIsPlayedWithTheKeyboardAlone() {
    Run run;
    prepareRun(run, QStringLiteral("keyboard"));
    if (QTest::currentTestFailed())
        return;
    const QString config = m_scratch.filePath(QStringLiteral("keyboard/config"));
    const auto titled = [](const QString& title) {
        return [title](const Window& window) { return window.title == title; };
    };
    const std::optional<Window> table = startWithEnter(run);
    QVERIFY2(table, "the game did not start with Enter on the start screen");

    // A quiet spot of the felt: the keys go to the table, and no help pops up there.
    const QPoint felt(640, 440);
    pointAt(*table, felt);
    keys(coverEveryNumberByKeys());
    const auto covered = [](const QImage& p) {
        for (int number = 0; number <= 36; ++number)
            if (share(p, numberArea(number), discTone(number)) > 0.15)
                return false;
        return true;
    };
    const QImage placed = shotOf(*table, run, QStringLiteral("k1-placed-by-keys"), covered);
    for (int number = 0; number <= 36; ++number)
        QVERIFY2(share(placed, numberArea(number), discTone(number)) <= 0.15,
                 qPrintable(QStringLiteral("no chip on %1 after placing by keys").arg(number)));

    // The help of the mouse: a dozen lights its numbers, the wheel shows what the next spin
    // risks, each in a popup inside the table window just below what it explains. The help
    // waits a moment before it shows, as tooltips do; until then the popup of the keyboard's
    // frame may still be on screen elsewhere.
    const auto litNumbers = [](const QImage& p) {
        std::vector<int> lit;
        for (int number = 1; number <= 36; ++number)
            if (share(p, numberArea(number), kGold) > 0.05)
                lit.push_back(number);
        return lit;
    };
    const auto popupCovers = [](const QRect& spot) {
        return [spot](const QImage& p) { return share(p, spot, kHelpNavy) > 0.4; };
    };
    std::vector<int> secondDozen(12);
    std::iota(secondDozen.begin(), secondDozen.end(), 13);
    pointAt(*table, {221 + 72, 16 + 232 + 24});
    const auto belowTheDozen = popupCovers(QRect(280, 320, 30, 15));
    const QImage dozenHelp =
        shotOf(*table, run, QStringLiteral("k2-tooltip-douzaine"),
               [&](const QImage& p) { return belowTheDozen(p) && litNumbers(p) == secondDozen; });
    QVERIFY2(belowTheDozen(dozenHelp), "pointing at a dozen showed no help below it");
    QCOMPARE(litNumbers(dozenHelp), secondDozen);
    // What the popups say is checked by the table's own tests; the pictures are for people.
    pointAt(*table, {683 + 48, 35 + 44});
    const auto belowTheWheel = popupCovers(QRect(762, 148, 28, 16));
    const QImage riskHelp = shotOf(*table, run, QStringLiteral("k3-risk-preview"), belowTheWheel);
    QVERIFY2(belowTheWheel(riskHelp), "pointing at the wheel showed no help below it");
    pointAt(*table, felt);

    keys({QStringLiteral("Escape"), QStringLiteral("space")});
    const auto wheel = waitForWindow([](const Window& w) { return w.client.size() == kWheelSize; },
                                     QStringLiteral("the wheel window after Escape and Space"));
    QVERIFY2(wheel, "Space after Escape did not spin");
    QVERIFY2(waitUntilGone(wheel->id), "the wheel window never closed");
    pointAt(*table, felt);

    // The win of 36 is counted in first; "Spielen" shows white text again once it is over.
    const QRect spielen(448, 480, 153, 33);
    const QImage ready = shotOf(*table, run, QStringLiteral("k4-after-spin"),
                                [&](const QImage& p) { return share(p, spielen, kWhite) > 0.004; });
    QVERIFY2(share(ready, spielen, kWhite) > 0.004, "the table never took input again");

    keys({QStringLiteral("F2")});
    const auto stats = waitForWindow(titled(QStringLiteral("Statistik dieses Spiels")),
                                     QStringLiteral("the statistics window"));
    QVERIFY2(stats, "F2 showed no statistics");
    shotOf(*stats, run, QStringLiteral("k5-statistics"));
    pointAt(*stats, {20, 20});
    keys({QStringLiteral("Escape")});
    QVERIFY2(waitUntilGone(stats->id), "Escape did not close the statistics");

    // Tab goes from "Spielen" to "Beenden", Space presses it.
    pointAt(*table, felt);
    keys({QStringLiteral("Tab"), QStringLiteral("space")});
    const auto result =
        waitForWindow(titled(QStringLiteral("Endstand")), QStringLiteral("\"Endstand\""));
    if (!result)
        shotOf(*table, run, QStringLiteral("k6-no-endstand"));
    QVERIFY2(result, "Tab and Space showed no \"Endstand\"");
    pointAt(*result, {20, 30});
    keys({QStringLiteral("Return")});
    const auto farewell =
        waitForWindow(titled(QStringLiteral("Spielende")), QStringLiteral("\"Spielende\""));
    QVERIFY2(farewell, "no \"Spielende\" after \"Endstand\"");
    pointAt(*farewell, {20, 30});
    keys({QStringLiteral("Return")});
    QVERIFY2(m_game.waitForFinished(kStepTimeoutMs), "the game did not end after \"Spielende\"");
    QCOMPARE(m_game.exitCode(), 0);

    QSettings store(config + QStringLiteral("/Velquist/roulette.ini"), QSettings::IniFormat);
    QCOMPARE(store.value(QStringLiteral("Options/1")).toString(), QStringLiteral("-1"));
    // The record: one game of 250 chips, one spin with 37 chips on the table, one chip down.
    QFile record(config + QStringLiteral("/Velquist/roulette.bilanz"));
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QByteArray recorded = record.readAll();
    QVERIFY2(recorded.contains("\n1 1 1 37 -1 -1 -1 "), recorded.constData());
}

// One chip on "Rouge", placed by keys; F3 opens "Prognose", and its figures are read the way a
// screen reader reads them. Over 10 spins with 250 chips the game cannot stop, so being ahead
// is the binomial chance of more than 5 wins out of 10 at 18/37 each.
void TestEndToEnd::theOutlookOpensWithF3AndAScreenReaderHearsItsChances() {
    const QString dbusDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    QVERIFY2(!dbusDaemon.isEmpty(), qPrintable(missingToolMessage(QStringLiteral("dbus-daemon"),
                                                                  QStringLiteral("dbus-daemon"))));
    QVERIFY2(QFileInfo::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")),
             qPrintable(missingToolMessage(QStringLiteral("at-spi-bus-launcher"),
                                           QStringLiteral("at-spi2-core"))));
    Run run;
    prepareRun(run, QStringLiteral("outlook"));
    if (QTest::currentTestFailed())
        return;
    // A session bus of the test's own; the accessibility bus starts on it when asked for.
    QProcess bus;
    bus.setProcessEnvironment(run.environment);
    bus.start(dbusDaemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")});
    QVERIFY2(bus.waitForStarted(kStepTimeoutMs), qPrintable(bus.errorString()));
    const auto stopBus = qScopeGuard([&bus] {
        bus.terminate();
        if (!bus.waitForFinished(5000))
            bus.kill();
    });
    QElapsedTimer clock;
    clock.start();
    while (!bus.canReadLine() && clock.elapsed() < kStepTimeoutMs)
        bus.waitForReadyRead(200);
    const QString address = QString::fromLatin1(bus.readLine()).trimmed();
    QVERIFY2(!address.isEmpty(), "the session bus reported no address");

    run.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    run.environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    const auto titled = [](const QString& title) {
        return [title](const Window& window) { return window.title == title; };
    };

    const std::optional<Window> table = startWithEnter(run);
    QVERIFY2(table, "the game did not start with Enter on the start screen");

    const QPoint felt(640, 440);
    pointAt(*table, felt);
    keys(rougeByKeys());
    keys({QStringLiteral("1"), QStringLiteral("space"), QStringLiteral("F3")});
    const auto outlook =
        waitForWindow(titled(QStringLiteral("Prognose")), QStringLiteral("the outlook window"));
    QVERIFY2(outlook, "F3 showed no outlook");
    shotOf(*outlook, run, QStringLiteral("o1-outlook"));

    ScreenReader reader(address);
    const QString aheadPrefix =
        QStringLiteral("Chance, über dem heutigen Stand von 250 zu liegen: ");
    QStringList heard;
    QString ahead;
    clock.restart();
    while (ahead.isEmpty() && clock.elapsed() < kStepTimeoutMs) {
        heard = reader.namesInWindow(QStringLiteral("Prognose"));
        for (const QString& name : heard)
            if (name.startsWith(aheadPrefix))
                ahead = name;
        if (ahead.isEmpty())
            QThread::msleep(200);
    }
    QVERIFY2(!ahead.isEmpty(),
             qPrintable(QStringLiteral("heard: ") + heard.join(QStringLiteral(" | "))));
    QVERIFY2(heard.contains(QStringLiteral("Prognose: diese Einsätze 10 Drehungen lang")),
             qPrintable(heard.join(QStringLiteral(" | "))));
    QVERIFY(heard.contains(QStringLiteral("Erwarteter Verlust: 0,03 Jetons je Drehung")));
    const double p = 18.0 / 37.0;
    double binomial = 0.0;
    for (int wins = 6; wins <= 10; ++wins) {
        double ways = 1.0;
        for (int i = 0; i < wins; ++i)
            ways = ways * (10 - i) / (i + 1);
        binomial += ways * std::pow(p, wins) * std::pow(1 - p, 10 - wins);
    }
    const QString shown = ahead.mid(aheadPrefix.size());
    QCOMPARE(shown,
             QString::number(100 * binomial, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) +
                 QStringLiteral(" %"));
}

// A 250-chip game with a chip on every number, one spin with Escape and Space, then "Beenden".
// With pressKeysMeanwhile, the keys that act on the table are pressed again and again while the
// wheel turns, while the win is counted in and during the pause after it. Gives the table once
// the spin has ended, and whether a window came up that the keys must not open.
QImage TestEndToEnd::spinOnceByKeys(const QString& name, bool pressKeysMeanwhile) {
    Run run;
    prepareRun(run, name);
    if (QTest::currentTestFailed())
        return {};
    const QString config = m_scratch.filePath(name + QStringLiteral("/config"));
    const auto titled = [](const QString& title) {
        return [title](const Window& window) { return window.title == title; };
    };

    const std::optional<Window> table = startWithEnter(run);
    if (!table)
        return {};
    const QPoint felt(640, 440);
    pointAt(*table, felt);
    keys(coverEveryNumberByKeys());

    const QStringList meddling{QStringLiteral("BackSpace"), QStringLiteral("0"),
                               QStringLiteral("5"),         QStringLiteral("Left"),
                               QStringLiteral("Up"),        QStringLiteral("Escape"),
                               QStringLiteral("space"),     QStringLiteral("F2")};
    keys({QStringLiteral("Escape"), QStringLiteral("space")});
    const auto wheel = waitForWindow([](const Window& w) { return w.client.size() == kWheelSize; },
                                     QStringLiteral("the wheel window"));
    if (!wheel)
        return {};
    const QRect spielen(448, 480, 153, 33);
    const auto ready = [&](const QImage& p) { return share(p, spielen, kWhite) > 0.004; };
    if (pressKeysMeanwhile) {
        while (findWindow([&](const Window& w) { return w.id == wheel->id; }))
            keys(meddling);
        // The win of 36 is counted in from 5.9 s after the wheel has gone, for about 0.9 s;
        // the pause of 1.2 s follows. A key that comes after the pause acts, as it should, so
        // the keys stop well inside the count-up, and only a prompt sight of its end sends a
        // short round into the pause.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 6000) {
            for (int k = 0; k < meddling.size() && clock.elapsed() < 6000; k += 2)
                keys(meddling.mid(k, 2));
        }
        while (!ready(screen().copy(table->client)) && clock.elapsed() < kStepTimeoutMs)
            QThread::msleep(50);
        if (clock.elapsed() < 7300)
            keys({QStringLiteral("BackSpace"), QStringLiteral("0")});
        else
            qInfo("the end of the count-up was seen too late to press keys in the pause");
    } else {
        if (!waitUntilGone(wheel->id))
            return {};
        // "Spielen" stays white until the table has settled the spin and greyed it.
        QThread::msleep(1000);
    }
    shotOf(*table, run, QStringLiteral("spin-ended"), ready);
    // Past the pause, the bets are paid again for the next spin.
    QThread::msleep(2000);
    parkPointer();
    const QImage after = shotOf(*table, run, QStringLiteral("after-pause"));
    const bool stray = findWindow(titled(QStringLiteral("Statistik dieses Spiels"))) ||
                       findWindow(titled(QStringLiteral("Sorry!")));
    if (stray) {
        qWarning("a window came up that the keys of a spin must not open");
        return {};
    }

    pointAt(*table, felt);
    keys({QStringLiteral("Tab"), QStringLiteral("space")});
    const auto result =
        waitForWindow(titled(QStringLiteral("Endstand")), QStringLiteral("\"Endstand\""));
    if (!result)
        return {};
    pointAt(*result, {20, 30});
    keys({QStringLiteral("Return")});
    const auto farewell =
        waitForWindow(titled(QStringLiteral("Spielende")), QStringLiteral("\"Spielende\""));
    if (!farewell)
        return {};
    pointAt(*farewell, {20, 30});
    keys({QStringLiteral("Return")});
    if (!m_game.waitForFinished(kStepTimeoutMs))
        return {};
    QSettings store(config + QStringLiteral("/Velquist/roulette.ini"), QSettings::IniFormat);
    if (store.value(QStringLiteral("Options/1")).toString() != QStringLiteral("-1")) {
        qWarning("standing %s", qPrintable(store.value(QStringLiteral("Options/1")).toString()));
        return {};
    }
    return after;
}

// Backspace during the count-up took bets off, "0" picked up the 10 chip once the balance
// passed 10, Escape stopped the count-up's clicks and F2 opened the statistics. The displays and
// the chips on the table after such a spin must read as after a spin without those keys.
void TestEndToEnd::keysPressedDuringTheSpinChangeNothing() {
    QImage quiet = spinOnceByKeys(QStringLiteral("quiet"), false);
    QVERIFY2(!quiet.isNull(), "the game without keys during the spin did not play through");
    QImage meddled = spinOnceByKeys(QStringLiteral("meddled"), true);
    QVERIFY2(!meddled.isNull(), "the game with keys during the spin did not play through");
    // The two spins come up on numbers of their own, and the marker of the number that came up
    // lies beside its chip until the next placement: its place is left out on every number.
    for (QImage* shot : {&quiet, &meddled}) {
        QPainter blank(shot);
        for (int number = 0; number <= 36; ++number) {
            const QPoint centre = numberArea(number).center();
            blank.fillRect(QRect(centre + QPoint(0, 2), QSize(24, 24)), Qt::magenta);
        }
    }
    const struct {
        const char* name;
        QRect area;
    } displays[] = {{"Ihr Pot", {728, 176, 65, 35}},
                    {"Einsatz", {600, 280, 65, 35}},
                    {"Gewinn", {600, 352, 65, 35}},
                    {"the layout below the board", {0, 30, 585, 346}}};
    for (const auto& display : displays)
        QVERIFY2(quiet.copy(display.area) == meddled.copy(display.area),
                 qPrintable(QStringLiteral("%1 differs").arg(QLatin1String(display.name))));
}

// A game with bets on the table is killed; the next start asks in the game's own window, "Ja" is
// clicked, and the table shows the same balance, stake and chips as before the kill, with no
// start screen.
void TestEndToEnd::aKilledGameComesBackWithItsBetsAfterJa() {
    Run run;
    prepareRun(run, QStringLiteral("resume"));
    const QString config = m_scratch.filePath(QStringLiteral("resume/config"));
    const auto titled = [](const QString& title) {
        return [title](const Window& window) { return window.title == title; };
    };
    const QRect balanceDisplay(728, 176, 65, 35);
    const QRect stakeDisplay(600, 280, 65, 35);
    const std::array<int, 3> betOn{17, 0, 36};
    const auto covered = [&betOn](const QImage& p) {
        return std::all_of(betOn.begin(), betOn.end(), [&p](int number) {
            return share(p, numberArea(number), discTone(number)) <= 0.15;
        });
    };

    std::optional<Window> table = startWithEnter(run);
    QVERIFY2(table, "the game did not start with 250 chips");
    parkPointer();
    const QImage fresh = shotOf(*table, run, QStringLiteral("1-fresh"), [](const QImage& p) {
        return share(p, numberArea(0), kGreen) > 0.3;
    });
    // The chips of 10, 5 and 1 beside the table.
    click(*table, {640 + 16, 216 + 14});
    click(*table, pointOnDisc(17));
    click(*table, {616 + 16, 184 + 14});
    click(*table, pointOnDisc(0));
    click(*table, {592 + 16, 224 + 14});
    click(*table, pointOnDisc(36));
    parkPointer();
    const QImage placed = shotOf(*table, run, QStringLiteral("2-placed"), covered);
    QVERIFY2(covered(placed), "the chips are not on 17, 0 and 36");
    QVERIFY2(placed.copy(balanceDisplay) != fresh.copy(balanceDisplay),
             "the balance did not change as the chips were placed");

    const QString journal = config + QStringLiteral("/Velquist/roulette.journal");
    QElapsedTimer clock;
    clock.start();
    const auto journalHolds = [&journal](const QByteArray& text) {
        QFile in(journal);
        return in.open(QIODevice::ReadOnly) && in.readAll().contains(text);
    };
    while (!journalHolds("balance 234 ") && clock.elapsed() < kStepTimeoutMs)
        QThread::msleep(50);
    QVERIFY2(journalHolds("balance 234 "), "the journal never held the three bets");
    // A game that had ended by itself has no process id, and kill(0) would end the test runner.
    const auto pid = static_cast<pid_t>(m_game.processId());
    QVERIFY2(pid > 0, "the game ended before it was killed");
    ::kill(pid, SIGKILL);
    QVERIFY(m_game.waitForFinished(kStepTimeoutMs));
    QVERIFY(waitUntilGone(table->id));

    startGame(run);
    table = waitForWindow(titled(kTableTitle), QStringLiteral("the table window again"));
    QVERIFY2(table, "no table window after the restart");
    const auto question =
        waitForWindow(titled(QStringLiteral("Achtung")), QStringLiteral("the question"));
    QVERIFY2(question, "the restarted game asked nothing");
    QCOMPARE(question->client.size(), kMessageSize);
    shotOf(*question, run, QStringLiteral("3-question"));
    click(*question, {64 + 40, 216 + 16});
    QVERIFY2(waitUntilGone(question->id), "\"Ja\" did not close the question");
    parkPointer();

    const QImage resumed = shotOf(*table, run, QStringLiteral("4-resumed"), [&](const QImage& p) {
        return covered(p) && p.copy(balanceDisplay) == placed.copy(balanceDisplay);
    });
    QVERIFY2(resumed.copy(balanceDisplay) == placed.copy(balanceDisplay),
             "the balance shown is not the one before the kill");
    QVERIFY2(resumed.copy(stakeDisplay) == placed.copy(stakeDisplay),
             "the stake shown is not the one before the kill");
    for (int number = 0; number <= 36; ++number) {
        const bool bet = std::find(betOn.begin(), betOn.end(), number) != betOn.end();
        QVERIFY2(
            (share(resumed, numberArea(number), discTone(number)) <= 0.15) == bet,
            qPrintable(QStringLiteral("the chips on %1 are not as before the kill").arg(number)));
    }
    // The start screen opens shortly after the table shows; "Ja" goes on without it.
    QThread::msleep(1500);
    QVERIFY2(!findWindow(titled(kStartTitle)), "the start screen opened over the resumed game");
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "test_endtoend.moc"
