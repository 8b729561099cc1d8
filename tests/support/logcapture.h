#pragma once

#include <QString>
#include <QtGlobal>

#include <mutex>
#include <vector>

// Collects what the game logs while it lives, debug messages of the roulette.* categories
// included, and starts from a program that has logged no failure yet. One at a time.
class LogCapture {
public:
    struct Message {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages of one category so far, oldest first.
    std::vector<Message> of(const QString& category) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    QtMessageHandler m_previous = nullptr;
};
