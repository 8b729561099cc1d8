/*
 * Defines the "roulette.game" logging category for the game's messages.
 */
#include "table/logging.h"

// By default only warnings and more severe messages are logged.
Q_LOGGING_CATEGORY(lcGame, "roulette.game", QtWarningMsg)
