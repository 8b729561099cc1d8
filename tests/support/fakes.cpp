/*
 * Implements the test doubles behind the platform seams: a random source that replays a fixed
 * list, a launcher that records requests, and an environment that points every platform hook at
 * its own temporary folders and recording members when built, then clears them all when destroyed.
 * A test builds the environment first, then the window under test, and reads the recorded vectors
 * afterwards. The platform calls whatever hook is set at the moment of the call, so anything
 * created before the environment or used after it reaches no fake.
 */
#include "tests/support/fakes.h"

#include "platform/events.h"
#include "platform/settingsbackend.h"
#include "platform/stopmessage.h"
#include "platform/system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testing {

// Every call is counted in draws, even with no values, so a test can prove that nothing drew. An
// empty list yields 0; otherwise the values cycle, e.g. {0.1, 0.5} gives 0.1, 0.5, 0.1.
float FixedRandom::next() {
    ++draws;
    if (m_values.empty())
        return 0.0f;
    const float value = m_values[m_next];
    m_next = (m_next + 1) % m_values.size();
    return value;
}

// Restarts at the first value so new values come in their given order; draws keeps its count.
void FixedRandom::setValues(std::vector<float> values) {
    m_values = std::move(values);
    m_next = 0;
}

// Records each request and answers with succeed, so setting it false makes every launch fail.
bool RecordingLauncher::startProgram(const QString& program, const QStringList& arguments) {
    programs.push_back({program, arguments});
    return succeed;
}

bool RecordingLauncher::openUrl(const QUrl& address) {
    urls.push_back(address);
    return succeed;
}

// The config folder also serves as the runtime folder, so the single-instance lock lands in the
// temporary folder as well.
TestEnvironment::TestEnvironment(bool withReadme) {
    platform::setConfigFolder(m_config.path());
    platform::setProgramFolder(m_program.path());
    platform::setProgramName(QStringLiteral("roulette"));
    platform::setRuntimeFolder(m_config.path());
    platform::setRandom(&random);
    platform::setLauncher(&launcher);
    platform::setSoundDevices(&sounds);
    platform::setSleeper([this](int ms) { sleeps.push_back(ms); });
    platform::setExitHandler([this](int code) { exits.push_back(code); });
    platform::setEndHandler([this](int code) { exits.push_back(code); });
    platform::setStopMessageHandler([this](const QString& text, const QString& title) {
        stopMessages.push_back({text, title});
    });
    // The readme is created empty; only its presence matters, and withReadme false leaves it out
    // so the splash's Load fails.
    if (withReadme) {
        QFile readme(m_program.filePath(QStringLiteral("lesen.txt")));
        readme.open(QIODevice::WriteOnly);
    }
}

TestEnvironment::~TestEnvironment() {
    // The lock lies in the temporary folder, which goes away with this environment.
    platform::releaseSingleInstance();
    // Each hook is cleared, so no later call reaches this destroyed environment through a captured
    // this.
    platform::setConfigFolder({});
    platform::setProgramFolder({});
    platform::setProgramName({});
    platform::setRuntimeFolder({});
    platform::setRandom(nullptr);
    platform::setLauncher(nullptr);
    platform::setSoundDevices(nullptr);
    platform::setSleeper(nullptr);
    platform::setExitHandler(nullptr);
    platform::setEndHandler(nullptr);
    platform::setStopMessageHandler(nullptr);
    platform::setModalHook(nullptr);
}

QString TestEnvironment::settingsFile() const {
    return platform::settingsFilePath(platform::programName());
}

void TestEnvironment::writeSettingsFile(const QByteArray& content) const {
    const QString path = settingsFile();
    // The temporary config folder starts empty, so the settings file's parent folder is made
    // first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
}

void TestEnvironment::setModalHook(std::function<int(QDialog&)> hook) {
    platform::setModalHook(std::move(hook));
}

} // namespace testing
