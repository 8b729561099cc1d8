#include "platform/events.h"
#include "platform/launcher.h"
#include "platform/precisetimer.h"
#include "platform/random.h"
#include "platform/settingsbackend.h"
#include "platform/system.h"
#include "platform/waylandcompositor.h"
#include "tests/support/logcapture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <numeric>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The timing tests wait in an event loop as the game does: the test library's own wait sleeps
// between rounds of events, which would make every tick late.
void waitUntil(const std::function<bool()>& done) {
    QElapsedTimer limit;
    limit.start();
    QTimer poll;
    poll.start(5);
    platform::processEventsUntil([&] { return done() || limit.hasExpired(3000); });
    QVERIFY(done());
}

// A clock of the test's own for the timers, so that a schedule does not depend on how busy the
// machine is; the real one is back when the test leaves.
struct TestClock {
    qint64 nowUs = 0;
    TestClock() {
        platform::setTimerClock([this] { return nowUs * 1'000; });
    }
    ~TestClock() { platform::setTimerClock(nullptr); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;
};

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void timerTicksUntilDisabledAndTakesNewIntervalsFromInsideItsTick();
    void timerNeverReentersItsOwnTickDuringANestedLoop();
    void timerKeepsItsScheduleWhateverItsHandlersCost_data();
    void timerKeepsItsScheduleWhateverItsHandlersCost();
    void timerSwitchedOnByAnotherTickCountsFromThatTick_data();
    void timerSwitchedOnByAnotherTickCountsFromThatTick();
    void timerMakesUpOnlyTheUsualLatenessOfATick_data();
    void timerMakesUpOnlyTheUsualLatenessOfATick();
    void timerResetAfterItsWaitRanOutDoesNotTickEarly();
    void timerMayBeDeletedByItsOwnTick();
    void timerWithIntervalZeroNeverTicks();
    void randomValuesStayInsideTheHalfOpenUnitRange();
    void randomSequencesRepeatForTheSameSeed();
    void lockLiesBesideTheStoreOrInAFolderOnlyThisUserCanEnter_data();
    void lockLiesBesideTheStoreOrInAFolderOnlyThisUserCanEnter();
    void linkAtTheLocksNameIsNeverWrittenThrough_data();
    void linkAtTheLocksNameIsNeverWrittenThrough();
    void folderLockedByAnotherProcessEndsTheStartInBoundedTime();
    void pathsKeepEveryByteOfTheirName_data();
    void pathsKeepEveryByteOfTheirName();
    void programInAFolderWhoseNameIsNotTextStarts();
    void secondInstanceIsRefusedWhileTheFirstHoldsTheLock();
    void lockOfAKilledHolderIsTakenOver();
    void lockLeftUnderOurOwnProcessNumberIsTakenOver();
    void releasedInstanceLeavesNoLockBehind();
    void lockWhoseHolderCannotBeKnownIsStale_data();
    void lockWhoseHolderCannotBeKnownIsStale();
    void waitingForAConditionSleepsInsteadOfSpinning();
    void modalDialogOpensCentredOverItsParent();
    void xIsPreferredUnlessAWaylandOutputIsScaledButThePlayersChoiceWins_data();
    void xIsPreferredUnlessAWaylandOutputIsScaledButThePlayersChoiceWins();
    void aWaylandCompositorThatNeverAnswersLeavesNoScalesBehind();
    void aSettingIsWrittenToANewFileThatReplacesTheOld();
    void endingTheProgramReturnsFromTheEventLoopUnlessAHandlerWaits_data();
    void endingTheProgramReturnsFromTheEventLoopUnlessAHandlerWaits();
    void aProgramThatCannotStartIsLoggedWithItsReason();
};

void TestPlatform::timerTicksUntilDisabledAndTakesNewIntervalsFromInsideItsTick() {
    platform::PreciseTimer timer;
    QList<int> intervals;
    connect(&timer, &platform::PreciseTimer::timeout, this, [&] {
        intervals << timer.interval();
        if (intervals.size() == 5)
            timer.setEnabled(false);
        else
            timer.setInterval(timer.interval() + 1);
    });
    timer.setInterval(1);
    timer.setEnabled(true);
    QTRY_COMPARE(intervals.size(), 5);
    QTest::qWait(30);
    QCOMPARE(intervals, (QList<int>{1, 2, 3, 4, 5}));
    QVERIFY(!timer.isEnabled());
}

void TestPlatform::timerNeverReentersItsOwnTickDuringANestedLoop() {
    platform::PreciseTimer timer;
    int depth = 0;
    int maxDepth = 0;
    int ticks = 0;
    connect(&timer, &platform::PreciseTimer::timeout, this, [&] {
        ++depth;
        ++ticks;
        maxDepth = std::max(maxDepth, depth);
        if (ticks == 1)
            QTest::qWait(50); // a modal window opened from a tick runs a nested loop
        else
            timer.setEnabled(false);
        --depth;
    });
    timer.setInterval(2);
    timer.setEnabled(true);
    QTRY_COMPARE(ticks, 2);
    QCOMPARE(maxDepth, 1);
}

// The schedule is checked against a clock of the test's own: each handler sets the clock to
// the moment its work ends, and the next tick's wait is read from the timer.
void TestPlatform::timerKeepsItsScheduleWhateverItsHandlersCost_data() {
    QTest::addColumn<QList<qint64>>("workEndsAt"); // ms, for the first three ticks
    QTest::addColumn<int>("longerIntervalAtTick"); // 100 ms from this tick on; 0: never
    QTest::addColumn<QList<int>>("waits");
    // Re-armed from the end of each handler the waits would be 10, 10, 10, 100.
    QTest::newRow("each handler works 8 ms")
        << QList<qint64>{18, 28, 38} << 3 << QList<int>{10, 2, 2, 92};
    // Catching up would wait 0 for each of the ten missed ticks.
    QTest::newRow("blocked for ten steps, then on time")
        << QList<qint64>{110, 110, 120} << 0 << QList<int>{10, 0, 10, 10};
}

void TestPlatform::timerKeepsItsScheduleWhateverItsHandlersCost() {
    QFETCH(QList<qint64>, workEndsAt);
    QFETCH(int, longerIntervalAtTick);
    QFETCH(QList<int>, waits);
    TestClock clock;
    platform::PreciseTimer timer;
    QList<int> armed;
    connect(&timer, &platform::PreciseTimer::timeout, this, [&] {
        armed << timer.armedMs();
        const int tick = int(armed.size());
        if (tick == waits.size()) {
            timer.setEnabled(false);
            return;
        }
        clock.nowUs = workEndsAt[tick - 1] * 1'000;
        if (tick == longerIntervalAtTick)
            timer.setInterval(100);
    });
    timer.setInterval(10);
    timer.setEnabled(true);
    waitUntil([&] { return armed.size() == waits.size(); });
    QCOMPARE(armed, waits);
}

// The wheel's start delay switches on its fast steps, and the last fast step the slow ones: the
// first step of the next timer must not be longer by what the tick cost. A click that a nested
// loop delivers while the tick waits (a message) is a later moment and counts from itself.
void TestPlatform::timerSwitchedOnByAnotherTickCountsFromThatTick_data() {
    QTest::addColumn<bool>("fromNestedLoop");
    QTest::addColumn<int>("wait");
    QTest::newRow("in the tick's handler") << false << 92;
    QTest::newRow("by an event of a loop inside the handler") << true << 100;
}

void TestPlatform::timerSwitchedOnByAnotherTickCountsFromThatTick() {
    QFETCH(bool, fromNestedLoop);
    QFETCH(int, wait);
    TestClock clock;
    platform::PreciseTimer first;
    platform::PreciseTimer second;
    second.setInterval(100);
    bool switched = false;
    const auto switchOn = [&] {
        second.setEnabled(true);
        switched = true;
    };
    connect(&first, &platform::PreciseTimer::timeout, this, [&] {
        first.setEnabled(false);
        clock.nowUs = 18'000; // the tick was due at 10 ms; its handler has worked until 18
        if (fromNestedLoop) {
            QMetaObject::invokeMethod(this, switchOn, Qt::QueuedConnection);
            platform::processEventsUntil([&] { return switched; });
        } else {
            switchOn();
        }
    });
    first.setInterval(10);
    first.setEnabled(true);
    waitUntil([&] { return switched; });
    QCOMPARE(second.armedMs(), wait);
}

// A tick due at 10 ms comes at `arrivesUs`; its handler works until 15.1 ms and switches on a
// timer of 100 ms. The waits that follow, rounded up to whole milliseconds, tell where both
// timers count from: from 10 when the lateness is the usual one (the run keeps its length),
// from 0.25 ms before the arrival after a stall (no short step that shows the stall again).
void TestPlatform::timerMakesUpOnlyTheUsualLatenessOfATick_data() {
    QTest::addColumn<qint64>("arrivesUs");
    QTest::addColumn<int>("ownWait");
    QTest::addColumn<int>("otherWait");
    QTest::newRow("on time") << qint64(10'000) << 5 << 95;
    // Counted from the arrival the waits would be 6 and 96.
    QTest::newRow("0.2 ms late") << qint64(10'200) << 5 << 95;
    // Counted from the due time the waits would be 5 and 95: a step 3 ms short.
    QTest::newRow("3 ms late") << qint64(13'000) << 8 << 98;
}

void TestPlatform::timerMakesUpOnlyTheUsualLatenessOfATick() {
    QFETCH(qint64, arrivesUs);
    QFETCH(int, ownWait);
    QFETCH(int, otherWait);
    TestClock clock;
    platform::PreciseTimer timer;
    platform::PreciseTimer other;
    other.setInterval(100);
    int ticks = 0;
    int waitAfter = -1;
    int otherWaitAfter = -1;
    connect(&timer, &platform::PreciseTimer::timeout, this, [&] {
        if (++ticks == 2) {
            waitAfter = timer.armedMs();
            timer.setEnabled(false);
            return;
        }
        clock.nowUs = 15'100;
        other.setEnabled(true);
        otherWaitAfter = other.armedMs();
        other.setEnabled(false);
    });
    timer.setInterval(10);
    timer.setEnabled(true);
    clock.nowUs = arrivesUs; // what the tick will read when it comes
    waitUntil([&] { return ticks == 2; });
    QCOMPARE(waitAfter, ownWait);
    QCOMPARE(otherWaitAfter, otherWait);
}

// Two timers ran out together while the thread was busy, and the first tick sets the other
// again: that one's expiry, already seen by the event loop, must not bring its tick early.
void TestPlatform::timerResetAfterItsWaitRanOutDoesNotTickEarly() {
    platform::PreciseTimer timers[2];
    int ticks = 0;
    for (int i = 0; i < 2; ++i)
        connect(&timers[i], &platform::PreciseTimer::timeout, this, [&, i] {
            ++ticks;
            timers[i].setEnabled(false);
            timers[1 - i].setInterval(200);
        });
    for (platform::PreciseTimer& timer : timers) {
        timer.setInterval(1);
        timer.setEnabled(true);
    }
    usleep(5000);
    QElapsedTimer waited;
    waited.start();
    waitUntil([&] { return waited.hasExpired(60); });
    QCOMPARE(ticks, 1);
    waitUntil([&] { return ticks == 2; });
}

void TestPlatform::timerMayBeDeletedByItsOwnTick() {
    QPointer<platform::PreciseTimer> timer = new platform::PreciseTimer;
    bool ticked = false;
    connect(timer, &platform::PreciseTimer::timeout, this, [&] {
        ticked = true;
        delete timer.data();
    });
    timer->setInterval(1);
    timer->setEnabled(true);
    QTRY_VERIFY(ticked);
    QVERIFY(timer.isNull());
}

void TestPlatform::timerWithIntervalZeroNeverTicks() {
    platform::PreciseTimer timer;
    int ticks = 0;
    connect(&timer, &platform::PreciseTimer::timeout, this, [&] { ++ticks; });
    timer.setEnabled(true);
    QTest::qWait(30);
    QCOMPARE(ticks, 0);
}

void TestPlatform::randomValuesStayInsideTheHalfOpenUnitRange() {
    platform::ClockSeededRandom random;
    float low = 1.0f;
    float high = 0.0f;
    double sum = 0;
    constexpr int draws = 200000;
    for (int i = 0; i < draws; ++i) {
        const float value = random.next();
        low = std::min(low, value);
        high = std::max(high, value);
        sum += value;
    }
    QVERIFY(low >= 0.0f);
    QVERIFY(high < 1.0f);
    QVERIFY(qAbs(sum / draws - 0.5) < 0.01);
}

void TestPlatform::randomSequencesRepeatForTheSameSeed() {
    platform::ClockSeededRandom first;
    platform::ClockSeededRandom second;
    first.seed(42);
    second.seed(42);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(first.next(), second.next());
}

void TestPlatform::lockLiesBesideTheStoreOrInAFolderOnlyThisUserCanEnter_data() {
    QTest::addColumn<bool>("storeUsable");
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("expected");
    // One start with XDG_RUNTIME_DIR set and one without once gave two games on one store.
    QTest::newRow("beside the store, runtime folder set") << true << "private"
                                                          << "store";
    QTest::newRow("beside the store, no runtime folder") << true << ""
                                                         << "store";
    QTest::newRow("beside the store, relative runtime folder") << true << "relative"
                                                               << "store";
    QTest::newRow("store blocked: runtime folder") << false << "private"
                                                   << "runtime";
    QTest::newRow("store blocked: relative runtime folder is ignored") << false << "relative"
                                                                       << "fallback";
    QTest::newRow("store blocked: runtime folder open to others") << false << "open"
                                                                  << "fallback";
    QTest::newRow("store blocked: runtime folder missing") << false << "missing"
                                                           << "fallback";
    // Named as "/" in the stop message once, with HOME unset.
    QTest::newRow("store blocked: fallback taken by a planted link") << false << ""
                                                                     << "unusable";
}

void TestPlatform::lockLiesBesideTheStoreOrInAFolderOnlyThisUserCanEnter() {
    QFETCH(bool, storeUsable);
    QFETCH(QString, runtime);
    QFETCH(QString, expected);
    QTemporaryDir temp;
    QTemporaryDir runtimeFolder;
    QTemporaryDir config;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QString savedCurrent = QDir::currentPath();
    const auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", savedTemp);
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        QDir::setCurrent(savedCurrent);
        platform::setConfigFolder({});
        platform::setProgramName({});
        platform::releaseSingleInstance();
    });
    platform::setConfigFolder(config.path());
    platform::setProgramName(QStringLiteral("game"));
    const QString store = config.filePath(QStringLiteral("Velquist"));
    if (!storeUsable) {
        QFile blocker(store);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString fallback = temp.filePath("velquist-" + QString::number(::getuid()));
    const bool planted = expected == "unusable";
    const QFile::Permissions open =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    if (planted) {
        QVERIFY(QFile::link(runtimeFolder.path(), fallback));
        QVERIFY(QFile::setPermissions(runtimeFolder.path(), open));
    }
    if (runtime.isEmpty()) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        QString path = runtimeFolder.path();
        if (runtime == "open")
            QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther |
                                                    QFile::ExeOther | QFile::WriteOther));
        if (runtime == "missing")
            path += "/gone";
        if (runtime == "relative") {
            QVERIFY(QDir::setCurrent(runtimeFolder.path()));
            path = QStringLiteral(".");
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
    }

    const QString chosen = platform::runtimeFolder();
    const platform::InstanceLock lock = platform::acquireSingleInstance(QStringLiteral("game"));

    const QString wanted = expected == "store"     ? store
                           : expected == "runtime" ? runtimeFolder.path()
                                                   : fallback;
    QCOMPARE(chosen, wanted);
    QCOMPARE(lock, planted ? platform::InstanceLock::Unavailable : platform::InstanceLock::Held);
    if (expected == "fallback")
        QCOMPARE(QFileInfo(fallback).permissions() & 0x0077, QFile::Permissions());
    // Whatever the planted link points at keeps its mode and gets no lock.
    if (planted) {
        QCOMPARE(QFile::permissions(runtimeFolder.path()) & 0x000F,
                 QFile::Permissions(QFile::ReadOther | QFile::ExeOther));
        QCOMPARE(QDir(runtimeFolder.path()).entryList(QDir::Files), QStringList());
    }
}

// A hard link planted at the lock's name had its target truncated and overwritten with the
// game's process number.
void TestPlatform::linkAtTheLocksNameIsNeverWrittenThrough_data() {
    QTest::addColumn<bool>("hard");
    QTest::newRow("hard link") << true;
    QTest::newRow("symbolic link") << false;
}

void TestPlatform::linkAtTheLocksNameIsNeverWrittenThrough() {
    QFETCH(bool, hard);
    QTemporaryDir runtime;
    platform::setRuntimeFolder(runtime.path());
    const auto restore = qScopeGuard([] {
        platform::releaseSingleInstance();
        platform::setRuntimeFolder({});
    });
    const QString target = runtime.filePath(QStringLiteral("notes.txt"));
    const QString lock = runtime.filePath(QStringLiteral("game.lock"));
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("mine\n") == 5);
    }
    const QByteArray from = QFile::encodeName(target);
    const QByteArray to = QFile::encodeName(lock);
    QCOMPARE(hard ? ::link(from.constData(), to.constData())
                  : ::symlink(from.constData(), to.constData()),
             0);

