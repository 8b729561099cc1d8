// Watches a window of the game from the X server's side: when it is mapped, and its pixels each
// time the server reports that they changed. Used by the end-to-end test of the ball's glide and
// by the benchmark that counts the wheel's frames; both need the picture as the server holds
// it, at a known moment, far faster than a screenshot tool can take it.

#pragma once

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace e2e {

// One picture of the window's pixels (32 bits a pixel, 0x00RRGGBB) and when it was taken, in
// milliseconds since the window was mapped: the server copied it at some moment between
// `fromMs` and `toMs`.
struct WatchedFrame {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pixelsPerLine = 0;
    double fromMs = 0;
    double toMs = 0;
    // Taken because the server reported damage, not by the fallback poll of a still window.
    bool damaged = false;

    std::uint32_t pixel(int x, int y) const { return pixels[y * pixelsPerLine + x]; }
};

class WindowWatch {
public:
    // Connects to the display and starts listening for windows that are mapped; call before
    // whatever opens the window, so that its mapping is not missed.
    explicit WindowWatch(const QString& display);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // Empty while all is well, else what went wrong.
    QString error() const { return m_error; }

    // Waits for a top-level window of this size to be mapped; its mapping is time zero.
    bool waitForMap(QSize size, int timeoutMs);

    // Hands every changed picture of the window to `frame`, until the window is unmapped or
    // `timeoutMs` have passed since its mapping. A window that stays still longer than
    // `stillMs` is taken again all the same, so that its last picture is seen.
    void record(int timeoutMs, int stillMs, const std::function<void(const WatchedFrame&)>& frame);

    // Milliseconds since the mapping, on the clock the frames are stamped with.
    double sinceMapMs() const;

private:
    struct X;
    std::unique_ptr<X> m_x;
    QString m_error;
};

} // namespace e2e
