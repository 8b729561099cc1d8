#include "platform/sounddevices.h"

#include "platform/logging.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QFile>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// SDL2_mixer is loaded when the first sound is asked for, not with the program: it brings some
// forty libraries with it, and loading them made every start visibly slower although most
// of a start plays no sound.
struct Mixer {
    decltype(&SDL_SetHint) setHint;
    decltype(&SDL_GetError) getError;
    decltype(&SDL_InitSubSystem) initSubSystem;
    decltype(&SDL_QuitSubSystem) quitSubSystem;
    decltype(&SDL_RWFromConstMem) fromConstMem;
    decltype(&Mix_OpenAudio) openAudio;
    decltype(&Mix_QuerySpec) querySpec;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_LoadWAV_RW) loadWav;
    decltype(&Mix_FreeChunk) freeChunk;
    decltype(&Mix_PlayChannelTimed) playChannel;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_Playing) playing;
};

template <typename Function> bool resolve(void* library, const char* name, Function& entry) {
    void* address = ::dlsym(library, name);
    entry = reinterpret_cast<Function>(address);
    return address != nullptr;
}

constexpr char kMixerLibrary[] = "libSDL2_mixer-2.0.so.0";

std::optional<Mixer> loadMixer() {
    void* library = ::dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        platform::logFailure(
            lcSound, "mixer",
            QStringLiteral("No sound: %1").arg(QString::fromLocal8Bit(::dlerror())));
        return std::nullopt;
    }
    // The mixer library's own dependencies answer for the SDL functions. A library that lacks
    // any of them is refused as a whole.
    Mixer m{};
    const bool complete = resolve(library, "SDL_SetHint", m.setHint) &&
                          resolve(library, "SDL_GetError", m.getError) &&
                          resolve(library, "SDL_InitSubSystem", m.initSubSystem) &&
                          resolve(library, "SDL_QuitSubSystem", m.quitSubSystem) &&
                          resolve(library, "SDL_RWFromConstMem", m.fromConstMem) &&
                          resolve(library, "Mix_OpenAudio", m.openAudio) &&
                          resolve(library, "Mix_QuerySpec", m.querySpec) &&
                          resolve(library, "Mix_CloseAudio", m.closeAudio) &&
                          resolve(library, "Mix_AllocateChannels", m.allocateChannels) &&
                          resolve(library, "Mix_LoadWAV_RW", m.loadWav) &&
                          resolve(library, "Mix_FreeChunk", m.freeChunk) &&
                          resolve(library, "Mix_PlayChannelTimed", m.playChannel) &&
                          resolve(library, "Mix_HaltChannel", m.haltChannel) &&
                          resolve(library, "Mix_Playing", m.playing);
    if (!complete) {
        platform::logFailure(
            lcSound, "mixer",
            QStringLiteral("No sound: %1 lacks a function the game needs: %2")
                .arg(QLatin1String(kMixerLibrary), QString::fromLocal8Bit(::dlerror())));
        return std::nullopt;
    }
    return m;
}

// A sound file's content, read once. Only a regular file of a sound effect's size is read:
// a named pipe would wait for a writer for ever, and a link to an endless device would never
// stop delivering.
constexpr qint64 kLargestSoundFile = 32 * 1024 * 1024;

std::optional<std::string> readSoundFile(const QString& path) {
    const QByteArray name = nativeFromPath(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        platform::logFailure(lcSound, "file",
                             QStringLiteral("Cannot open the sound %1: %2")
                                 .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return std::nullopt;
    }
    std::optional<std::string> content;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size <= kLargestSoundFile) {
        std::string bytes(std::size_t(status.st_size), '\0');
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += std::size_t(got);
        }
        bytes.resize(filled);
        content = std::move(bytes);
    } else {
        platform::logFailure(
            lcSound, "file",
            QStringLiteral("Cannot open the sound %1: not a regular file of at most %2 bytes")
                .arg(path)
                .arg(kLargestSoundFile));
    }
    ::close(descriptor);
    return content;
}

