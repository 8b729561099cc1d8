/*
 * Connects to an X server, waits for a newly mapped top-level window of a given size and takes
 * that mapping as time zero. It then copies the window's pixels through a shared-memory image
 * whenever the DAMAGE extension reports a change, or after a quiet spell, and hands each copy to a
 * callback. The connection, the watched window and time zero sit in the private X struct that both
 * waitForMap and record read, and record does nothing until waitForMap has found a window. An
 * error handler installed for the whole process keeps the last X error code instead of ending the
 * program, and record clears and checks that code around each capture to notice a window that has
 * vanished.
 */
#include "wheelwatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <ctime>

namespace e2e {
namespace {

// Uses CLOCK_MONOTONIC, so setting the wall clock cannot move the stamps; for example, 2 s and
// 500000000 ns give 2500.0 ms.
double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Taking a window that has just been unmapped fails with BadMatch; Xlib's default handler
// would end the whole test program for it.
int g_lastError = 0;
// Returning 0 lets Xlib carry on. The code stays set until a caller clears g_lastError, so any
// check must zero it first, as take() in record does.
int rememberError(Display*, XErrorEvent* event) {
    g_lastError = event->error_code;
    return 0;
}

} // namespace

struct WindowWatch::X {
    Display* display = nullptr;
    ::Window window = 0;
    // The monotonic time of the matching MapNotify, stamped as the event came in; it stays 0 until
    // waitForMap succeeds.
    double zeroMs = 0;
    // DAMAGE notify events arrive with type damageEventBase + XDamageNotify, which record compares
    // against.
    int damageEventBase = 0;
    int damageErrorBase = 0;
};

WindowWatch::WindowWatch(const QString& display) : m_x(std::make_unique<X>()) {
    // Installed before the display is opened, so errors from every later request reach
    // rememberError.
    XSetErrorHandler(rememberError);
    m_x->display = XOpenDisplay(display.toLocal8Bit().constData());
    if (!m_x->display) {
        m_error = QStringLiteral("cannot open display ") + display;
        return;
    }
    // A missing extension is only recorded in m_error; the connection stays open, but waitForMap
    // and record then return at once.
    if (!XShmQueryExtension(m_x->display))
        m_error = QStringLiteral("the X server has no MIT-SHM");
    else if (!XDamageQueryExtension(m_x->display, &m_x->damageEventBase, &m_x->damageErrorBase))
        m_error = QStringLiteral("the X server has no DAMAGE");
    // SubstructureNotify on the root delivers a MapNotify for every top-level window. The XSync
    // makes that selection take effect before the constructor returns, so a window mapped right
    // afterwards is still seen.
    XSelectInput(m_x->display, DefaultRootWindow(m_x->display), SubstructureNotifyMask);
    XSync(m_x->display, False);
}

WindowWatch::~WindowWatch() {
    if (m_x->display)
        XCloseDisplay(m_x->display);
}

double WindowWatch::sinceMapMs() const {
    return monotonicMs() - m_x->zeroMs;
}

bool WindowWatch::waitForMap(QSize size, int timeoutMs) {
    if (!m_error.isEmpty())
        return false;
    Display* display = m_x->display;
    const double endMs = monotonicMs() + timeoutMs;
    for (;;) {
        // Drains everything Xlib has already queued before blocking, because poll on the socket
        // cannot see events that were read into the queue.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Stamped as it comes in: the question about its size below is a round trip.
            const double seenMs = monotonicMs();
            if (event.type != MapNotify)
                continue;
            XWindowAttributes attributes;
            // The first mapped window whose size matches wins. If that window is already gone,
            // XGetWindowAttributes fails and its error goes to rememberError.
            if (XGetWindowAttributes(display, event.xmap.window, &attributes) &&
                attributes.width == size.width() && attributes.height == size.height()) {
                m_x->window = event.xmap.window;
                m_x->zeroMs = seenMs;
                // Replaces this client's mask on the window with StructureNotify, so that record
                // hears its UnmapNotify and DestroyNotify.
                XSelectInput(display, m_x->window, StructureNotifyMask);
                return true;
            }
        }
        const double leftMs = endMs - monotonicMs();
        if (leftMs <= 0) {
            m_error = QStringLiteral("no window of %1x%2 was mapped within %3 ms")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(timeoutMs);
            return false;
        }
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        // Waits at least 1 ms, so a remainder such as 0.4 ms, which truncates to 0, does not turn
        // into a busy loop.
        poll(&wait, 1, std::max(1, int(leftMs)));
    }
}