    QCOMPARE(platform::acquireSingleInstance(QStringLiteral("game")), platform::InstanceLock::Held);

    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("mine\n"));
    struct stat info {};
    QCOMPARE(::lstat(to.constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode) && info.st_nlink == 1);
}

// Another process holding a lock on the folder kept the start waiting with no window for as
// long as it held it.
void TestPlatform::folderLockedByAnotherProcessEndsTheStartInBoundedTime() {
    QTemporaryDir runtime;
    platform::setRuntimeFolder(runtime.path());
    std::vector<int> sleeps;
    platform::setSleeper([&](int ms) { sleeps.push_back(ms); });
    const auto restore = qScopeGuard([] {
        platform::releaseSingleInstance();
        platform::setRuntimeFolder({});
        platform::setSleeper(nullptr);
    });
    const QByteArray folder = QFile::encodeName(runtime.path());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    const auto closeFolder = qScopeGuard([fd] { ::close(fd); });
    // flock belongs to the open file, so this process's own hold blocks its second open as
    // another process's would.
    QCOMPARE(::flock(fd, LOCK_EX), 0);

    QCOMPARE(platform::acquireSingleInstance(QStringLiteral("game")),
             platform::InstanceLock::Unavailable);
    const int waited = std::accumulate(sleeps.begin(), sleeps.end(), 0);
    QVERIFY2(waited >= 1000 && waited <= 5000, qPrintable(QString::number(waited)));

    ::flock(fd, LOCK_UN);
    QCOMPARE(platform::acquireSingleInstance(QStringLiteral("game")), platform::InstanceLock::Held);
}

