#include "platform/sounddevices.h"
#include "platform/system.h"
#include "settings/settings.h"
#include "sound/modul.h"
#include "tests/support/fakes.h"
#include "tests/support/logcapture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A one-second 440 Hz tone as a 16-bit mono WAV, or a steady level, whose copies add up
// wherever they overlap.
void writeTone(const QString& path, bool steady = false) {
    constexpr int rate = 44100;
    QByteArray samples;
    for (int i = 0; i < rate; ++i) {
        const auto value =
            steady ? qint16(8000) : qint16(12000 * std::sin(2 * M_PI * 440 * i / rate));
        samples.append(reinterpret_cast<const char*>(&value), 2);
    }
    QByteArray wav("RIFF");
    auto put32 = [&](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    put32(36 + samples.size());
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav.append("data");
    put32(samples.size());
    wav.append(samples);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(wav);
}

// Mean absolute sample value of a stretch of 16-bit output.
double loudness(const QByteArray& output, qsizetype from, qsizetype to) {
    const auto* samples = reinterpret_cast<const qint16*>(output.constData());
    to = qMin(to, output.size() / 2);
    double sum = 0;
    for (qsizetype i = from; i < to; ++i)
        sum += std::abs(samples[i]);
    return to > from ? sum / double(to - from) : 0.0;
}

int peak(const QByteArray& output) {
    const auto* samples = reinterpret_cast<const qint16*>(output.constData());
    int highest = 0;
    for (qsizetype i = 0; i < output.size() / 2; ++i)
        highest = std::max(highest, std::abs(int(samples[i])));
    return highest;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True once the file has stopped growing, that is once nothing streams into it any more.
bool growthStops(const QString& path, int withinMs) {
    QElapsedTimer waited;
    waited.start();
    qint64 size = QFileInfo(path).size();
    while (!waited.hasExpired(withinMs)) {
        QTest::qWait(300);
        const qint64 now = QFileInfo(path).size();
        if (now == size)
            return true;
        size = now;
    }
    return false;
}

long peakKibibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

class TestModul : public QObject {
    Q_OBJECT
private slots:
    void requestsFollowTheSoundSwitch_data();
    void requestsFollowTheSoundSwitch();
    void onlyWavNamesKeepTheirName_data();
    void onlyWavNamesKeepTheirName();
    void aProgramFolderWithShellCharactersIsUsedAsItIs();
    void pauseBlocksForTenthsOfASecond();
    void pauseThatDoesNotFitIn32BitsIsAnError();
    void fileExistsOnlyForFilesThatOpen_data();
    void fileExistsOnlyForFilesThatOpen();
    void realDeviceMakesTheSoundAndStopSilencesIt();
    void restartingASoundPlaysItOnceFromTheBeginning();
    void quietDeviceClosesAndOpensAgainForTheNextSound();
    void soundFilesThatCannotEndAreNeverRead_data();
    void soundFilesThatCannotEndAreNeverRead();
    void aSoundFileThatFailedIsNotReadAgain();
    void aSoundThatCannotBePlayedIsLoggedOnceAsAWarning_data();
    void aSoundThatCannotBePlayedIsLoggedOnceAsAWarning();
    void aRequestThatThrowsIsLoggedAndEndsWithoutSound();

private:
    // SDL's disk driver writes the mix to a file instead of a sound card. The real devices are
    // one per program, so a test first lets the device of the test before it close.
    void mixInto(const QString& name);
    QTemporaryDir m_mixes;
    QString m_mix;
};

void TestModul::mixInto(const QString& name) {
    if (!m_mix.isEmpty())
        QVERIFY2(growthStops(m_mix, 4000), "the device stayed open");
    m_mix = m_mixes.filePath(name);
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_mix));
}

void TestModul::requestsFollowTheSoundSwitch_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    const QByteArray on("[Options]\nSounds=1\n");
    QTest::newRow("no switch stored: on") << QByteArray() << 1 << "play";
    QTest::newRow("on, start") << on << 1 << "play";
    QTest::newRow("on, stop") << on << 0 << "stop";
    QTest::newRow("on, other mode") << on << 2 << "";
    QTest::newRow("on as 2") << QByteArray("[Options]\nSounds=2\n") << 1 << "play";
    QTest::newRow("off, start") << QByteArray("[Options]\nSounds=0\n") << 1 << "";
    QTest::newRow("off, stop") << QByteArray("[Options]\nSounds=0\n") << 0 << "";
    QTest::newRow("not a number") << QByteArray("[Options]\nSounds=an\n") << 1 << "";
}

