#pragma once

#include <QDialog>

#include <functional>

namespace platform {

// Lets the event loop run (timers, repaints, input) until done() holds. Sleeps between
// events instead of spinning.
void processEventsUntil(const std::function<bool()>& done);
// True while processEventsUntil runs: a handler is then waiting below the event loop that
// called it, and that handler goes on once the wait ends.
bool insideCooperativeWait();

// Puts a window's client area at the centre of its parent window's client area.
void centreOverParent(QWidget& window);

// Shows a dialog modally, centred over its parent, and returns its result. Tests install a hook
// that answers the dialog (or runs it in a controlled way) instead of waiting for a player.
int execModal(QDialog& dialog);
void setModalHook(std::function<int(QDialog&)> hook);

} // namespace platform