void TestPlatform::pathsKeepEveryByteOfTheirName_data() {
    QTest::addColumn<QByteArray>("native");
    QTest::addColumn<bool>("text");
    QTest::newRow("plain") << QByteArray("/opt/Roulette Spiel") << true;
    QTest::newRow("umlauts") << QByteArray("/home/j\xc3\xbcrgen/spiel") << true;
    QTest::newRow("four-byte character") << QByteArray("/x/\xf0\x9f\x8e\xb2") << true;
    // The folder of the report, whose sounds failed to open.
    QTest::newRow("bytes that are no text") << QByteArray("/tmp/spiel-\xff\xfe") << false;
    QTest::newRow("overlong slash") << QByteArray("/a\xc0\xaf"
                                                  "b")
                                    << false;
    QTest::newRow("encoded surrogate") << QByteArray("/a\xed\xb3\xbf") << false;
    QTest::newRow("cut-off character at the end") << QByteArray("/a\xe2\x82") << false;
}

void TestPlatform::pathsKeepEveryByteOfTheirName() {
    QFETCH(QByteArray, native);
    QFETCH(bool, text);
    const QString path = platform::pathFromNative(native);
    QCOMPARE(platform::nativeFromPath(path), native);
    QCOMPARE(path == QString::fromUtf8(native), text);
}

