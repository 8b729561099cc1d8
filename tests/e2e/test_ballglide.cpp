// The ball as a player sees it on a real X server: the built game is played to a spin with real
// clicks, and the wheel window's pixels are taken from the server each time they change, all
// through the run. The game says at debug level which start and run-out it drew, so the run's
// plan is known before the ball moves; every picture is then judged against where the plan had
// the ball at the moment the picture was taken.

#include "e2esupport.h"
#include "wheelwatch.h"

#include "assets/art.h"
#include "game/game.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

using namespace e2e;

namespace {

constexpr int kPlaces = 37;
// One refresh of the test server's display: the picture may show a position up to one frame
// old, since the ball is moved once a frame.
constexpr double kFrameMs = 1000.0 / 60.0;
// What a picture's judgement allows besides, from honest runs on this machine: the lag of the
// seen ball behind the run's pace while it runs fast (where a fraction of a place pins a moment
// to the millisecond) was -3.8 to -3.0 / 0.0 / 10.6 to 12.3 / 13.4 to 17.0 ms at the 5th / 50th
// / 95th / 99th percentile over three runs with the machine otherwise idle. Ahead by up to 4 ms:
// the plan's clock starts when the game opens the window, a little before the server maps it.
// Behind: the picture shows the last frame, up to a refresh old, and the game's painting and
// the server's copying come on top; 6 ms beyond the frame leave room for them. Taking a picture
// lasts 0.1 ms (median), 0.5-1.3 ms (99 %), and is judged over its whole span. With two busy
// loops beside the game the 95th percentile rose to 8-40 ms: those held-up frames count
// against the shares below.
constexpr double kPaintLatencyMs = 6.0;
constexpr double kMapLatencyMs = 4.0;
// How far the ball's seen centre may stray from its drawn one (the light falls on it from the
// upper left), in places; a place is about 20 pixels of ring.
constexpr double kSightSlack = 0.12;
// A ball drawn further than this from every place is between two.
constexpr double kBetween = 0.2;
// How much of the moving run the judgements must hold for. A machine that stalls the game (a
// sanitizer build beside it on two cores) makes a few frames late; they are judged at the
// moment they were taken, so they count against these shares, not against the run.
constexpr double kOnScheduleShare = 0.85;
constexpr double kBetweenShare = 0.25;
// How far behind its plan the whole run may fall on a busy machine: measured up to 7 % of the
// run (0.47 s) with two busy loops beside it on the two cores, 13 % once at a load of 9; a run
// at half the pace falls behind by all of it.
constexpr double kLateShare = 0.25;
// The settling hops after the last step.
constexpr double kHopsMs = 250.0;

struct Point {
    double x;
    double y;
};

// The ball's centres round the ring, in the window: the picture lies inside a thin frame.
std::array<Point, kPlaces> placeCentres() {
    std::array<Point, kPlaces> centres{};
    for (int p = 0; p < kPlaces; ++p)
        centres[std::size_t(p)] = {art::kBallPlaces[std::size_t(p)].x() + kThinFrame + 6.5,
                                   art::kBallPlaces[std::size_t(p)].y() + kThinFrame + 6.5};
    return centres;
}

// The ball glides straight from one place to the next: where on that path of places a point
// lies, as the number of places from place 0 (place 3 and a half way on: 3.5).
double ringPosition(Point seen, const std::array<Point, kPlaces>& centres) {
    double best = 1e9;
    double position = 0;
    for (int p = 0; p < kPlaces; ++p) {
        const Point a = centres[std::size_t(p)];
        const Point b = centres[std::size_t((p + 1) % kPlaces)];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double f =
            std::clamp(((seen.x - a.x) * dx + (seen.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        const double distance = std::hypot(seen.x - a.x - f * dx, seen.y - a.y - f * dy);
        if (distance < best) {
            best = distance;
            position = p + f;
        }
    }
    return position;
}

double wrapped(double places) {
    return std::fmod(std::fmod(places, kPlaces) + kPlaces, kPlaces);
}

// Where the plan has the ball at `ms` after the opening, as places run since the start place:
// still until the ball starts, then gliding evenly from each step's place to the next so as to
// reach it when it is due, and still on the last.
double plannedPlaces(const game::SpinPlan& plan, double ms) {
    double fromMs = game::kWheelStartDelayMs;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const double dueMs = plan.steps[i].atMs;
        if (ms < dueMs)
            return double(i) + std::clamp((ms - fromMs) / std::max(1.0, dueMs - fromMs), 0.0, 1.0);
        fromMs = dueMs;
    }
    return double(plan.steps.size());
}

// The moment at which the plan has the ball `places` on: the first such moment.
double plannedMoment(const game::SpinPlan& plan, double places) {
    double low = 0;
    double high = plan.endMs;
    for (int i = 0; i < 40; ++i) {
        const double middle = (low + high) / 2;
        (plannedPlaces(plan, middle) < places ? low : high) = middle;
    }
    return high;
}

// The ring of pixels the ball can cover, with a small margin for the hops.
struct Band {
    std::vector<int> x;
    std::vector<int> y;
};

Band ballBand(const std::array<Point, kPlaces>& centres) {
    Band band;
    for (int y = 0; y < kWheelSize.height(); ++y) {
        for (int x = 0; x < kWheelSize.width(); ++x) {
            const Point here{double(x), double(y)};
            const double position = ringPosition(here, centres);
            const int p = int(position) % kPlaces;
            const double f = position - std::floor(position);
            const Point a = centres[std::size_t(p)];
            const Point b = centres[std::size_t((p + 1) % kPlaces)];
            if (std::hypot(a.x + f * (b.x - a.x) - x, a.y + f * (b.y - a.y) - y) <= 11.0) {
                band.x.push_back(x);
                band.y.push_back(y);
            }
        }
    }
    return band;
}

struct Frame {
    double fromMs;
    double toMs;
    std::vector<std::uint32_t> band;
};

int brightness(std::uint32_t c) {
    return int((c >> 16) & 0xff) + int((c >> 8) & 0xff) + int(c & 0xff);
}

// The wheel without its ball: for every pixel of the band, the median of pictures taken all
// through the run, in each of which the ball lay somewhere else.
std::vector<std::uint32_t> bareWheel(const std::vector<Frame>& frames) {
    constexpr std::size_t kPictures = 15;
    std::vector<std::uint32_t> bare(frames.front().band.size());
    std::vector<std::uint32_t> values;
    for (std::size_t i = 0; i < bare.size(); ++i) {
        values.clear();
        for (std::size_t k = 0; k < kPictures; ++k)
            values.push_back(frames[(k * (frames.size() - 1)) / (kPictures - 1)].band[i]);
        std::uint32_t pixel = 0;
        for (int shift : {0, 8, 16}) {
            std::vector<std::uint32_t> channel;
            for (std::uint32_t v : values)
                channel.push_back((v >> shift) & 0xff);
            std::nth_element(channel.begin(), channel.begin() + kPictures / 2, channel.end());
            pixel |= channel[kPictures / 2] << shift;
        }
        bare[i] = pixel;
    }
    return bare;
}

// The light grey ball is far brighter than the pockets it rolls over; its shadow is darker.
std::optional<Point> ballSeen(const Frame& frame, const std::vector<std::uint32_t>& bare,
                              const Band& band) {
    double x = 0;
    double y = 0;
    int count = 0;
    for (std::size_t i = 0; i < bare.size(); ++i) {
        if (brightness(frame.band[i]) - brightness(bare[i]) > 150) {
            x += band.x[i];
            y += band.y[i];
            ++count;
        }
    }
    if (count < 20)
        return std::nullopt;
    return Point{x / count, y / count};
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

} // namespace

class TestBallGlide : public QObject, private XDriver {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void theBallGlidesOnItsPlansScheduleAndRestsOnItsLastPlace();

private:
    QString m_xvfbPath;
    QProcess m_xvfb;
    QProcess m_game;
    QTemporaryDir m_scratch;
};

void TestBallGlide::initTestCase() {
    const QString missing = findTools({
        {&m_xvfbPath, QStringLiteral("Xvfb"), QStringLiteral("xvfb")},
        {&m_xdotoolPath, QStringLiteral("xdotool"), QStringLiteral("xdotool")},
    });
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY(m_scratch.isValid());
    m_xvfb.setProgram(m_xvfbPath);
    m_xvfb.setArguments(xvfbArguments(QStringLiteral("1280x1024x24")));
    m_xvfb.start();
    QVERIFY2(m_xvfb.waitForStarted(kStepTimeoutMs), qPrintable(m_xvfb.errorString()));
    m_display = displayOf(m_xvfb);
    QVERIFY2(!m_display.isEmpty(), "Xvfb reported no display");
}

void TestBallGlide::cleanupTestCase() {
    for (QProcess* process : {&m_game, &m_xvfb}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
    }
}

void TestBallGlide::theBallGlidesOnItsPlansScheduleAndRestsOnItsLastPlace() {
    const QString folder = qEnvironmentVariable("ROULETTE_PROGRAM_DIR");
    QVERIFY(QDir().mkpath(m_scratch.filePath(QStringLiteral("config"))));
    QVERIFY(QDir().mkpath(m_scratch.filePath(QStringLiteral("runtime"))));
    QVERIFY(QFile::setPermissions(m_scratch.filePath(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_scratch.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       m_scratch.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("roulette.game.debug=true"));
    environment.remove(QStringLiteral("XAUTHORITY"));
    m_game.setProcessEnvironment(environment);
    m_game.setProgram(folder + QStringLiteral("/roulette"));
    const QString gameLog = m_scratch.filePath(QStringLiteral("game.log"));
    m_game.setStandardErrorFile(gameLog);
    m_game.start();
    QVERIFY2(m_game.waitForStarted(kStepTimeoutMs), qPrintable(m_game.errorString()));

    const auto titled = [](const QString& title) {
        return [title](const Window& window) { return window.title == title; };
    };
    const auto table = waitForWindow(titled(kTableTitle), QStringLiteral("the table window"));
    const auto start = waitForWindow(titled(kStartTitle), QStringLiteral("the start screen"));
    QVERIFY(table && start);
    pointAt(*start, {20, 330});
    keys({QStringLiteral("Return")});
    QVERIFY2(waitUntilGone(start->id), "Enter on the start screen did not start the game");
    // A chip of 1 on the 17.
    click(*table, {592 + 16, 224 + 14});
    click(*table, {312, 132});

    const std::array<Point, kPlaces> centres = placeCentres();
    // Worked out before the wheel opens, so that its first pictures are not missed.
    const Band band = ballBand(centres);
    // Listening before "Spielen" is pressed, so that the wheel's mapping is seen as it happens.
    WindowWatch watch(m_display);
    QVERIFY2(watch.error().isEmpty(), qPrintable(watch.error()));
    const QPoint spin = table->client.topLeft() + QPoint(448 + 76, 480 + 16);
    QProcess press;
    QProcessEnvironment pressEnvironment = QProcessEnvironment::systemEnvironment();
    pressEnvironment.insert(QStringLiteral("DISPLAY"), m_display);
    press.setProcessEnvironment(pressEnvironment);
    press.start(m_xdotoolPath,
                {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(spin.x()),
                 QString::number(spin.y()), QStringLiteral("click"), QStringLiteral("1"),
                 QStringLiteral("mousemove"), QStringLiteral("1270"), QStringLiteral("1014")});
    QVERIFY2(watch.waitForMap(kWheelSize, kStepTimeoutMs), qPrintable(watch.error()));

    std::vector<Frame> frames;
    std::vector<double> takingMs;
    std::vector<std::pair<double, QImage>> kept;
    watch.record(20000, 100, [&](const WatchedFrame& picture) {
        Frame frame{picture.fromMs, picture.toMs, {}};
        frame.band.reserve(band.x.size());
        for (std::size_t i = 0; i < band.x.size(); ++i)
            frame.band.push_back(picture.pixel(band.x[i], band.y[i]) & 0xffffff);
        frames.push_back(std::move(frame));
        takingMs.push_back(picture.toMs - picture.fromMs);
        // A picture every half second for a look afterwards, written once the run is over.
        if (picture.fromMs >= 500.0 * double(kept.size())) {
            const QImage view(reinterpret_cast<const uchar*>(picture.pixels), picture.width,
                              picture.height, picture.pixelsPerLine * 4, QImage::Format_RGB32);
            kept.push_back({picture.fromMs, view.copy()});
        }
    });
    QVERIFY2(watch.error().isEmpty(), qPrintable(watch.error()));
    const QString shots = QStringLiteral(E2E_SHOTS_DIR "/ball_glide");
    QDir(shots).removeRecursively();
    QDir().mkpath(shots);
    for (const auto& [ms, image] : kept)
        image.save(shots + QStringLiteral("/%1ms.png").arg(qRound(ms), 5, 10, QLatin1Char('0')));
    press.waitForFinished(kStepTimeoutMs);

    QFile logFile(gameLog);
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    const QString log = QString::fromLocal8Bit(logFile.readAll());
    const QRegularExpressionMatch drawn =
        QRegularExpression(QStringLiteral("start place (\\d+), run-out (\\d+)")).match(log);
    QVERIFY2(drawn.hasMatch(),
             qPrintable(QStringLiteral("the game did not say what it drew: ") + log));
    const game::SpinPlan plan = game::PlanSpin(std::int16_t(drawn.captured(1).toInt()),
                                               std::int16_t(drawn.captured(2).toInt()));
    QVERIFY2(frames.size() > 100, qPrintable(QStringLiteral("%1 pictures").arg(frames.size())));
    const double lastStepMs = plan.steps.back().atMs;
    QVERIFY2(frames.back().fromMs > lastStepMs + kHopsMs,
             qPrintable(QStringLiteral("the window closed %1 ms after its mapping, the plan's last "
                                       "step is due at %2 ms")
                            .arg(frames.back().fromMs)
                            .arg(lastStepMs)));

    const std::vector<std::uint32_t> bare = bareWheel(frames);
    int moving = 0;
    int unseen = 0;
    int onSchedule = 0;
    int between = 0;
    std::vector<double> lags;
    QStringList strays;
    std::optional<double> restingAt;
    int resting = 0;
    int restingOnPlace = 0;
    // How far the game's run has fallen behind its plan: a step that a busy machine made late
    // moves the rest of the run on rather than being made up by hurried steps, so the ball
    // keeps the plan's pace from the last stall on. Taken as the median lag of the last
    // pictures: a ball that ran at a pace of its own would leave it behind within a few frames.
    std::deque<double> recentLags;
    double late = 0;
    double ranSoFar = 0;
    for (const Frame& frame : frames) {
        const std::optional<Point> seen = ballSeen(frame, bare, band);
        if (frame.fromMs > lastStepMs + late + kHopsMs + kFrameMs + kPaintLatencyMs) {
            ++resting;
            if (seen) {
                restingAt = ringPosition(*seen, centres);
                const double off = std::abs(wrapped(*restingAt - plan.restPlace + 18.5) - 18.5);
                restingOnPlace += off <= kSightSlack ? 1 : 0;
            }
        }
        const double earliestMs = frame.fromMs - kFrameMs - kPaintLatencyMs - late;
        const double latestMs = frame.toMs + kMapLatencyMs - late;
        if (earliestMs <= game::kWheelStartDelayMs || latestMs >= lastStepMs)
            continue;
        ++moving;
        if (!seen) {
            ++unseen;
            continue;
        }
        const double position = ringPosition(*seen, centres);
        const double run = wrapped(position - plan.start);
        const double low = plannedPlaces(plan, earliestMs);
        const double high = plannedPlaces(plan, latestMs);
        // The same spot comes round every lap; the ball only ever runs on, by far less than a
        // lap from one picture to the next, so the laps are counted from picture to picture.
        const double ahead = wrapped(run - ranSoFar);
        ranSoFar += ahead > kPlaces - 2 ? ahead - kPlaces : ahead;
        const double unwrapped = ranSoFar;
        if (unwrapped >= low - kSightSlack && unwrapped <= high + kSightSlack)
            ++onSchedule;
        else if (strays.size() < 8)
            strays << QStringLiteral("at %1-%2 ms seen %3 places on, the plan %4-%5")
                          .arg(frame.fromMs, 0, 'f', 1)
                          .arg(frame.toMs, 0, 'f', 1)
                          .arg(unwrapped, 0, 'f', 2)
                          .arg(low, 0, 'f', 2)
                          .arg(high, 0, 'f', 2);
        const double fromPlace = std::abs(position - std::round(position));
        between += fromPlace > kBetween ? 1 : 0;
        const double lag = (frame.fromMs + frame.toMs) / 2 - plannedMoment(plan, unwrapped);
        recentLags.push_back(lag);
        if (recentLags.size() > 10)
            recentLags.pop_front();
        late = std::max(0.0, percentile({recentLags.begin(), recentLags.end()}, 0.5));
        // Only while the ball runs fast does a place's fraction pin a moment down to the
        // millisecond; in the run-out a pixel of sight is tens of milliseconds.
        if (frame.toMs < plan.steps[std::size_t(plan.fastSteps - 1)].atMs)
            lags.push_back(lag - late);
    }

    qInfo("plan: start place %d, run-out %d, last step at %d ms; %d pictures, %d while moving "
          "(%d without a ball), %d on schedule, %d between places, %.0f ms behind the plan at "
          "the end; taking a picture %.2f ms (median), %.2f ms (99 %%); lag behind the run's "
          "pace %.1f / %.1f / %.1f / %.1f ms (5, 50, 95, 99 %%)",
          plan.start, plan.runOut, int(lastStepMs), int(frames.size()), moving, unseen, onSchedule,
          between, late, percentile(takingMs, 0.5), percentile(takingMs, 0.99),
          percentile(lags, 0.05), percentile(lags, 0.5), percentile(lags, 0.95),
          percentile(lags, 0.99));
    QVERIFY2(late <= kLateShare * lastStepMs,
             qPrintable(QStringLiteral("the run fell %1 ms behind its plan").arg(late)));
    QVERIFY2(moving > 100, qPrintable(QStringLiteral("%1 pictures while moving").arg(moving)));
    QVERIFY2(unseen * 20 < moving,
             qPrintable(QStringLiteral("no ball in %1 of %2 pictures").arg(unseen).arg(moving)));
    QVERIFY2(onSchedule >= kOnScheduleShare * moving,
             qPrintable(QStringLiteral("%1 of %2 pictures where the plan had the ball; first "
                                       "strays: %3")
                            .arg(onSchedule)
                            .arg(moving)
                            .arg(strays.join(QStringLiteral("; ")))));
    QVERIFY2(between >= kBetweenShare * moving,
             qPrintable(QStringLiteral("the ball was between places in %1 of %2 pictures")
                            .arg(between)
                            .arg(moving)));
    QVERIFY2(restingAt, "no picture of the resting ball");
    QVERIFY2(restingOnPlace == resting && restingOnPlace > 0,
             qPrintable(QStringLiteral("the ball rested on its place %4 in %1 of %2 pictures, last "
                                       "seen %3 places round")
                            .arg(restingOnPlace)
                            .arg(resting)
                            .arg(*restingAt, 0, 'f', 2)
                            .arg(plan.restPlace)));
}

QTEST_MAIN(TestBallGlide)
#include "test_ballglide.moc"
