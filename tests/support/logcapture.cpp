/*
 * Captures every Qt log message into a vector that can be read by category, and still passes each
 * one on to the previously installed handler. The static handler finds the live capture through
 * g_current, so only one capture may exist at a time. The constructor sets g_current before
 * installing the handler, so the very first message already finds it.
 */
#include "tests/support/logcapture.h"

#include "platform/logging.h"

#include <QLoggingCategory>

namespace {

LogCapture* g_current = nullptr;

} // namespace

LogCapture::LogCapture() {
    platform::forgetLoggedFailures();
    QLoggingCategory::setFilterRules(QStringLiteral("roulette.*.debug=true"));
    g_current = this;
    m_previous = qInstallMessageHandler(handle);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(m_previous);
    g_current = nullptr;
    QLoggingCategory::setFilterRules(QString());
    platform::forgetLoggedFailures();
}

std::vector<LogCapture::Message> LogCapture::of(const QString& category) const {
    // Copies the matches under the mutex, because handle may append at the same moment.
    const std::lock_guard lock(m_mutex);
    std::vector<Message> found;
    for (const Message& message : m_messages) {
        if (message.category == category)
            found.push_back(message);
    }
    return found;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    {
        const std::lock_guard lock(g_current->m_mutex);
        g_current->m_messages.push_back({type, QString::fromUtf8(context.category), text});
    }
    if (g_current->m_previous)
        g_current->m_previous(type, context, text);
}