// The game in "spiel-\xff\xfe" opened a web page instead of starting "software" beside it.
void TestPlatform::programInAFolderWhoseNameIsNotTextStarts() {
    QTemporaryDir root;
    const QByteArray folder = QFile::encodeName(root.path()) + "/spiel-\xff\xfe";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    const QByteArray script = folder + "/software";
    const QByteArray broken = folder + "/kaputt";
    for (const QByteArray& file : {script, broken}) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT, 0700);
        QVERIFY(fd >= 0);
        const QByteArray body = "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran-$1\"\n";
        QCOMPARE(::write(fd, body.constData(), body.size()), body.size());
        ::close(fd);
    }
    // There, but without the right to run it.
    QCOMPARE(::chmod(broken.constData(), 0600), 0);

    QVERIFY(platform::launcher().startProgram(platform::pathFromNative(script), {"1"}));
    const QByteArray mark = folder + "/ran-1";
    QVERIFY(QTest::qWaitFor([&] { return ::access(mark.constData(), F_OK) == 0; }, 5000));
    QVERIFY(!platform::launcher().startProgram(platform::pathFromNative(broken), {"2"}));
    QVERIFY(!platform::launcher().startProgram(platform::pathFromNative(folder + "/fehlt"), {}));
}

void TestPlatform::secondInstanceIsRefusedWhileTheFirstHoldsTheLock() {
    QTemporaryDir runtime;
    platform::setRuntimeFolder(runtime.path());
    QLockFile other(runtime.filePath(QStringLiteral("busy.lock")));
    QVERIFY(other.tryLock(0));
    QCOMPARE(platform::acquireSingleInstance(QStringLiteral("busy")),
             platform::InstanceLock::Running);
    platform::setRuntimeFolder({});
}

