#pragma once

#include <QDialog>

#include <functional>

namespace platform {

// Lets the event loop run (timers, repaints, input) until done() holds. Sleeps between
// events instead of spinning. For tests and benchmarks that wait on the game: the game itself
// never waits below its event loop.
void processEventsUntil(const std::function<bool()>& done);

// Puts a window's client area at the centre of its parent window's client area.
void centreOverParent(QWidget& window);

// Shows a dialog modally, centred over its parent, and returns its result. Tests install a hook
// that answers the dialog (or runs it in a controlled way) instead of waiting for a player.
int execModal(QDialog& dialog);
void setModalHook(std::function<int(QDialog&)> hook);
// Shows a dialog modally, centred over its parent, and returns at once: the dialog's own
// signals tell when it has closed. The modal hook, when set, runs in its place.
void openModal(QDialog& dialog);

} // namespace platform