void TestModul::requestsFollowTheSoundSwitch() {
    QFETCH(QByteArray, file);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    testing::TestEnvironment env;
    if (!file.isEmpty())
        env.writeSettingsFile(file);
    Modul::Sound("SOUND7.WAV", std::int16_t(mode));
    const QStringList wanted =
        expected.isEmpty() ? QStringList()
                           : QStringList{expected + ' ' + env.programFolder() + "/SOUND7.WAV"};
    QCOMPARE(env.sounds.requests, wanted);
}

void TestModul::onlyWavNamesKeepTheirName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("upper case") << "SOUND3.WAV"
                                << "SOUND3.WAV";
    QTest::newRow("lower case") << "gewinn.wav"
                                << "gewinn.wav";
    QTest::newRow("mixed case") << "Fanfare.Wav"
                                << "Fanfare.Wav";
    QTest::newRow("no ending") << "musik"
                               << "musik.mid";
    QTest::newRow("other ending") << "musik.ogg"
                                  << "musik.ogg.mid";
}

void TestModul::onlyWavNamesKeepTheirName() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    testing::TestEnvironment env;
    QCOMPARE(Modul::SoundPath(name), env.programFolder() + '/' + file);
}

void TestModul::aProgramFolderWithShellCharactersIsUsedAsItIs() {
    testing::TestEnvironment env;
    const QString folder = env.programFolder() + "/Spiele \"alt\" $(rm -rf x); `id`";
    QVERIFY(QDir().mkpath(folder));
    platform::setProgramFolder(folder);
    Modul::Sound("SOUND4.WAV", 1);
    Modul::Sound("SOUND4.WAV", 0);
    QCOMPARE(env.sounds.requests,
             (QStringList{"play " + folder + "/SOUND4.WAV", "stop " + folder + "/SOUND4.WAV"}));
}

void TestModul::pauseBlocksForTenthsOfASecond() {
    testing::TestEnvironment env;
    Modul::Pause(12);
    Modul::Pause(0);
    QCOMPARE(env.sleeps, (std::vector<int>{1200, 0}));
}

void TestModul::pauseThatDoesNotFitIn32BitsIsAnError() {
    testing::TestEnvironment env;
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Modul::Pause(30'000'000));
    QVERIFY(env.sleeps.empty());
}

void TestModul::fileExistsOnlyForFilesThatOpen_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty file") << "empty" << true;
    QTest::newRow("binary file") << "binary" << true;
    QTest::newRow("missing file") << "missing" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("empty path") << "none" << false;
    QTest::newRow("file without read permission") << "unreadable" << false;
    // Opening it to read would wait for a writer for ever.
    QTest::newRow("named pipe") << "pipe" << false;
}

void TestModul::fileExistsOnlyForFilesThatOpen() {
    QFETCH(QString, kind);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    QString path = dir.filePath(kind);
    if (kind == "empty" || kind == "binary") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == "binary")
            file.write(QByteArray("\x00\xff\x01", 3));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "none") {
        path.clear();
    } else if (kind == "unreadable") {
        if (::geteuid() == 0)
            QSKIP("the superuser reads every file");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setPermissions(QFile::WriteOwner));
    } else if (kind == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    QCOMPARE(Modul::FileExists(path), expected);
}