namespace {

void leaveLock(const QString& path, qint64 pid) {
    QFile stale(path);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() +
                '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
}

} // namespace

void TestPlatform::lockOfAKilledHolderIsTakenOver() {
    QTemporaryDir runtime;
    platform::setRuntimeFolder(runtime.path());
    // What a killed holder leaves behind: a lock naming a process that no longer runs.
    leaveLock(runtime.filePath(QStringLiteral("game.lock")), 999999999);
    QCOMPARE(platform::acquireSingleInstance(QStringLiteral("game")), platform::InstanceLock::Held);
    platform::releaseSingleInstance();
    platform::setRuntimeFolder({});
}

void TestPlatform::lockLeftUnderOurOwnProcessNumberIsTakenOver() {
    // A game that ended at once leaves its lock, and a later start may get the same number:
    // the lock then names a running program of the same name, this one.
    QTemporaryDir runtime;
    platform::setRuntimeFolder(runtime.path());
    leaveLock(runtime.filePath(QStringLiteral("game.lock")), QCoreApplication::applicationPid());
    QCOMPARE(platform::acquireSingleInstance(QStringLiteral("game")), platform::InstanceLock::Held);
    platform::releaseSingleInstance();
    platform::setRuntimeFolder({});
}

void TestPlatform::xIsPreferredUnlessAWaylandOutputIsScaledButThePlayersChoiceWins_data() {
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("xDisplay");
    QTest::addColumn<std::vector<int>>("scales");
    QTest::addColumn<QByteArray>("told");
    using Scales = std::vector<int>;
    // Wayland stays behind X, so a session whose X server fails still gets the game, and X
    // behind Wayland, so a compositor that fails still leaves the game its X server.
    QTest::newRow("X session, no compositor answered")
        << QByteArray() << QByteArray(":0") << Scales{} << QByteArray("xcb;wayland");
    QTest::newRow("wayland session with XWayland, outputs at 1")
        << QByteArray() << QByteArray(":0") << Scales{1, 1} << QByteArray("xcb;wayland");
    QTest::newRow("one output at 2 among outputs at 1")
        << QByteArray() << QByteArray(":0") << Scales{1, 2, 1} << QByteArray("wayland;xcb");
    QTest::newRow("wayland session without X")
        << QByteArray() << QByteArray() << Scales{2} << QByteArray();
    QTest::newRow("blank display") << QByteArray() << QByteArray("  ") << Scales{} << QByteArray();
    QTest::newRow("player chose xcb on a scaled output")
        << QByteArray("xcb") << QByteArray(":0") << Scales{2} << QByteArray();
    QTest::newRow("player chose wayland")
        << QByteArray("wayland") << QByteArray(":0") << Scales{1} << QByteArray();
    QTest::newRow("player chose offscreen")
        << QByteArray("offscreen") << QByteArray(":1") << Scales{} << QByteArray();
}

