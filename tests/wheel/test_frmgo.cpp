/*
 * Tests the spin window frmGo by calling its four timer handlers directly, through member
 * pointers, instead of waiting on real timers. Each test builds a test environment and a window
 * with a chosen start place and run-out, steps it, and then checks the ball's place, the label's
 * text and colour, the timer intervals and the recorded sound requests. Other tests check the
 * window flags, its centring, the painted frame and the label's contrast against what lies behind
 * it. Only the last test runs the real modal loop from start to close.
 */
#include "wheel/frmgo.h"

#include "platform/dialogframe.h"
#include "platform/events.h"
#include "settings/settings.h"
#include "tests/support/fakes.h"

#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// One window with its own environment, loaded with the plan of a start place and the run-out
// that a random value draws.
struct Wheel {
    // The plan is set before load(), and the tests read RunOut and ballPlace() back from it
    // straight after construction.
    Wheel(std::int16_t start, float r) {
        go.setPlan(game::PlanSpin(start, game::RunOut(r)));
        go.load();
    }

    // Declared before go, so the environment is built first and destroyed last, outliving the
    // window.
    testing::TestEnvironment env;
    frmGo go;
};

using Handler = void (frmGo::*)();
// Pairs each timer with the handler its timeout would run, in the order of the phases. tick()
// takes the first timer that is on, so this order decides which handler runs if several are on.
const std::array<std::pair<platform::PreciseTimer * frmGo::*, Handler>, 4> kTicks = {{
    {&frmGo::startTimer, &frmGo::startRun},
    {&frmGo::fastStepTimer, &frmGo::stepFast},
    {&frmGo::slowStepTimer, &frmGo::stepSlow},
    {&frmGo::restTimer, &frmGo::finish},
}};

// Lets the tests assert that exactly one timer runs during a spin, and that none runs once it has
// finished.
int enabledTimers(const frmGo& go) {
    int count = 0;
    for (const auto& [timer, handler] : kTicks)
        count += (go.*timer)->isEnabled() ? 1 : 0;
    return count;
}

// Runs the handler of the timer that is on, as the event loop would; false when none is on.
bool tick(frmGo& go) {
    // With the usual single enabled timer, this runs that phase's handler once and leaves the
    // timers as the handler sets them for the next tick.
    for (const auto& [timer, handler] : kTicks) {
        if ((go.*timer)->isEnabled()) {
            (go.*handler)();
            return true;
        }
    }
    return false;
}

// A result of 1 means the ball is drawn on exactly one place, with no copy left behind after a
// step.
int ballImages(const frmGo& go) {
    int count = 0;
    for (const platform::Image* place : go.ballPlaces)
        count += place->hasPicture() ? 1 : 0;
    return count;
}

// The WindowText colour of the label's palette, which the tests compare with the expected greys.
QColor labelColour(const frmGo& go) {
    return go.numberLabel->palette().color(QPalette::WindowText);
}