void TestModul::realDeviceMakesTheSoundAndStopSilencesIt() {
    mixInto("stop.raw");
    if (QTest::currentTestFailed())
        return;
    const QString output = m_mix;
    testing::TestEnvironment env;
    platform::setSoundDevices(nullptr);
    writeTone(env.programFolder() + "/tone.wav");

    Modul::Sound("tone.wav", 1);
    QTest::qWait(300);
    Modul::Sound("tone.wav", 0);
    platform::settleSoundDevices();
    QFile mix(output);
    QTRY_VERIFY(mix.size() > 0);
    const qint64 whenStopped = mix.size();
    QTest::qWait(300);
    QVERIFY(mix.open(QIODevice::ReadOnly));
    const QByteArray data = mix.readAll();
    // The disk driver writes stereo 16-bit frames; look at what came before and after the stop.
    // The stop has been carried out when the size is read, but what the device mixed before it
    // reaches the file a few buffers of 512 frames later: the one being written and what the
    // audio library converted ahead.
    constexpr qsizetype mixedAhead = 4 * 512 * 2;
    const double playing = loudness(data, 0, whenStopped / 2);
    const double stopped = loudness(data, whenStopped / 2 + mixedAhead, data.size() / 2);
    QVERIFY2(playing > 1000, qPrintable(QString::number(playing)));
    QVERIFY2(stopped < 1, qPrintable(QString::number(stopped)));
}

void TestModul::restartingASoundPlaysItOnceFromTheBeginning() {
    mixInto("restart.raw");
    if (QTest::currentTestFailed())
        return;
    testing::TestEnvironment env;
    platform::setSoundDevices(nullptr);
    writeTone(env.programFolder() + "/level.wav", true);

    Modul::Sound("level.wav", 1);
    platform::settleSoundDevices();
    // The restart comes while the first start plays (the level lasts one second).
    QTRY_VERIFY(peak(contents(m_mix)) > 0);
    Modul::Sound("level.wav", 1);
    platform::settleSoundDevices();
    // Long enough after the restart for a second copy to show: a tenth of a second.
    const qint64 atRestart = QFileInfo(m_mix).size();
    QTRY_VERIFY(QFileInfo(m_mix).size() > atRestart + 4410 * 4);
    Modul::Sound("level.wav", 0);
    platform::settleSoundDevices();

    // Two copies at once would add up to twice the level.
    const QByteArray data = contents(m_mix);
    QVERIFY(loudness(data, 0, data.size() / 2) > 1000);
    QVERIFY2(peak(data) < 12000, qPrintable(QString::number(peak(data))));
}

void TestModul::quietDeviceClosesAndOpensAgainForTheNextSound() {
    mixInto("reopen.raw");
    if (QTest::currentTestFailed())
        return;
    testing::TestEnvironment env;
    platform::setSoundDevices(nullptr);
    writeTone(env.programFolder() + "/tone.wav");

    Modul::Sound("tone.wav", 1);
    QTest::qWait(200);
    Modul::Sound("tone.wav", 0);
    // An open device streams silence for as long as it stays open.
    QVERIFY2(growthStops(m_mix, 4000), "the device stayed open");

    // The disk driver starts its file afresh when the device opens again.
    Modul::Sound("tone.wav", 1);
    QTRY_VERIFY(QFileInfo(m_mix).size() > 44100);
    QTest::qWait(200);
    const QByteArray data = contents(m_mix);
    QVERIFY2(loudness(data, 0, data.size() / 2) > 1000,
             qPrintable(QString::number(loudness(data, 0, data.size() / 2))));
    Modul::Sound("tone.wav", 0);
}

void TestModul::soundFilesThatCannotEndAreNeverRead_data() {
    QTest::addColumn<QString>("kind");
    // Reading it would wait for a writer for ever, with the table frozen.
    QTest::newRow("named pipe") << "pipe";
    // Reading it would never end and fill the memory.
    QTest::newRow("link to an endless device") << "endless";
    QTest::newRow("folder") << "folder";
}

void TestModul::soundFilesThatCannotEndAreNeverRead() {
    QFETCH(QString, kind);
    testing::TestEnvironment env;
    platform::setSoundDevices(nullptr);
    const QString path = env.programFolder() + "/SOUND7.WAV";
    const QByteArray name = QFile::encodeName(path);
    if (kind == "pipe")
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (kind == "endless")
        QVERIFY(QFile::link("/dev/zero", path));
    else
        QVERIFY(QDir().mkdir(path));

    // Should the request wait for a writer after all, one comes after a while, so that the
    // test fails instead of hanging.
    std::atomic<bool> carriedOut{false};
    std::atomic<bool> released{false};
    std::thread writer([&] {
        for (int waited = 0; waited < 100 && !carriedOut; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (carriedOut || kind != "pipe")
            return;
        released = true;
        const int descriptor = ::open(name.constData(), O_WRONLY);
        if (descriptor >= 0)
            ::close(descriptor);
    });
    const long peakBefore = peakKibibytes();
    Modul::Sound("SOUND7.WAV", 1);
    Modul::Sound("SOUND7.WAV", 0);
    platform::settleSoundDevices();
    carriedOut = true;
    writer.join();

    QVERIFY2(!released, "the request waited for a writer of the pipe");
    const long grownKiB = peakKibibytes() - peakBefore;
    QVERIFY2(grownKiB < 64 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grownKiB)));
}