void TestPlatform::xIsPreferredUnlessAWaylandOutputIsScaledButThePlayersChoiceWins() {
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, xDisplay);
    QFETCH(std::vector<int>, scales);
    QFETCH(QByteArray, told);
    QCOMPARE(platform::preferredWindowSystem(chosen, xDisplay, scales), told);
}

// A compositor that takes the connection and then never answers must not hold the start: the
// query gives up and the choice falls back to X first.
void TestPlatform::aWaylandCompositorThatNeverAnswersLeavesNoScalesBehind() {
    QTemporaryDir runtime;
    const QByteArray path = QFile::encodeName(runtime.filePath(QStringLiteral("silent")));
    // Listens and never accepts; closing it at the end breaks the query's connection off.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(silent >= 0);
    const auto closeSilent = qScopeGuard([silent] { ::close(silent); });
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    QVERIFY(std::size_t(path.size()) < sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    QCOMPARE(::bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    QCOMPARE(::listen(silent, 4), 0);
    const auto restore = [](const char* name, bool wasSet, const QByteArray& value) {
        if (wasSet)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    const auto restoreEnvironment =
        qScopeGuard([restore, runtimeSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"),
                     runtimeBefore = qgetenv("XDG_RUNTIME_DIR"),
                     displaySet = qEnvironmentVariableIsSet("WAYLAND_DISPLAY"),
                     displayBefore = qgetenv("WAYLAND_DISPLAY")] {
            restore("XDG_RUNTIME_DIR", runtimeSet, runtimeBefore);
            restore("WAYLAND_DISPLAY", displaySet, displayBefore);
        });
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("WAYLAND_DISPLAY", "silent");
    QVERIFY(!platform::askWaylandCompositor(std::chrono::milliseconds(200)));
}

void TestPlatform::releasedInstanceLeavesNoLockBehind() {
    QTemporaryDir first;
    QTemporaryDir second;
    platform::setRuntimeFolder(first.path());
    QCOMPARE(platform::acquireSingleInstance(QStringLiteral("game")), platform::InstanceLock::Held);
    QVERIFY(QFile::exists(first.filePath(QStringLiteral("game.lock"))));
    platform::releaseSingleInstance();
    QVERIFY(!QFile::exists(first.filePath(QStringLiteral("game.lock"))));

    // A new lock, not the one given back.
    platform::setRuntimeFolder(second.path());
    QLockFile other(second.filePath(QStringLiteral("game.lock")));
    QVERIFY(other.tryLock(0));
    QCOMPARE(platform::acquireSingleInstance(QStringLiteral("game")),
             platform::InstanceLock::Running);
    platform::setRuntimeFolder({});
}

void TestPlatform::lockWhoseHolderCannotBeKnownIsStale_data() {
    QTest::addColumn<QString>("leftover");
    // A kill between creating the lock and writing the holder into it.
    QTest::newRow("empty file") << "empty";
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("empty folder") << "folder";
    QTest::newRow("folder with files") << "full folder";
    QTest::newRow("link to a file") << "link";
    QTest::newRow("named pipe") << "pipe";
}

void TestPlatform::lockWhoseHolderCannotBeKnownIsStale() {
    QFETCH(QString, leftover);
    QTemporaryDir runtime;
    platform::setRuntimeFolder(runtime.path());
    const auto restore = qScopeGuard([] {
        platform::releaseSingleInstance();
        platform::setRuntimeFolder({});
    });
    const QString lock = runtime.filePath(QStringLiteral("game.lock"));
    const QString target = runtime.filePath(QStringLiteral("notes.txt"));
    if (leftover == "empty" || leftover == "garbage") {
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (leftover == "garbage")
            file.write("\xff\x00zz\n-1\n\n");
    } else if (leftover == "folder" || leftover == "full folder") {
        QVERIFY(QDir().mkpath(lock + (leftover == "folder" ? "" : "/inside")));
    } else if (leftover == "link") {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("mine\n") == 5);
        file.close();
        QVERIFY(QFile::link(target, lock));
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    }

    QCOMPARE(platform::acquireSingleInstance(QStringLiteral("game")), platform::InstanceLock::Held);

    // Held means held: a second lock on the same names is refused.
    QLockFile other(lock);
    QVERIFY(leftover == "full folder" || !other.tryLock(0));
    if (leftover == "link") {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("mine\n"));
    }
}

void TestPlatform::waitingForAConditionSleepsInsteadOfSpinning() {
    bool done = false;
    QTimer::singleShot(300, this, [&] { done = true; });
    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpuBefore = std::clock();
    platform::processEventsUntil([&] { return done; });
    const double cpu = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    QVERIFY(done);
    // A spinning wait would burn the whole 300 ms of wall time as CPU time.
    QVERIFY2(cpu < 0.5 * wall.elapsed() / 1000.0, qPrintable(QString::number(cpu)));
}

void TestPlatform::aSettingIsWrittenToANewFileThatReplacesTheOld() {
    // A reader, or a crash, in the middle of a write sees the old file or the new one: the new
    // text goes to a file of its own that then takes the old one's name. A second name for the
    // old file therefore keeps the old text.
    QTemporaryDir config;
    platform::setConfigFolder(config.path());
    const QString file = platform::settingsFilePath(QStringLiteral("game"));
    QVERIFY(platform::writeSetting("game", "Options", "Runtimes", "1"));
    const QString old = config.filePath(QStringLiteral("old.ini"));
    QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(old).constData()) == 0);

    QVERIFY(platform::writeSetting("game", "Options", "Runtimes", "2"));

    QSettings before(old, QSettings::IniFormat);
    QSettings after(file, QSettings::IniFormat);
    QCOMPARE(before.value("Options/Runtimes").toString(), QStringLiteral("1"));
    QCOMPARE(after.value("Options/Runtimes").toString(), QStringLiteral("2"));
    platform::setConfigFolder({});
}

