#pragma once

#include <QLoggingCategory>
#include <QString>

// Nothing below warning level is printed unless asked for, e.g.
// QT_LOGGING_RULES="roulette.*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcSound)

namespace platform {

// The first failure of a kind is a warning, so that a player whose sounds stay silent finds
// the reason on the terminal; its repeats (a sound that fails on every step of the wheel) are
// debug messages. kind names the failure, not the object: a second file that cannot be read
// is a repeat. Safe from any thread.
void logFailure(QMessageLogger::CategoryFunction category, const char* kind, const QString& text);
// Tests start each case as a fresh program would.
void forgetLoggedFailures();

} // namespace platform
