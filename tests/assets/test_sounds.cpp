/*
 * Checks the sound files and the read-me that lie beside the program, in the directory named by
 * ROULETTE_PROGRAM_DIR. readWave parses a file chunk by chunk into interleaved 16-bit samples, or
 * stops at the first problem with a message in Wave::error. The data-driven test then turns the
 * frame count into seconds and checks the length bounds of each row, the loudness, clipping, the
 * mean offset, and whether each channel starts and ends near zero. A separate test decodes
 * lesen.txt strictly as UTF-8 and looks for the button captions in it.
 */
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The only rate readWave accepts; it also turns frame counts into seconds.
constexpr int kSampleRate = 44100;
// The size of the most negative 16-bit sample, so a sample divided by it lies in [-1, 1).
constexpr double kFullScale = 32768.0;

// The directory comes from the environment, so the tests read the files installed beside the
// program rather than any copy kept with the tests.
QString programFile(const QString& name) {
    return QDir(qEnvironmentVariable("ROULETTE_PROGRAM_DIR")).filePath(name);
}

// An empty error means the file was read; channels then divides the sample count into frames.
struct Wave {
    QString error;
    int channels = 0;
    std::vector<qint16> samples; // interleaved
};

// Reads chunk by chunk as a strict player would, and accepts only what the game's sound devices
// are sure to play: 16-bit PCM at 44.1 kHz, mono or stereo, every size field consistent.
Wave readWave(const QString& path) {
    Wave wave;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        wave.error = QStringLiteral("cannot open ") + path;
        return wave;
    }
    const QByteArray bytes = file.readAll();
    // Neither reader checks bounds: each offset passed to them lies inside a range checked before
    // the call.
    const auto u16 = [&bytes](qsizetype at) {
        return qFromLittleEndian<quint16>(bytes.data() + at);
    };
    const auto u32 = [&bytes](qsizetype at) {
        return qFromLittleEndian<quint32>(bytes.data() + at);
    };
    // The first twelve bytes are the "RIFF" tag, the size field and the "WAVE" tag.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        wave.error = QStringLiteral("not a RIFF WAVE file");
        return wave;
    }
    // The RIFF size counts every byte after its own eight: a 1044-byte file must say 1036.
    if (qsizetype(u32(4)) + 8 != bytes.size()) {
        wave.error = QStringLiteral("the RIFF size does not match the file size");
        return wave;
    }
    // Stays 0 until a fmt chunk is read, so a data chunk that comes first is rejected below.
    int blockAlign = 0;
    // Needs a whole eight-byte chunk header; fewer trailing bytes end the loop with "no data
    // chunk".
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(at + 4);
        const qsizetype body = at + 8;
        if (body + size > bytes.size()) {
            wave.error = QStringLiteral("chunk ") + QString::fromLatin1(id) +
                         QStringLiteral(" runs past the end of the file");
            return wave;
        }
        if (id == "fmt ") {
            // The fields read below reach up to sixteen bytes into the body.
            if (size < 16) {
                wave.error = QStringLiteral("short fmt chunk");
                return wave;
            }
            wave.channels = u16(body + 2);
            const quint32 rate = u32(body + 4);
            blockAlign = u16(body + 12);
            // Format tag 1 is PCM; the bits per sample sit fourteen bytes into the body.
            if (u16(body) != 1 || u16(body + 14) != 16 || rate != kSampleRate ||
                wave.channels < 1 || wave.channels > 2) {
                wave.error = QStringLiteral("not 16-bit PCM at 44.1 kHz in one or two channels");
                return wave;
            }
            // Stereo must say a block align of 4 and a byte rate of 44100 × 4 = 176400.
            if (blockAlign != wave.channels * 2 || u32(body + 8) != rate * quint32(blockAlign)) {
                wave.error = QStringLiteral("block align or byte rate contradict the format");
                return wave;
            }
        } else if (id == "data") {
            // Only whole frames pass: six data bytes in stereo leave half a frame and are refused.
            if (blockAlign == 0 || size % blockAlign != 0 || size == 0) {
                wave.error = QStringLiteral("data without format, empty or with a partial frame");
                return wave;
            }
            for (qsizetype i = 0; i < size; i += 2)
                wave.samples.push_back(qFromLittleEndian<qint16>(bytes.data() + body + i));
            // The first data chunk ends the reading; chunks after it are never looked at.
            return wave;
        }
        // Chunks are padded to an even length: a 5-byte chunk at offset 12 moves the reading to 12
        // + 8 + 5 + 1 = 26.
        at = body + size + (size & 1);
    }
    wave.error = QStringLiteral("no data chunk");
    return wave;
}

} // namespace