// Keeps the verb and drops the directory from the path. For example, "play /a/b/SOUND6.WAV" has
// its blank at 4 and becomes "play SOUND6.WAV". If a request has no blank, indexOf gives -1, so
// the verb part is empty and only the file name is kept.
QStringList soundNames(const QStringList& requests) {
    QStringList names;
    for (const QString& request : requests) {
        const qsizetype blank = request.indexOf(u' ');
        names << request.left(blank + 1) + QFileInfo(request.mid(blank + 1)).fileName();
    }
    return names;
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name.
class TestFrmGo : public QObject {
    Q_OBJECT
private slots:
    void ballRestsWhereStartAndRunOutPutIt_data();
    void ballRestsWhereStartAndRunOutPutIt();
    void labelShowsZeroUntilTheFirstStepAndTheStartPocketAfterTwoLaps();
    void labelGreysAsTheBallSlowsAndTurnsWhiteAtRest_data();
    void labelGreysAsTheBallSlowsAndTurnsWhiteAtRest();
    void fastStepsLengthenByOneMillisecondEveryTwoSteps_data();
    void fastStepsLengthenByOneMillisecondEveryTwoSteps();
    void slowStepsLengthenQuadratically_data();
    void slowStepsLengthenQuadratically();
    void spinStopsEachSoundBeforeStartingItAgain();
    void soundSwitchedOffChangesNothingButTheSounds();
    void reopeningLoadsTheWindowAfresh();
    void labelBrightensAgainstWhatLiesBehindIt();
    void playerCannotCloseTheWindow();
    void thinFrameSurroundsTheClientAreaOnEverySide();
    void realRunSignalsItsEndAndCloses();
};

// The rows bear out these rules: runOut is 40 plus the tenths of r, and slowSteps is (runOut + 1)
// / 2. restPlace is (start + slowSteps) mod 37, because the fast steps bring the ball back to its
// start. For example, start 20 with 23 slow steps gives 43, which wraps to 6.
void TestFrmGo::ballRestsWhereStartAndRunOutPutIt_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("runOut");
    QTest::addColumn<int>("slowSteps");
    QTest::addColumn<int>("restPlace");
    QTest::addColumn<int>("number");

    QTest::newRow("start 0, run-out 40") << 0 << 0.0f << 40 << 20 << 20 << 23;
    QTest::newRow("run-out 41") << 5 << 0.15f << 41 << 21 << 26 << 27;
    QTest::newRow("run-out 42 rolls as far as 41") << 5 << 0.25f << 42 << 21 << 26 << 27;
    QTest::newRow("run-out 43") << 10 << 0.35f << 43 << 22 << 32 << 21;
    QTest::newRow("run-out 44") << 10 << 0.45f << 44 << 22 << 32 << 21;
    QTest::newRow("run-out 45 wraps past 0") << 20 << 0.55f << 45 << 23 << 6 << 7;
    QTest::newRow("run-out 46") << 20 << 0.65f << 46 << 23 << 6 << 7;
    QTest::newRow("run-out 47") << 30 << 0.75f << 47 << 24 << 17 << 24;
    QTest::newRow("run-out 48") << 30 << 0.85f << 48 << 24 << 17 << 24;
    QTest::newRow("start 36, run-out 49") << 36 << 0.95f << 49 << 25 << 24 << 36;
    // The largest float below 1 times 10 must not round up to a run-out of 50.
    QTest::newRow("largest random below 1")
        << 13 << std::nextafter(1.0f, 0.0f) << 49 << 25 << 1 << 26;
}

void TestFrmGo::ballRestsWhereStartAndRunOutPutIt() {
    QFETCH(int, start);
    QFETCH(float, r);
    QFETCH(int, runOut);
    QFETCH(int, slowSteps);
    QFETCH(int, restPlace);
    QFETCH(int, number);

    Wheel wheel(static_cast<std::int16_t>(start), r);
    frmGo& go = wheel.go;
    // At load, RunOut holds the whole run-out, and it has not yet been counted down.
    QCOMPARE(go.RunOut, runOut);
    QCOMPARE(go.ballPlace(), start);

    // Exactly one timer runs from load until the window finishes.
    while (!go.restTimer->isEnabled()) {
        QCOMPARE(enabledTimers(go), 1);
        QVERIFY(tick(go));
        QCOMPARE(ballImages(go), 1);
    }
    QCOMPARE(go.FastStep, frmGo::kFastSteps);
    QCOMPARE(go.SlowStep, slowSteps);
    // Each slow step takes one from RunOut, so 41 - 21 leaves 20.
    QCOMPARE(go.RunOut, runOut - slowSteps);
    QCOMPARE(go.ballPlace(), restPlace);
    QCOMPARE(go.numberLabel->text(), QString::number(number));
    QCOMPARE(go.plan().number, number);

    // The spy must exist before finish() to record the signal.
    QSignalSpy spun(&go, &frmGo::spun);
    go.finish();
    QCOMPARE(spun.count(), 1);
    QCOMPARE(enabledTimers(go), 0);
    QCOMPARE(go.result(), int(QDialog::Accepted));
}

