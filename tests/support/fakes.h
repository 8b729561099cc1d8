#pragma once

#include "platform/launcher.h"
#include "platform/random.h"
#include "platform/sounddevices.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <vector>

namespace testing {

// Hands out the given values in turn, starting again from the first at the end.
class FixedRandom final : public platform::RandomSource {
public:
    explicit FixedRandom(std::vector<float> values = {0.0f}) : m_values(std::move(values)) {}
    float next() override;
    void seedFromClock() override { ++seedCount; }
    void setValues(std::vector<float> values);
    int seedCount = 0;
    int draws = 0;

private:
    std::vector<float> m_values;
    std::size_t m_next = 0;
};

class RecordingLauncher final : public platform::Launcher {
public:
    struct Program {
        QString program;
        QStringList arguments;
    };
    bool startProgram(const QString& program, const QStringList& arguments) override;
    bool openUrl(const QUrl& address) override;
    std::vector<Program> programs;
    std::vector<QUrl> urls;
    bool succeed = true;
};

// Each request as "play <path>" or "stop <path>".
class RecordingSounds final : public platform::SoundDevices {
public:
    void play(const QString& path) override { requests << QStringLiteral("play ") + path; }
    void stop(const QString& path) override { requests << QStringLiteral("stop ") + path; }
    QStringList requests;
};

// Replaces every platform seam for the lifetime of a test and puts the real ones back after:
// a temporary settings folder and program folder (with lesen.txt unless told otherwise),
// recorded sounds, launches, stop messages and exits, fixed random values, instant sleeps.
// The single-instance lock lies in the settings folder and is given back at the end.
// Modal dialogs run for real unless a modal hook is given.
class TestEnvironment {
public:
    explicit TestEnvironment(bool withReadme = true);
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString configFolder() const { return m_config.path(); }
    QString programFolder() const { return m_program.path(); }
    QString settingsFile() const;
    // Writes the settings file as raw text (for hand-edited or broken stores).
    void writeSettingsFile(const QByteArray& content) const;
    void setModalHook(std::function<int(QDialog&)> hook);

    FixedRandom random;
    RecordingLauncher launcher;
    RecordingSounds sounds;
    std::vector<int> sleeps;
    std::vector<int> exits;
    struct StopMessage {
        QString text;
        QString title;
    };
    std::vector<StopMessage> stopMessages;

private:
    QTemporaryDir m_config;
    QTemporaryDir m_program;
};

} // namespace testing
