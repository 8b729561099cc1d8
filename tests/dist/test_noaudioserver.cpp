// The sound requests of a machine without any audio server: each one must give up at once,
// since the wheel sends three of them per step and a hanging open would freeze the game.
// Run once with SDL_AUDIODRIVER=pulseaudio and once with SDL's own list of drivers. A request
// that hangs fails the run through its time limit; the time the requests took is printed.

#include "platform/settingsbackend.h"
#include "platform/system.h"
#include "sound/modul.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestNoAudioServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const QString programFolder = qEnvironmentVariable("ROULETTE_PROGRAM_DIR");
        QVERIFY2(
            QFileInfo::exists(programFolder + QStringLiteral("/gewinn.wav")),
            qPrintable(QStringLiteral("no sound files in ROULETTE_PROGRAM_DIR ") + programFolder));
        QVERIFY(m_scratch.isValid());
        // Point every client at a socket that nobody serves, and forbid the client library to
        // start a server of its own, so that a server elsewhere on the machine cannot help.
        const QString clientConfig = m_scratch.filePath(QStringLiteral("client.conf"));
        QFile config(clientConfig);
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("autospawn = no\n");
        config.close();
        qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(clientConfig));
        qputenv("PULSE_SERVER",
                "unix:" + QFile::encodeName(m_scratch.filePath(QStringLiteral("none"))));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_scratch.path()));
        platform::setProgramFolder(programFolder);
        platform::setConfigFolder(m_scratch.path());
    }

    void cleanupTestCase() {
        platform::setProgramFolder({});
        platform::setConfigFolder({});
    }

    void soundRequestsGiveUpAtOnce() {
        const char* const names[] = {"SOUND3.WAV", "SOUND4.WAV", "SOUND6.WAV", "SOUND7.WAV",
                                     "gewinn.wav"};
        QElapsedTimer clock;
        clock.start();
        Modul::Sound(QStringLiteral("SOUND6.WAV"), 1);
        const qint64 firstMs = clock.elapsed();
        // A whole spin's worth of requests: the fast steps of the wheel, then the payout.
        for (int step = 0; step < 74; ++step) {
            Modul::Sound(QStringLiteral("SOUND4.WAV"), 0);
            Modul::Sound(QStringLiteral("SOUND6.WAV"), 0);
            Modul::Sound(QStringLiteral("SOUND4.WAV"), 1);
        }
        for (const char* name : names) {
            Modul::Sound(QString::fromLatin1(name), 1);
            Modul::Sound(QString::fromLatin1(name), 0);
        }
        const qint64 totalMs = clock.elapsed();
        qInfo("driver %s: first request %lld ms, all %d requests %lld ms",
              qgetenv("SDL_AUDIODRIVER").isEmpty() ? "(SDL's list)"
                                                   : qgetenv("SDL_AUDIODRIVER").constData(),
              firstMs, 1 + 74 * 3 + 10, totalMs);
    }

private:
    QTemporaryDir m_scratch;
};

QTEST_GUILESS_MAIN(TestNoAudioServer)
#include "test_noaudioserver.moc"