void TestFrmGo::labelShowsZeroUntilTheFirstStepAndTheStartPocketAfterTwoLaps() {
    // Run-out 40 gives 74 fast steps. The loop below shows that these bring the ball from 7 back
    // to 7.
    Wheel wheel(7, 0.0f);
    frmGo& go = wheel.go;
    QCOMPARE(go.numberLabel->text(), QStringLiteral("0"));
    go.startRun();
    // startRun() alone neither moves the ball nor changes the label.
    QCOMPARE(go.numberLabel->text(), QStringLiteral("0"));
    QCOMPARE(labelColour(go), QColor(Qt::black));

    go.stepFast();
    QCOMPARE(go.numberLabel->text(), QStringLiteral("18")); // place 8
    QCOMPARE(go.ballPlace(), 8);
    while (go.FastStep < frmGo::kFastSteps)
        go.stepFast();
    QCOMPARE(go.ballPlace(), 7);
    QCOMPARE(go.numberLabel->text(), QStringLiteral("29"));
}

void TestFrmGo::labelGreysAsTheBallSlowsAndTurnsWhiteAtRest_data() {
    // lastStep matches slowSteps from the table above: 20 for run-out 40 and 25 for run-out 49.
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("firstLightStep");
    QTest::addColumn<int>("lastStep");

    QTest::newRow("run-out 40") << 0.0f << 14 << 20;
    QTest::newRow("run-out 49") << 0.95f << 17 << 25;
}

void TestFrmGo::labelGreysAsTheBallSlowsAndTurnsWhiteAtRest() {
    QFETCH(float, r);
    QFETCH(int, firstLightStep);
    QFETCH(int, lastStep);

    Wheel wheel(3, r);
    frmGo& go = wheel.go;
    go.startRun();
    while (go.FastStep < frmGo::kFastSteps) {
        go.stepFast();
        // The last fast step is skipped here, because that step already switches to the lighter
        // grey checked after the loop.
        if (go.FastStep < frmGo::kFastSteps)
            QCOMPARE(labelColour(go), QColor(48, 48, 48));
    }
    QCOMPARE(labelColour(go), QColor(112, 112, 112));

    while (go.slowStepTimer->isEnabled()) {
        go.stepSlow();
        // For run-out 40, slow steps 1 to 13 show grey 112, steps 14 to 19 show grey 192, and step
        // 20 turns white.
        const QColor expected = go.SlowStep == lastStep         ? QColor(Qt::white)
                                : go.SlowStep >= firstLightStep ? QColor(192, 192, 192)
                                                                : QColor(112, 112, 112);
        QCOMPARE(labelColour(go), expected);
    }
    QCOMPARE(go.SlowStep, lastStep);
}

void TestFrmGo::fastStepsLengthenByOneMillisecondEveryTwoSteps_data() {
    // The rows fit 8 + (step + 1) / 2 milliseconds, so steps 1 and 2 give 9, step 3 gives 10 and
    // step 73 gives 45.
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("interval");

    QTest::newRow("first") << 1 << 9;
    QTest::newRow("second") << 2 << 9;
    QTest::newRow("third") << 3 << 10;
    QTest::newRow("72nd") << 72 << 44;
    QTest::newRow("73rd") << 73 << 45;
}

void TestFrmGo::fastStepsLengthenByOneMillisecondEveryTwoSteps() {
    QFETCH(int, step);
    QFETCH(int, interval);

    Wheel wheel(0, 0.0f);
    // This is the interval set by load(). It is replaced by the shorter, growing intervals once
    // fast steps begin.
    QCOMPARE(wheel.go.fastStepTimer->interval(), 100);
    wheel.go.startRun();
    while (wheel.go.FastStep < step)
        wheel.go.stepFast();
    QCOMPARE(wheel.go.fastStepTimer->interval(), interval);
    QVERIFY(wheel.go.fastStepTimer->isEnabled());
}

