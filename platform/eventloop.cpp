/*
 * Counts nested cooperative waits in a global depth and keeps an optional end handler. From these,
 * endProgram decides whether to ask the event loop to exit or to end the program at once.
 */
#include "platform/eventloop.h"

#include "platform/system.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <utility>

namespace platform {
namespace {

std::function<void(int)> g_endHandler;
int g_waitDepth = 0;

// The destructor lowers the depth even when done() or an event handler throws out of the wait.
struct WaitScope {
    WaitScope() { ++g_waitDepth; }
    ~WaitScope() { --g_waitDepth; }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

} // namespace

void processEventsUntil(const std::function<bool()>& done) {
    const WaitScope scope;
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool insideCooperativeWait() {
    return g_waitDepth > 0;
}

void endProgram(int code) {
    if (g_endHandler) {
        g_endHandler(code);
        return;
    }
    // A loop level other than 1 means either no event loop is running or a nested one, such as a
    // modal exec, is on the stack.
    if (QThread::currentThread()->loopLevel() != 1 || insideCooperativeWait()) {
        exitNow(code);
        return;
    }
    // The single-instance claim is released before the loop exits.
    releaseSingleInstance();
    QCoreApplication::exit(code);
}

void setEndHandler(std::function<void(int)> handler) {
    g_endHandler = std::move(handler);
}

} // namespace platform