// SDL2_mixer behind the sound requests, run on a thread of its own: loading the library,
// opening and closing the device and reading files all can take long (closing a PulseAudio
// stream took up to two seconds here), and none of it may hold up the windows. Requests are
// queued and carried out in order. Each path owns one mixer channel, so a restart is a single
// play on that channel. An open device streams silence hundreds of times a second, so it is
// closed again after a quiet spell. What a new opening can reuse stays: the audio subsystem,
// whose connection to the sound server sleeps until it is used (keeping it cut the opening
// from 2.4 to 1.3 ms), and the sounds decoded for the device, as long as it opens in the
// same format.
class SdlSoundDevices final : public SoundDevices {
public:
    SdlSoundDevices() : m_worker([this] { work(); }) {}

    ~SdlSoundDevices() override { shutdown(); }

    void play(const QString& path) override { post({Request::Play, path}); }
    void stop(const QString& path) override { post({Request::Stop, path}); }

    void settle() {
        std::unique_lock lock(m_mutex);
        const std::uint64_t wanted = m_posted;
        m_changed.wait(lock, [&] { return m_done >= wanted; });
    }

    void shutdown() {
        {
            const std::lock_guard lock(m_mutex);
            if (m_quit)
                return;
            m_quit = true;
        }
        m_changed.notify_all();
        if (m_worker.joinable())
            m_worker.join();
    }

private:
    // The device outlives a sound by this long, so that the clicks of a player placing chips
    // or the steps of a wheel find it open.
    static constexpr auto kQuietSpell = std::chrono::seconds(2);
    // Without an audio server, opening fails; trying again on every request would cost each
    // step of the wheel the time of a failed open.
    static constexpr auto kRetryAfter = std::chrono::seconds(10);

    struct Request {
        enum Kind { Play, Stop } kind;
        QString path;
    };