void TestFrmGo::slowStepsLengthenQuadratically_data() {
    // The rows fit 60 + (step - 1)(step - 2) milliseconds, so step 6 gives 60 + 20 = 80 and step
    // 24 gives 60 + 506 = 566.
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("interval");

    QTest::newRow("first") << 1 << 60;
    QTest::newRow("second") << 2 << 60;
    QTest::newRow("third") << 3 << 62;
    QTest::newRow("sixth") << 6 << 80;
    QTest::newRow("24th") << 24 << 566;
}

void TestFrmGo::slowStepsLengthenQuadratically() {
    QFETCH(int, step);
    QFETCH(int, interval);

    // Run-out 0.95 gives 25 slow steps, so step 24 is still followed by another and the timer
    // stays on.
    Wheel wheel(0, 0.95f);
    frmGo& go = wheel.go;
    go.startRun();
    while (go.FastStep < frmGo::kFastSteps)
        go.stepFast();
    // Before the first slow step, the slow timer still has the interval of 1 set by load().
    QCOMPARE(go.slowStepTimer->interval(), 1);
    while (go.SlowStep < step)
        go.stepSlow();
    QCOMPARE(go.slowStepTimer->interval(), interval);
    QVERIFY(go.slowStepTimer->isEnabled());
}

void TestFrmGo::spinStopsEachSoundBeforeStartingItAgain() {
    Wheel wheel(0, 0.0f);
    // tick() returns false only once no timer is on, which here is after finish() has run.
    while (tick(wheel.go)) {
    }

    QStringList expected{QStringLiteral("play SOUND6.WAV")};
    for (int step = 1; step <= frmGo::kFastSteps; ++step) {
        expected << QStringLiteral("stop SOUND6.WAV") << QStringLiteral("stop SOUND4.WAV");
        // The last fast step hands over to the slow phase without a new rolling sound.
        if (step < frmGo::kFastSteps)
            expected << QStringLiteral("play SOUND4.WAV");
    }
    // Run-out 40 gives 20 slow steps, each stopping its sound before playing it again.
    for (int step = 1; step <= 20; ++step)
        expected << QStringLiteral("stop SOUND3.WAV") << QStringLiteral("play SOUND3.WAV");
    QCOMPARE(soundNames(wheel.env.sounds.requests), expected);
}

void TestFrmGo::soundSwitchedOffChangesNothingButTheSounds() {
    // Each tick records the ball's place, the label's text and colour, all four intervals and the
    // count of timers that are on. The plan's number and the count of sound requests come last.
    const auto trace = [](bool soundOn) {
        Wheel wheel(36, 0.95f);
        // The setting is written after load(), and the test still expects no sound requests during
        // the run.
        if (!soundOn)
            settings::WriteSetting(QStringLiteral("Sounds"), QStringLiteral("0"));
        QStringList steps;
        while (tick(wheel.go)) {
            const frmGo& go = wheel.go;
            steps << QStringLiteral("%1 %2 %3 %4/%5/%6/%7 %8")
                         .arg(go.ballPlace())
                         .arg(go.numberLabel->text(), labelColour(go).name())
                         .arg(go.startTimer->interval())
                         .arg(go.fastStepTimer->interval())
                         .arg(go.slowStepTimer->interval())
                         .arg(go.restTimer->interval())
                         .arg(enabledTimers(go));
        }
        steps << QString::number(wheel.go.plan().number)
              << QString::number(wheel.env.sounds.requests.size());
        return steps;
    };

    const QStringList withSound = trace(true);
    QStringList withoutSound = trace(false);
    // The only entry allowed to differ is the last one, the request count, which must be zero
    // without sound.
    QCOMPARE(withoutSound.takeLast(), QStringLiteral("0"));
    QCOMPARE(withoutSound, withSound.mid(0, withSound.size() - 1));
}

