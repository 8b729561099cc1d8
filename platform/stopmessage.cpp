/*
 * Shows a blocking critical message box with a single OK button, unless a handler is set; then
 * only the handler gets the text and title.
 */
#include "platform/stopmessage.h"

#include <QMessageBox>

#include <utility>

namespace platform {
namespace {

std::function<void(const QString&, const QString&)> g_stopMessageHandler;

} // namespace

void showStopMessage(const QString& text, const QString& title) {
    if (g_stopMessageHandler) {
        g_stopMessageHandler(text, title);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

void setStopMessageHandler(std::function<void(const QString&, const QString&)> handler) {
    g_stopMessageHandler = std::move(handler);
}

} // namespace platform
