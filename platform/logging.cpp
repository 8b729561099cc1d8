/*
 * Turns repeated failures into debug messages: a mutex-guarded set remembers each
 * category-and-kind pair already reported, so only its first report is a warning, until
 * forgetLoggedFailures() empties the set.
 */
#include "platform/logging.h"

#include <mutex>
#include <set>
#include <string>

Q_LOGGING_CATEGORY(lcPlatform, "roulette.platform", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSound, "roulette.sound", QtWarningMsg)

namespace platform {
namespace {

std::mutex g_mutex;
std::set<std::string> g_seen;

} // namespace

void logFailure(QMessageLogger::CategoryFunction category, const char* kind, const QString& text) {
    bool first = false;
    {
        const std::lock_guard lock(g_mutex);
        // insert() reports true only for a pair not yet seen.
        first = g_seen.insert(std::string(category().categoryName()) + '/' + kind).second;
    }
    if (first)
        qCWarning(category).noquote() << text;
    else
        qCDebug(category).noquote() << text;
}

void forgetLoggedFailures() {
    const std::lock_guard lock(g_mutex);
    g_seen.clear();
}

} // namespace platform