void TestFrmGo::reopeningLoadsTheWindowAfresh() {
    Wheel wheel(0, 0.0f);
    frmGo& go = wheel.go;
    while (tick(go)) {
    }
    QCOMPARE(go.ballPlace(), 20);

    // The spin cycle hands over the next plan and opens the same window again.
    go.setPlan(game::PlanSpin(30, 45));
    // Showing the window again resets the ball, the counters, the label and all four intervals
    // from the new plan, and leaves only the start timer on.
    go.show();
    QCOMPARE(go.ballPlace(), 30);
    QCOMPARE(ballImages(go), 1);
    QCOMPARE(go.RunOut, 45);
    QCOMPARE(go.FastStep, 0);
    QCOMPARE(go.SlowStep, 0);
    QCOMPARE(go.numberLabel->text(), QStringLiteral("0"));
    QCOMPARE(labelColour(go), QColor(Qt::black));
    QCOMPARE(enabledTimers(go), 1);
    QVERIFY(go.startTimer->isEnabled());
    QCOMPARE(go.startTimer->interval(), 200);
    QCOMPARE(go.fastStepTimer->interval(), 100);
    QCOMPARE(go.slowStepTimer->interval(), 1);
    QCOMPARE(go.restTimer->interval(), 2100);
    // Switches the start timer off again, so all four timers are off.
    go.startTimer->setEnabled(false);
}