void WindowWatch::record(int timeoutMs, int stillMs,
                         const std::function<void(const WatchedFrame&)>& frame) {
    Display* display = m_x->display;
    if (!m_error.isEmpty() || !m_x->window)
        return;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, m_x->window, &attributes)) {
        m_error = QStringLiteral("the window went away before it could be watched");
        return;
    }
    XShmSegmentInfo segment{};
    XImage* image =
        XShmCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr,
                        &segment, unsigned(attributes.width), unsigned(attributes.height));
    // WatchedFrame reads each pixel as one uint32 and derives pixelsPerLine by dividing by 4, so
    // any other depth is refused.
    if (!image || image->bits_per_pixel != 32) {
        m_error = QStringLiteral("the window's pixels are not 32 bits wide");
        if (image)
            XDestroyImage(image);
        return;
    }
    // The segment is sized from the image's own bytes_per_line, which can pad each row beyond
    // width times 4.
    segment.shmid =
        shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * std::size_t(image->height),
               IPC_CREAT | 0600);
    // The same address is both the image's pixel buffer and the attached segment, so XShmGetImage
    // writes straight into the memory the callback reads.
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    XShmAttach(display, &segment);
    // Waits until the server has attached the segment, so marking it for removal next cannot free
    // it too early; it then lives until both sides detach.
    XSync(display, False);
    // Marked for removal at once, so that a test that dies here leaves no segment behind.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    // ReportNonEmpty sends one DamageNotify when the damage region becomes non-empty and none
    // after that until it is subtracted.
    const Damage damage = XDamageCreate(display, m_x->window, XDamageReportNonEmpty);

    WatchedFrame picture;
    picture.pixels = reinterpret_cast<const std::uint32_t*>(image->data);
    picture.width = image->width;
    picture.height = image->height;
    // Stride in pixels; for example, 4096 bytes per line gives 1024.
    picture.pixelsPerLine = image->bytes_per_line / 4;
    // The callback receives the same WatchedFrame every time, and its pixels are overwritten by
    // the next take, so anything kept must be copied.
    const auto take = [&](bool damaged) {
        g_lastError = 0;
        picture.fromMs = sinceMapMs();
        const bool taken =
            XShmGetImage(display, m_x->window, image, 0, 0, AllPlanes) && !g_lastError;
        picture.toMs = sinceMapMs();
        picture.damaged = damaged;
        if (taken)
            frame(picture);
        return taken;
    };

    // Taken at once and marked damaged, so the callback sees the starting picture even if nothing
    // changes. A failed take here ends the recording.
    bool open = take(true);
    double lastTakenMs = picture.toMs;
    while (open && sinceMapMs() < timeoutMs) {
        bool damaged = false;
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Several DamageNotify events drained in one pass lead to a single capture.
            if (event.type == m_x->damageEventBase + XDamageNotify)
                damaged = true;
            else if ((event.type == UnmapNotify && event.xunmap.window == m_x->window) ||
                     (event.type == DestroyNotify && event.xdestroywindow.window == m_x->window))
                open = false;
        }
        if (!open)
            break;
        if (damaged) {
            // Subtracting before the copy re-arms the report, so a change during the copy raises a
            // new event instead of being lost.
            XDamageSubtract(display, damage, None, None);
            open = take(true);
            lastTakenMs = picture.toMs;
            continue;
        }
        // For example, last taken at 1200 ms with stillMs 250 and now at 1300 ms leaves 150 ms.
        const double stillLeftMs = lastTakenMs + stillMs - sinceMapMs();
        if (stillLeftMs <= 0) {
            open = take(false);
            lastTakenMs = picture.toMs;
            continue;
        }
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        // Sleeps until the earlier of the still deadline and the overall timeout, at least 1 ms; a
        // negative remainder also becomes 1 ms. Any event from the server wakes it early.
        poll(&wait, 1, std::max(1, int(std::min(stillLeftMs, timeoutMs - sinceMapMs()))));
    }

    g_lastError = 0;
    XDamageDestroy(display, damage);
    // XSync waits for the server to detach before this process does; because IPC_RMID is already
    // set, the last detach frees the segment.
    XShmDetach(display, &segment);
    XSync(display, False);
    XDestroyImage(image); // frees only the XImage: its data is the segment's
    shmdt(segment.shmaddr);
}

} // namespace e2e
