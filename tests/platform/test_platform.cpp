#include "platform/events.h"
#include "platform/precisetimer.h"
#include "platform/random.h"
#include "platform/system.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void timerTicksUntilDisabledAndTakesNewIntervalsFromInsideItsTick();
    void timerNeverReentersItsOwnTickDuringANestedLoop();
    void timerMayBeDeletedByItsOwnTick();
    void timerWithIntervalZeroNeverTicks();
    void randomValuesStayInsideTheHalfOpenUnitRange();
    void randomSequencesRepeatForTheSameSeed();
    void secondInstanceIsRefusedWhileTheFirstHoldsTheLock();
    void lockOfAKilledHolderIsTakenOver();
    void waitingForAConditionSleepsInsteadOfSpinning();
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

void TestPlatform::secondInstanceIsRefusedWhileTheFirstHoldsTheLock() {
    QTemporaryDir runtime;
    platform::setRuntimeFolder(runtime.path());
    QLockFile other(runtime.filePath(QStringLiteral("busy.lock")));
    QVERIFY(other.tryLock(0));
    QVERIFY(!platform::acquireSingleInstance(QStringLiteral("busy")));
    platform::setRuntimeFolder({});
}

void TestPlatform::lockOfAKilledHolderIsTakenOver() {
    QTemporaryDir runtime;
    platform::setRuntimeFolder(runtime.path());
    // What a killed holder leaves behind: a lock naming a process that no longer runs.
    QFile stale(runtime.filePath(QStringLiteral("game.lock")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("999999999\ngame\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    QVERIFY(platform::acquireSingleInstance(QStringLiteral("game")));
    platform::setRuntimeFolder({});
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

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