// A broken file stays broken: reading and decoding it again on every click of a chip and
// every step of the wheel only costs time.
void TestModul::aSoundFileThatFailedIsNotReadAgain() {
    testing::TestEnvironment env;
    platform::setSoundDevices(nullptr);
    const QString path = env.programFolder() + "/broken.wav";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
    }
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watcher >= 0);
    // Closes are watched too: inotify merges an open into the one before it, unless an event
    // of another kind lies between them.
    QVERIFY(::inotify_add_watch(watcher, QFile::encodeName(path).constData(),
                                IN_OPEN | IN_CLOSE_NOWRITE) >= 0);

    for (int request = 0; request < 3; ++request) {
        Modul::Sound("broken.wav", 1);
        Modul::Sound("broken.wav", 0);
    }
    platform::settleSoundDevices();

    int opens = 0;
    char events[4096];
    for (ssize_t got; (got = ::read(watcher, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            inotify_event event{};
            std::memcpy(&event, events + at, sizeof event);
            opens += (event.mask & IN_OPEN) ? 1 : 0;
            at += ssize_t(sizeof event + event.len);
        }
    }
    ::close(watcher);
    QCOMPARE(opens, 1);
}

void TestModul::aSoundThatCannotBePlayedIsLoggedOnceAsAWarning_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing file") << QByteArray() << "Cannot open the sound %1: No such file";
    QTest::newRow("not a sound") << QByteArray("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24)
                                 << "Cannot play the sound %1: ";
}

void TestModul::aSoundThatCannotBePlayedIsLoggedOnceAsAWarning() {
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    testing::TestEnvironment env;
    platform::setSoundDevices(nullptr);
    const LogCapture log;
    const QStringList names{"first.wav", "second.wav"};
    for (const QString& name : names) {
        if (content.isEmpty())
            continue;
        QFile file(env.programFolder() + '/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    for (const QString& name : names)
        Modul::Sound(name, 1);
    platform::settleSoundDevices();

    const auto messages = log.of("roulette.sound");
    QCOMPARE(messages.size(), std::size_t(2));
    // The first with its path and reason where a player sees it, the second only on request.
    QCOMPARE(messages[0].type, QtWarningMsg);
    QVERIFY2(messages[0].text.startsWith(expected.arg(env.programFolder() + "/first.wav")),
             qPrintable(messages[0].text));
    QCOMPARE(messages[1].type, QtDebugMsg);
    QVERIFY2(messages[1].text.startsWith(expected.arg(env.programFolder() + "/second.wav")),
             qPrintable(messages[1].text));
}

void TestModul::aRequestThatThrowsIsLoggedAndEndsWithoutSound() {
    class ThrowingSounds final : public platform::SoundDevices {
    public:
        void play(const QString&) override { throw std::runtime_error("no memory left"); }
        void stop(const QString&) override { throw std::runtime_error("no memory left"); }
    } sounds;
    testing::TestEnvironment env;
    platform::setSoundDevices(&sounds);
    const LogCapture log;
    Modul::Sound("SOUND7.WAV", 1);
    Modul::Sound("SOUND7.WAV", 0);

    const auto messages = log.of("roulette.sound");
    QCOMPARE(messages.size(), std::size_t(2));
    QCOMPARE(messages[0].type, QtWarningMsg);
    QCOMPARE(messages[0].text, "The sound SOUND7.WAV was not requested: no memory left");
    QCOMPARE(messages[1].type, QtDebugMsg);
}

QTEST_MAIN(TestModul)
#include "test_modul.moc"