    void post(Request request) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_quit)
                return;
            m_requests.push_back(std::move(request));
            ++m_posted;
        }
        m_changed.notify_all();
    }

    void work() {
        std::unique_lock lock(m_mutex);
        while (true) {
            if (m_requests.empty() && !m_quit) {
                if (m_open)
                    m_changed.wait_until(lock, m_lastActive + kQuietSpell);
                else
                    m_changed.wait(lock);
            }
            if (m_requests.empty()) {
                if (m_quit)
                    break;
                if (m_open && Clock::now() >= m_lastActive + kQuietSpell) {
                    lock.unlock();
                    closeWhenQuiet();
                    lock.lock();
                }
                continue;
            }
            const Request request = std::move(m_requests.front());
            m_requests.pop_front();
            lock.unlock();
            carryOut(request);
            lock.lock();
            ++m_done;
            m_changed.notify_all();
        }
        lock.unlock();
        if (m_open)
            closeDevice();
        freeChunks();
        if (m_audioReady)
            m_mixer->quitSubSystem(SDL_INIT_AUDIO);
    }

    void carryOut(const Request& request) {
        if (request.kind == Request::Stop) {
            if (m_open) {
                const auto channel = m_channels.find(request.path);
                if (channel != m_channels.end())
                    m_mixer->haltChannel(channel->second);
            }
        } else if (ensureOpen()) {
            Mix_Chunk* chunk = chunkFor(request.path);
            if (chunk && m_mixer->playChannel(channelFor(request.path), chunk, 0, -1) < 0)
                platform::logFailure(
                    lcSound, "play",
                    QStringLiteral("Cannot play the sound %1: %2").arg(request.path, mixerError()));
        }
        m_lastActive = Clock::now();
    }

    bool ensureOpen() {
        if (m_open)
            return true;
        if (m_failedAt && Clock::now() < *m_failedAt + kRetryAfter)
            return false;
        if (!m_mixer) {
            m_mixer = loadMixer();
            if (!m_mixer) {
                // Not installed: that will not change while the program runs.
                m_failedAt = Clock::time_point::max() - kRetryAfter;
                return false;
            }
        }
        if (!m_audioReady) {
            m_mixer->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            if (m_mixer->initSubSystem(SDL_INIT_AUDIO) != 0) {
                platform::logFailure(lcSound, "device",
                                     QStringLiteral("No sound: the audio system did not start: %1")
                                         .arg(mixerError()));
                m_failedAt = Clock::now();
                return false;
            }
            m_audioReady = true;
        }
        if (m_mixer->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
            platform::logFailure(
                lcSound, "device",
                QStringLiteral("No sound: cannot open the audio device: %1").arg(mixerError()));
            // A half-initialised audio subsystem keeps a thread waking up.
            m_mixer->quitSubSystem(SDL_INIT_AUDIO);
            m_audioReady = false;
            m_failedAt = Clock::now();
            return false;
        }
        m_failedAt.reset();
        m_open = true;
        DeviceFormat format;
        m_mixer->querySpec(&format.frequency, &format.format, &format.channels);
        if (format != m_chunkFormat) {
            freeChunks();
            m_chunkFormat = format;
        }
        m_mixer->allocateChannels(std::max(8, int(m_channels.size())));
        return true;
    }

    // Decoded for the device as it is open now; the file itself is read only once, and a file
    // that could not be read or decoded is not tried again.
    Mix_Chunk* chunkFor(const QString& path) {
        if (const auto decoded = m_chunks.find(path); decoded != m_chunks.end())
            return decoded->second;
        if (m_unplayable.count(path))
            return nullptr;
        auto content = m_files.find(path);
        if (content == m_files.end()) {
            std::optional<std::string> read = readSoundFile(path);
            if (!read) {
                m_unplayable.insert(path);
                return nullptr;
            }
            content = m_files.emplace(path, std::move(*read)).first;
        }
        Mix_Chunk* chunk = m_mixer->loadWav(
            m_mixer->fromConstMem(content->second.data(), int(content->second.size())), 1);
        if (!chunk) {
            platform::logFailure(
                lcSound, "play",
                QStringLiteral("Cannot play the sound %1: %2").arg(path, mixerError()));
            m_files.erase(content);
            m_unplayable.insert(path);
            return nullptr;
        }
        m_chunks.emplace(path, chunk);
        return chunk;
    }

    QString mixerError() const { return QString::fromLocal8Bit(m_mixer->getError()); }

    int channelFor(const QString& path) {
        const auto found = m_channels.find(path);
        if (found != m_channels.end())
            return found->second;
        const int channel = int(m_channels.size());
        m_channels.emplace(path, channel);
        if (channel >= m_mixer->allocateChannels(-1))
            m_mixer->allocateChannels(channel + 1);
        return channel;
    }

    void closeWhenQuiet() {
        if (m_mixer->playing(-1) > 0) {
            m_lastActive = Clock::now();
            return;
        }
        closeDevice();
    }

    void closeDevice() {
        m_mixer->haltChannel(-1);
        m_mixer->closeAudio();
        m_open = false;
    }

    void freeChunks() {
        for (const auto& [path, chunk] : m_chunks)
            m_mixer->freeChunk(chunk);
        m_chunks.clear();
    }

    // Shared with the callers.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Request> m_requests;
    std::uint64_t m_posted = 0;
    std::uint64_t m_done = 0;
    bool m_quit = false;

    // The worker's own.
    struct DeviceFormat {
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        bool operator==(const DeviceFormat&) const = default;
    };

    std::optional<Mixer> m_mixer;
    bool m_audioReady = false;
    bool m_open = false;
    DeviceFormat m_chunkFormat; // the format that the decoded sounds in m_chunks are in
    std::optional<Clock::time_point> m_failedAt;
    Clock::time_point m_lastActive;
    std::map<QString, std::string> m_files;
    std::set<QString> m_unplayable;
    std::map<QString, Mix_Chunk*> m_chunks;
    std::map<QString, int> m_channels;

    std::thread m_worker;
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

void settleSoundDevices() {
    if (!g_override)
        sdlDevices().settle();
}

} // namespace platform
