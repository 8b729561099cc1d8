// Counts the wheel's frames from the X server's side: waits for the wheel window to be mapped,
// takes its pixels each time the server reports a change, and counts the pictures in which the
// wheel (the label left aside, which changes with every step) differs from the one before.
//
//   wheelframes READY_FILE     creates READY_FILE once it listens, then prints one line:
//   <frames/s over the fast laps> <frames/s over the whole glide> <seconds the window was open>

#include "game/game.h"
#include "tests/e2e/wheelwatch.h"

#include <QByteArray>
#include <QFile>
#include <QRect>

#include <cstdio>
#include <vector>

namespace {

// The window's size and its label, which are the game's: the label's text and colour change
// with every step and are not the ball's frames.
constexpr QSize kWheelWindow(402, 367);
constexpr QRect kLabel(3 + 180, 3 + 200, 49, 25);

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wheelframes READY_FILE\n");
        return 2;
    }
    e2e::WindowWatch watch(QString::fromLocal8Bit(qgetenv("DISPLAY")));
    if (!watch.error().isEmpty()) {
        std::fprintf(stderr, "wheelframes: %s\n", qPrintable(watch.error()));
        return 1;
    }
    QFile ready(QString::fromLocal8Bit(argv[1]));
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    if (!watch.waitForMap(kWheelWindow, 15000)) {
        std::fprintf(stderr, "wheelframes: %s\n", qPrintable(watch.error()));
        return 1;
    }

    std::vector<std::uint32_t> last;
    std::vector<double> changes; // when the wheel's pixels changed, ms since the mapping
    watch.record(30000, 100, [&](const e2e::WatchedFrame& frame) {
        std::vector<std::uint32_t> now;
        now.reserve(std::size_t(frame.width * frame.height));
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                now.push_back(kLabel.contains(x, y) ? 0 : frame.pixel(x, y) & 0xffffff);
        // Before the ball starts, the window is still being painted for the first time.
        if (!last.empty() && now != last && frame.fromMs >= game::kWheelStartDelayMs)
            changes.push_back(frame.fromMs);
        last.swap(now);
    });
    const double closedMs = watch.sinceMapMs();
    if (changes.size() < 2) {
        std::fprintf(stderr, "wheelframes: the wheel hardly changed (%zu pictures)\n",
                     changes.size());
        return 1;
    }

    // The two fast laps: the ball runs a place in 9 to 45 ms, a pixel or more a frame, so every
    // frame shown changes the picture. In the run-out it moves less than a pixel a frame at the
    // end, and a frame that moves it by none changes nothing.
    const double lapsEndMs = game::PlanSpin(0, 40).steps[std::size_t(game::kFastSteps - 1)].atMs;
    const double firstMs = changes.front();
    int inLaps = 0;
    for (const double ms : changes)
        inLaps += ms <= lapsEndMs ? 1 : 0;
    const double lapsRate = (inLaps - 1) * 1000.0 / (lapsEndMs - firstMs);
    const double wholeRate = double(changes.size() - 1) * 1000.0 / (changes.back() - firstMs);
    std::printf("%.1f %.1f %.3f\n", lapsRate, wholeRate, closedMs / 1000.0);
    return 0;
}
