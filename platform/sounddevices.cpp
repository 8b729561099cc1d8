#include "platform/sounddevices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTimer>

#include <SDL.h>
#include <SDL_mixer.h>

#include <thread>
#include <vector>

namespace platform {
namespace {

// SDL2_mixer behind the sound requests. Decoded sounds are kept per path, and each path owns
// one mixer channel, so a restart is a single play on that channel. An open device streams
// silence hundreds of times a second, so it is closed again after a quiet second, on a
// worker thread because closing can block for a noticeable time.
class SdlSoundDevices final : public SoundDevices {
public:
    SdlSoundDevices() {
        m_idleCheck.setInterval(kIdleMs);
        QObject::connect(&m_idleCheck, &QTimer::timeout, &m_idleCheck,
                         [this] { closeWhenQuiet(); });
    }

    void play(const QString& path) override {
        if (!ensureOpen())
            return;
        Mix_Chunk* chunk = chunkFor(path);
        if (!chunk)
            return;
        Mix_PlayChannel(channelFor(path), chunk, 0);
        m_sinceActive.start();
    }

    void stop(const QString& path) override {
        if (!m_open)
            return;
        const auto channel = m_channels.constFind(path);
        if (channel != m_channels.cend())
            Mix_HaltChannel(*channel);
        m_sinceActive.start();
    }

    void shutdown() {
        m_idleCheck.stop();
        if (m_open)
            closeDevice(false);
        joinCloser();
    }

private:
    static constexpr int kIdleMs = 1000;
    static constexpr int kRetryMs = 10000;

    bool ensureOpen() {
        if (m_open)
            return true;
        joinCloser();
        // Without an audio server, opening fails; trying again on every request would cost
        // each step of the wheel the time of a failed open.
        if (m_failed.isValid() && m_failed.elapsed() < kRetryMs)
            return false;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            m_failed.start();
            return false;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
            // A half-initialised audio subsystem keeps a thread waking up.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_failed.start();
            return false;
        }
        m_failed.invalidate();
        m_open = true;
        Mix_AllocateChannels(qMax(8, static_cast<int>(m_channels.size())));
        m_sinceActive.start();
        if (QCoreApplication::instance())
            m_idleCheck.start();
        return true;
    }

    Mix_Chunk* chunkFor(const QString& path) {
        if (Mix_Chunk* cached = m_chunks.value(path))
            return cached;
        Mix_Chunk* chunk = Mix_LoadWAV(QFile::encodeName(path).constData());
        if (chunk)
            m_chunks.insert(path, chunk);
        return chunk;
    }

    int channelFor(const QString& path) {
        auto found = m_channels.constFind(path);
        if (found != m_channels.cend())
            return *found;
        const int channel = static_cast<int>(m_channels.size());
        m_channels.insert(path, channel);
        if (channel >= Mix_AllocateChannels(-1))
            Mix_AllocateChannels(channel + 1);
        return channel;
    }

    void closeWhenQuiet() {
        if (!m_open || Mix_Playing(-1) > 0 || m_sinceActive.elapsed() < kIdleMs)
            return;
        closeDevice(true);
    }

    void closeDevice(bool onWorker) {
        m_idleCheck.stop();
        m_open = false;
        std::vector<Mix_Chunk*> chunks(m_chunks.cbegin(), m_chunks.cend());
        m_chunks.clear();
        auto close = [chunks = std::move(chunks)] {
            Mix_HaltChannel(-1);
            Mix_CloseAudio();
            for (Mix_Chunk* chunk : chunks)
                Mix_FreeChunk(chunk);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        };
        if (onWorker)
            m_closer = std::thread(std::move(close));
        else
            close();
    }

    void joinCloser() {
        if (m_closer.joinable())
            m_closer.join();
    }

    bool m_open = false;
    QHash<QString, Mix_Chunk*> m_chunks;
    QHash<QString, int> m_channels;
    QElapsedTimer m_sinceActive;
    QElapsedTimer m_failed;
    QTimer m_idleCheck;
    std::thread m_closer;
};

SoundDevices* g_override = nullptr;

SdlSoundDevices& sdlDevices() {
    // Closed while the application still exists; never destroyed after it.
    static SdlSoundDevices* devices = [] {
        auto* created = new SdlSoundDevices;
        qAddPostRoutine([] { sdlDevices().shutdown(); });
        return created;
    }();
    return *devices;
}

} // namespace

SoundDevices& soundDevices() {
    return g_override ? *g_override : sdlDevices();
}

void setSoundDevices(SoundDevices* replacement) {
    g_override = replacement;
}

} // namespace platform