void TestPlatform::modalDialogOpensCentredOverItsParent() {
    QWidget table;
    table.setFixedSize(799, 531);
    table.move(40, 30);
    table.show();
    QDialog dialog(&table);
    dialog.setFixedSize(322, 292);
    QRect shown;
    platform::setModalHook([&](QDialog& opened) {
        shown = opened.geometry();
        return 0;
    });
    platform::execModal(dialog);
    platform::setModalHook(nullptr);
    QCOMPARE(shown.size(), QSize(322, 292));
    QVERIFY((shown.center() - table.geometry().center()).manhattanLength() <= 1);
}

void TestPlatform::endingTheProgramReturnsFromTheEventLoopUnlessAHandlerWaits_data() {
    QTest::addColumn<bool>("fromAWait");
    QTest::newRow("from the event loop") << false;
    // The waiting handler would go on with the game once the wait ended.
    QTest::newRow("from a cooperative wait") << true;
}

void TestPlatform::endingTheProgramReturnsFromTheEventLoopUnlessAHandlerWaits() {
    QFETCH(bool, fromAWait);
    std::vector<int> endedAtOnce;
    platform::setExitHandler([&](int code) {
        endedAtOnce.push_back(code);
        QCoreApplication::exit(-1);
    });
    const auto restore = qScopeGuard([] { platform::setExitHandler(nullptr); });
    // The end comes without closing the windows, so that no closing handler runs.
    class Window : public QWidget {
    public:
        int closings = 0;

    protected:
        void closeEvent(QCloseEvent* event) override {
            ++closings;
            QWidget::closeEvent(event);
        }
    } window;
    window.show();
    QTimer::singleShot(0, [fromAWait] {
        if (!fromAWait) {
            platform::endProgram(3);
            return;
        }
        bool ended = false;
        QTimer::singleShot(0, [&ended] {
            platform::endProgram(3);
            ended = true;
        });
        platform::processEventsUntil([&] { return ended; });
    });

    const int returned = QCoreApplication::exec();
    QCOMPARE(returned, fromAWait ? -1 : 3);
    QCOMPARE(endedAtOnce, fromAWait ? std::vector<int>{3} : std::vector<int>{});
    QCOMPARE(window.closings, 0);
}

void TestPlatform::aProgramThatCannotStartIsLoggedWithItsReason() {
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("software"));
    const LogCapture log;
    QVERIFY(!platform::launcher().startProgram(missing, {}));
    QVERIFY(!platform::launcher().startProgram(missing, {}));

    const auto messages = log.of(QStringLiteral("roulette.platform"));
    QCOMPARE(messages.size(), std::size_t(2));
    QCOMPARE(messages[0].type, QtWarningMsg);
    QVERIFY2(messages[0].text.startsWith("Cannot start " + missing + ": "),
             qPrintable(messages[0].text));
    QCOMPARE(messages[1].type, QtDebugMsg);
}

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
