// Measures what a player sees, from outside the program, on a running X server (Xvfb in
// bench/run). Plain Xlib and XTest, so the probe itself costs the measured program nothing
// beyond the X server's work of answering it.
//
//   xprobe start SETTLE_MS program [argument...]
//       Starts the program and prints "map_ms settle_ms peak_kib": when its first window was
//       mapped, when that window's pixels last changed before SETTLE_MS after the map (the first
//       frame settled on screen), and its peak memory then. The program is killed afterwards.
//   xprobe click X Y W H
//       Clicks at the centre of the rectangle (root coordinates) with XTest and prints the
//       milliseconds until the rectangle's pixels changed.
//   xprobe sound MONITOR QUIET_MS click X Y
//   xprobe sound MONITOR QUIET_MS signal PID
//       Records the PulseAudio source MONITOR (a sink's monitor) with parec, waits until it
//       has been silent for QUIET_MS, then asks for a sound by a click at X Y or by SIGUSR1 to
//       PID, and prints the milliseconds from the request to the first sound at the monitor.
#include "bench/benchtime.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::uint64_t pixelHash(Display* display, int x, int y, int width, int height) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    std::uint64_t hash = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(image->data);
    const long size = long(image->bytes_per_line) * image->height;
    for (long i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    XDestroyImage(image);
    return hash;
}

long peakKibibytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int start(Display* display, double settleMs, char** program) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double begin = nowMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, program[0], nullptr, nullptr, program, environ) != 0) {
        std::perror(program[0]);
        return 1;
    }
    Window mapped = 0;
    double mapMs = 0;
    while (!mapped) {
        if (nowMs() - begin > 20000) {
            std::fprintf(stderr, "xprobe: no window within 20 s\n");
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return 1;
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect && !mapped) {
                mapped = event.xmap.window;
                mapMs = nowMs() - begin;
            }
        }
        if (!mapped)
            sleepMs(0.5);
    }
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, mapped, &attributes);
    const int x = attributes.x;
    const int y = attributes.y;
    const int width = attributes.width;
    const int height = attributes.height;

    struct Sample {
        double at;
        std::uint64_t hash;
    };
    std::vector<Sample> samples;
    while (nowMs() - begin < mapMs + settleMs) {
        samples.push_back({nowMs() - begin, pixelHash(display, x, y, width, height)});
        sleepMs(1);
    }
    const long peak = peakKibibytes(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    double settled = samples.back().at;
    for (auto sample = samples.rbegin(); sample != samples.rend(); ++sample) {
        if (sample->hash != samples.back().hash)
            break;
        settled = sample->at;
    }
    std::printf("%.1f %.1f %ld\n", mapMs, settled, peak);
    return 0;
}

int click(Display* display, int x, int y, int width, int height) {
    XTestFakeMotionEvent(display, -1, x + width / 2, y + height / 2, CurrentTime);
    XSync(display, False);
    // A player's click follows the pointer's arrival by far more than this.
    sleepMs(150);
    const std::uint64_t before = pixelHash(display, x, y, width, height);
    const double begin = nowMs();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    while (nowMs() - begin < 5000) {
        if (pixelHash(display, x, y, width, height) != before) {
            std::printf("%.2f\n", nowMs() - begin);
            return 0;
        }
        sleepMs(0.2);
    }
    std::fprintf(stderr, "xprobe: nothing changed within 5 s\n");
    return 1;
}

// The monitor's samples as they arrive. A null sink gives exact zeros while nothing plays.
class Recording {
public:
    bool start(const char* monitor) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        const std::string device = std::string("--device=") + monitor;
        const char* arguments[] = {
            "parec",        device.c_str(),     "--raw", "--format=s16le", "--rate=44100",
            "--channels=1", "--latency-msec=5", nullptr};
        const bool started = posix_spawnp(&m_pid, "parec", &actions, nullptr,
                                          const_cast<char**>(arguments), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        m_fd = pipeEnds[0];
        if (started)
            m_reader = std::thread([this] { read(); });
        return started;
    }

