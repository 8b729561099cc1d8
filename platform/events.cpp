#include "platform/events.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace platform {

void processEventsUntil(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void processPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {
std::function<int(QDialog&)> g_modalHook;
}

int execModal(QDialog& dialog) {
    if (g_modalHook)
        return g_modalHook(dialog);
    return dialog.exec();
}

void setModalHook(std::function<int(QDialog&)> hook) {
    g_modalHook = std::move(hook);
}

} // namespace platform
