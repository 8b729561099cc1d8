// Plays the shipped sound files through a real audio server and records what comes out of
// its sink. Runs under with-pulseaudio.sh, which provides a server with a null sink.

#include "platform/settingsbackend.h"
#include "platform/system.h"
#include "sound/modul.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kWindow = kRate / 100;
// Window loudness (RMS of 16-bit samples). A null sink returns exact zeros when nothing
// plays; the quietest shipped sound peaks far above kAudible in its loudest 10 ms.
constexpr double kAudible = 500;
constexpr double kSilent = 16;

// The loudness of every 10 ms of a recording.
std::vector<double> windowLoudness(const QByteArray& raw) {
    const auto* samples = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype count = raw.size() / 2;
    std::vector<double> windows;
    for (qsizetype start = 0; start + kWindow <= count; start += kWindow) {
        double sum = 0;
        for (qsizetype i = start; i < start + kWindow; ++i)
            sum += double(samples[i]) * samples[i];
        windows.push_back(std::sqrt(sum / kWindow));
    }
    return windows;
}

// Records the default sink's monitor as 16-bit mono while the test waits in the event loop.
class MonitorRecording {
public:
    MonitorRecording() {
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput,
                         [this] { m_raw += m_parec.readAllStandardOutput(); });
    }

    ~MonitorRecording() {
        if (m_parec.state() != QProcess::NotRunning) {
            m_parec.kill();
            m_parec.waitForFinished(2000);
        }
    }

    // Returns once the sink is quiet, so that what is played next is recorded from its start
    // and the tail of an earlier test is not.
    QString start() {
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (parec.isEmpty())
            return QStringLiteral("parec is not installed (Debian package pulseaudio-utils)");
        m_parec.start(parec, {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                              QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                              QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10")});
        if (!m_parec.waitForStarted(5000))
            return QStringLiteral("parec did not start: ") + m_parec.errorString();
        QElapsedTimer clock;
        clock.start();
        // A fresh null sink takes a moment before its monitor delivers anything.
        while (clock.elapsed() < 10000 && m_parec.state() == QProcess::Running) {
            QTest::qWait(20);
            const std::vector<double> windows = windowLoudness(m_raw);
            if (windows.size() >= 10 &&
                *std::max_element(windows.end() - 10, windows.end()) < kSilent) {
                m_raw.clear();
                return {};
            }
        }
        return QStringLiteral("no quiet audio from the sink's monitor (is a PulseAudio server "
                              "running? run the test through with-pulseaudio.sh): ") +
               QString::fromLocal8Bit(m_parec.readAllStandardError());
    }

    // The 10 ms window that is being recorded now.
    qsizetype now() const { return m_raw.size() / 2 / kWindow; }

    std::vector<double> finish() {
        m_parec.terminate();
        m_parec.waitForFinished(5000);
        m_raw += m_parec.readAllStandardOutput();
        return windowLoudness(m_raw);
    }

private:
    QProcess m_parec;
    QByteArray m_raw;
};

QString describe(const std::vector<double>& windows) {
    QStringList values;
    for (const double value : windows)
        values << QString::number(qRound(value));
    return values.join(QLatin1Char(' '));
}

} // namespace

class TestRealAudio : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const QString programFolder = qEnvironmentVariable("ROULETTE_PROGRAM_DIR");
        QVERIFY2(
            QFileInfo::exists(programFolder + QStringLiteral("/gewinn.wav")),
            qPrintable(QStringLiteral("no sound files in ROULETTE_PROGRAM_DIR ") + programFolder));
        QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER"),
                 "no PulseAudio server: run the test through with-pulseaudio.sh");
        QVERIFY(m_config.isValid());
        platform::setProgramFolder(programFolder);
        platform::setConfigFolder(m_config.path());
    }

    void cleanupTestCase() {
        platform::setProgramFolder({});
        platform::setConfigFolder({});
    }

    void everyShippedSoundComesOutOfTheSink_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"SOUND3.WAV", "SOUND4.WAV", "SOUND6.WAV", "SOUND7.WAV", "gewinn.wav"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void everyShippedSoundComesOutOfTheSink() {
        QFETCH(QString, name);
        MonitorRecording recording;
        const QString failure = recording.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QTest::qWait(100);
        Modul::Sound(name, 1);
        QTest::qWait(600);
        Modul::Sound(name, 0);
        const std::vector<double> windows = recording.finish();

        QVERIFY2(windows.size() > 50, "the recording is too short");
        const double loudest = *std::max_element(windows.begin(), windows.end());
        QVERIFY2(
            loudest > kAudible,
            qPrintable(
                QStringLiteral("loudest 10 ms only %1: %2").arg(loudest).arg(describe(windows))));
    }

    // The win sound lasts seconds; the payout stops it early, and the stop must be heard.
    void stopSilencesASoundLongBeforeItsEnd() {
        MonitorRecording recording;
        const QString failure = recording.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        Modul::Sound(QStringLiteral("gewinn.wav"), 1);
        QTest::qWait(500);
        const qsizetype stoppedAt = recording.now();
        Modul::Sound(QStringLiteral("gewinn.wav"), 0);
        QTest::qWait(1500);
        const std::vector<double> windows = recording.finish();

        const auto lastSound = std::find_if(windows.rbegin(), windows.rend(),
                                            [](double loudness) { return loudness >= kSilent; });
        qInfo("the sound fell silent %lld ms after the stop, as recorded",
              10 * (qsizetype(windows.rend() - lastSound) - stoppedAt));

        QVERIFY2(windows.size() > 150, "the recording is too short");
        const double loudest = *std::max_element(windows.begin(), windows.end());
        const double tail = *std::max_element(windows.end() - 100, windows.end());
        QVERIFY2(loudest > kAudible, qPrintable(QStringLiteral("never played: %1").arg(loudest)));
        QVERIFY2(tail < kSilent, qPrintable(QStringLiteral("still sounding a second after the "
                                                           "stop: %1")
                                                .arg(describe(windows))));
    }

    // The device closes after a quiet spell of two seconds and opens again for the next
    // sound, which must play from what the first opening decoded.
    void soundAfterTheDeviceClosedForQuietComesOut() {
        Modul::Sound(QStringLiteral("SOUND7.WAV"), 1);
        QTest::qWait(2600);
        MonitorRecording recording;
        const QString failure = recording.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        Modul::Sound(QStringLiteral("SOUND7.WAV"), 1);
        QTest::qWait(600);
        const std::vector<double> windows = recording.finish();

        QVERIFY2(windows.size() > 50, "the recording is too short");
        const double loudest = *std::max_element(windows.begin(), windows.end());
        QVERIFY2(loudest > kAudible,
                 qPrintable(QStringLiteral("loudest 10 ms only %1").arg(loudest)));
    }

private:
    QTemporaryDir m_config;
};

QTEST_GUILESS_MAIN(TestRealAudio)
#include "test_realaudio.moc"