// The label's colours only read as brightening over a dark ground; over the light wood of the
// cone the grey of the end of the laps was all but invisible. The dark plate that fixed it then
// hid the black "0" of the waiting wheel.
void TestFrmGo::labelBrightensAgainstWhatLiesBehindIt() {
    testing::TestEnvironment env;
    frmGo go;

    // Relative luminance with the usual sRGB linearisation and weights, from 0 for black to 1 for
    // white.
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    // The least contrast anywhere behind the glyphs while the label has this colour, as the
    // usual ratio of luminances.
    const auto contrast = [&](const QColor& text) {
        // The label is hidden before the grab, so the image shows only what lies behind it, which
        // is then compared with the candidate colour.
        QPalette palette = go.numberLabel->palette();
        palette.setColor(QPalette::WindowText, text);
        go.numberLabel->setPalette(palette);
        go.numberLabel->hide();
        const QImage behind =
            go.grab(QRect(go.numberLabel->mapTo(&go, QPoint(0, 0)), go.numberLabel->size()))
                .toImage();
        double worst = 100.0;
        // Margins of 4 pixels at the top and bottom and 8 at the sides are left out of the scan.
        for (int y = 4; y < behind.height() - 4; ++y) {
            for (int x = 8; x < behind.width() - 8; ++x) {
                const double a = luminance(text);
                const double b = luminance(behind.pixelColor(x, y));
                // The ratio runs from 1 for equal luminances to 21 for black against white. The
                // lowest value over the area is kept.
                worst = std::min(worst, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
            }
        }
        return worst;
    };

    const double waiting = contrast(QColor(Qt::black));
    const double running = contrast(QColor(48, 48, 48));
    const double lapsDone = contrast(QColor(112, 112, 112));
    const double slowing = contrast(QColor(192, 192, 192));
    const double resting = contrast(QColor(Qt::white));
    // The contrast must rise through each phase from running to resting. Both the grey of the
    // finished laps and the black of the waiting wheel must reach at least 3.
    QVERIFY2(running < lapsDone && lapsDone < slowing && slowing < resting,
             qPrintable(QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(waiting)
                            .arg(running)
                            .arg(lapsDone)
                            .arg(slowing)
                            .arg(resting)));
    QVERIFY2(lapsDone >= 3.0, qPrintable(QString::number(lapsDone)));
    QVERIFY2(waiting >= 3.0, qPrintable(QString::number(waiting)));
}

void TestFrmGo::playerCannotCloseTheWindow() {
    testing::TestEnvironment env;
    QWidget table;
    // A visible parent lets the test check that the window opens centred on it, within 2 pixels.
    table.setGeometry(100, 80, 760, 481);
    table.show();
    frmGo go(&table);
    QVERIFY(!go.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!go.windowFlags().testFlag(Qt::WindowTitleHint));
    QVERIFY(go.windowTitle().isEmpty());

    go.show();
    QVERIFY(std::abs(go.geometry().center().x() - table.geometry().center().x()) <= 2);
    QVERIFY(std::abs(go.geometry().center().y() - table.geometry().center().y()) <= 2);

    // Neither close(), Escape nor reject() may hide the window.
    QVERIFY(!go.close());
    QTest::keyClick(&go, Qt::Key_Escape);
    go.reject();
    QVERIFY(go.isVisible());

    // The timers are put into their resting state before finish(), which then hides the window.
    go.startTimer->setEnabled(false);
    go.restTimer->setEnabled(true);
    go.finish();
    QVERIFY(!go.isVisible());
}

// Without a caption no X11 window manager draws a border, and the wheel stood bare on the table.
void TestFrmGo::thinFrameSurroundsTheClientAreaOnEverySide() {
    testing::TestEnvironment env;
    frmGo go;
    using Frame = platform::DialogFrame;
    // The client area is 396 by 361, and the frame adds its width on every side. A minimum size
    // equal to the maximum keeps the window from being resized.
    QCOMPARE(go.size(), QSize(396 + 2 * Frame::kWidth, 361 + 2 * Frame::kWidth));
    QCOMPARE(go.minimumSize(), go.maximumSize());
    const QWidget* client = go.numberLabel->parentWidget();
    QCOMPARE(client->geometry(), QRect(Frame::kWidth, Frame::kWidth, 396, 361));
    // Ball places are children of the client area, so their positions do not include the frame.
    QCOMPARE(go.ballPlaces[0]->parentWidget(), client);
    QCOMPARE(go.ballPlaces[0]->pos(), QPoint(207, 56));

    const QImage shot = go.grab().toImage();
    const int right = shot.width() - 1;
    const int bottom = shot.height() - 1;
    const QPoint middle(shot.width() / 2, shot.height() / 2);
    // The top and left edges are lit and the bottom and right edges shaded. The outer ring lies on
    // the edge pixel and the inner ring one pixel inside it.
    QCOMPARE(shot.pixelColor(middle.x(), 0), Frame::kOuterLit);
    QCOMPARE(shot.pixelColor(1, middle.y()), Frame::kInnerLit);
    QCOMPARE(shot.pixelColor(middle.x(), bottom), Frame::kOuterShaded);
    QCOMPARE(shot.pixelColor(right - 1, middle.y()), Frame::kInnerShaded);
    // The navy ground below the wheel picture starts right inside the frame.
    QCOMPARE(shot.pixelColor(Frame::kWidth + 5, bottom - Frame::kWidth), QColor(0, 0, 128));
}

void TestFrmGo::realRunSignalsItsEndAndCloses() {
    testing::TestEnvironment env;
    frmGo go;
    // Run-out 40 from place 0 rests at place 20 after 20 slow steps, as in the first data row, and
    // the checks below rely on this.
    go.setPlan(game::PlanSpin(0, 40));
    QSignalSpy spun(&go, &frmGo::spun);
    // A run that stalls fails here instead of hanging the test.
    QTimer::singleShot(30000, &go, [&go] { go.done(QDialog::Rejected); });

    // Runs the real timers in a modal loop until the window finishes.
    const int result = platform::execModal(go);

    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(spun.count(), 1);
    QCOMPARE(go.ballPlace(), 20);
    QVERIFY(!go.isVisible());
    // Each of the 20 slow steps plays its sound once.
    QCOMPARE(soundNames(env.sounds.requests).count(QStringLiteral("play SOUND3.WAV")), 20);
}

// Creates the application and runs each test slot. The .moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestFrmGo)
#include "test_frmgo.moc"