    ~Recording() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_reader.joinable())
            m_reader.join();
        close(m_fd);
    }

    // Milliseconds of silence up to now; negative while nothing has arrived.
    double quietFor() const {
        const std::lock_guard lock(m_mutex);
        if (m_firstData < 0)
            return -1;
        return nowMs() - (m_lastSound < 0 ? m_firstData : m_lastSound);
    }

    void arm(double since) {
        const std::lock_guard lock(m_mutex);
        m_armedAt = since;
    }

    // When the first sound after the armed moment was played, or negative.
    double firstSound() const {
        const std::lock_guard lock(m_mutex);
        return m_heard;
    }

private:
    void read() {
        constexpr double kRate = 44.1; // samples per millisecond
        std::int16_t samples[4096];
        while (true) {
            const ssize_t got = ::read(m_fd, samples, sizeof samples);
            if (got <= 0)
                break;
            const double arrived = nowMs();
            const long count = long(got / 2);
            const std::lock_guard lock(m_mutex);
            if (m_firstData < 0)
                m_firstData = arrived;
            for (long i = 0; i < count; ++i) {
                if (std::abs(samples[i]) < 64)
                    continue;
                const double at = arrived - double(count - i) / kRate;
                m_lastSound = arrived;
                if (m_armedAt >= 0 && m_heard < 0 && at >= m_armedAt)
                    m_heard = at;
            }
        }
    }

    pid_t m_pid = 0;
    int m_fd = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    double m_firstData = -1;
    double m_lastSound = -1;
    double m_armedAt = -1;
    double m_heard = -1;
};

int sound(Display* display, const char* monitor, double quietMs, char** trigger) {
    Recording recording;
    if (!recording.start(monitor)) {
        std::fprintf(stderr, "xprobe: parec did not start\n");
        return 1;
    }
    const double begin = nowMs();
    while (recording.quietFor() < quietMs) {
        if (nowMs() - begin > quietMs + 20000) {
            std::fprintf(stderr, "xprobe: the monitor never fell silent\n");
            return 1;
        }
        sleepMs(5);
    }
    double requested = 0;
    if (std::strcmp(trigger[0], "click") == 0) {
        XTestFakeMotionEvent(display, -1, std::atoi(trigger[1]), std::atoi(trigger[2]),
                             CurrentTime);
        XSync(display, False);
        sleepMs(150);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        requested = nowMs();
        recording.arm(requested);
        XFlush(display);
    } else {
        requested = nowMs();
        recording.arm(requested);
        kill(pid_t(std::atoi(trigger[1])), SIGUSR1);
    }
    while (recording.firstSound() < 0 && nowMs() - requested < 5000)
        sleepMs(1);
    if (recording.firstSound() < 0) {
        std::fprintf(stderr, "xprobe: no sound within 5 s\n");
        return 1;
    }
    std::printf("%.2f\n", recording.firstSound() - requested);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Asking for a sound by a signal needs no X server.
    Display* display = XOpenDisplay(nullptr);
    const bool needsDisplay = !(argc >= 6 && std::strcmp(argv[4], "signal") == 0);
    if (!display && needsDisplay) {
        std::fprintf(stderr, "xprobe: no X display\n");
        return 1;
    }
    int result = 2;
    if (argc >= 4 && std::strcmp(argv[1], "start") == 0)
        result = start(display, std::atof(argv[2]), argv + 3);
    else if (argc == 6 && std::strcmp(argv[1], "click") == 0)
        result = click(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                       std::atoi(argv[5]));
    else if (argc >= 6 && std::strcmp(argv[1], "sound") == 0)
        result = sound(display, argv[2], std::atof(argv[3]), argv + 4);
    else
        std::fprintf(stderr, "usage: xprobe start SETTLE_MS program [argument...]\n"
                             "       xprobe click X Y W H\n"
                             "       xprobe sound MONITOR QUIET_MS click X Y\n"
                             "       xprobe sound MONITOR QUIET_MS signal PID\n");
    if (display)
        XCloseDisplay(display);
    return result;
}