class TestSounds : public QObject {
    Q_OBJECT

private slots:
    void soundIsACleanEffectOfItsLength_data();
    void soundIsACleanEffectOfItsLength();
    void readMeIsGermanUtf8NamingTheCaptions();
};

// Each row names a file and the shortest and longest length it may have, in seconds.
void TestSounds::soundIsACleanEffectOfItsLength_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("shortest");
    QTest::addColumn<double>("longest");
    // The steps and the chip are restarted every few milliseconds, so they must be short; the
    // launch is cut by the first fast step; the fanfare fills the wait before the win is counted.
    QTest::newRow("fast step") << QStringLiteral("SOUND4.WAV") << 0.020 << 0.035;
    QTest::newRow("slow step") << QStringLiteral("SOUND3.WAV") << 0.150 << 0.300;
    QTest::newRow("launch") << QStringLiteral("SOUND6.WAV") << 0.600 << 1.000;
    QTest::newRow("chip") << QStringLiteral("SOUND7.WAV") << 0.060 << 0.120;
    QTest::newRow("win") << QStringLiteral("gewinn.wav") << 4.0 << 5.5;
}

void TestSounds::soundIsACleanEffectOfItsLength() {
    QFETCH(QString, file);
    QFETCH(double, shortest);
    QFETCH(double, longest);

    const Wave wave = readWave(programFile(file));
    QVERIFY2(wave.error.isEmpty(), qPrintable(wave.error));

    // Stereo with 2646 samples gives 1323 frames, and 1323 / 44100 = 0.030 s.
    const std::size_t frames = wave.samples.size() / std::size_t(wave.channels);
    const double seconds = double(frames) / kSampleRate;
    QCOMPARE_GE(seconds, shortest);
    QCOMPARE_LE(seconds, longest);

    double sum = 0.0;
    double sumOfSquares = 0.0;
    int peak = 0;
    for (qint16 sample : wave.samples) {
        sum += sample;
        sumOfSquares += double(sample) * sample;
        // Widened to int first, so the magnitude of -32768 does not overflow.
        peak = std::max(peak, std::abs(int(sample)));
    }
    // Counts the samples of every channel together, so loudness and offset are averaged over all
    // channels.
    const auto count = double(wave.samples.size());
    // Well above silence: -40 dB below full scale.
    QCOMPARE_GT(std::sqrt(sumOfSquares / count) / kFullScale, 0.01);
    // A sample at full scale is a clipped one.
    QCOMPARE_LT(peak, 32767);
    // A mean far from zero is a constant offset; 0.002 of full scale is about 65.
    QCOMPARE_LT(std::abs(sum / count) / kFullScale, 0.002);

    // Each restart cuts the sound where it stands: a start or end away from zero clicks.
    for (int channel = 0; channel < wave.channels; ++channel) {
        const auto first = std::size_t(channel);
        // In stereo with ten samples, channel 0 ends at index 8 and channel 1 at index 9.
        const auto last = wave.samples.size() - std::size_t(wave.channels - channel);
        QCOMPARE_LT(std::abs(wave.samples[first] / kFullScale), 0.01);
        QCOMPARE_LT(std::abs(wave.samples[last] / kFullScale), 0.01);
    }
}

void TestSounds::readMeIsGermanUtf8NamingTheCaptions() {
    QFile file(programFile(QStringLiteral("lesen.txt")));
    QVERIFY2(file.open(QIODevice::ReadOnly), "lesen.txt is missing beside the program");
    QStringDecoder decoder(QStringDecoder::Utf8);
    // hasError is read after the whole file has gone through the decoder, so one bad byte anywhere
    // fails the test.
    const QString text = decoder(file.readAll());
    QVERIFY2(!decoder.hasError(), "lesen.txt is not valid UTF-8");
    // A file converted twice still decodes, but its umlauts no longer match the buttons.
    const QStringList captions{QStringLiteral("Spielen"), QStringLiteral("Alles löschen"),
                               QStringLiteral("Letztes Feld löschen"), QStringLiteral("Beenden"),
                               QStringLiteral("Jetons")};
    for (const QString& caption : captions)
        QVERIFY2(text.contains(caption), qPrintable(caption));
}

// Nothing here paints, so no GUI application is started.
QTEST_GUILESS_MAIN(TestSounds)
#include "test_sounds.moc"
