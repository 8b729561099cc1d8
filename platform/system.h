#pragma once

#include "platform/instancelock.h"
#include "platform/programfolder.h"
#include "platform/sessionend.h"

#include <QString>

#include <functional>

// What the programs need of the operating system: where they run from, blocking waits, ending
// at once or on the session's request.
namespace platform {

// The toolkit aborts the program when it cannot reach a display. Called before the application
// object is made, this turns that into one line on the error output and exit code 1; the
// toolkit's own notes of the start are held back until displayReached(), called right after the
// application object exists, and only shown if a display was found. Before that it raises the
// limit of open files where it is low; a start that cannot have enough ends with one line on
// the error output and exit code 1 as well.
void guardDisplayStart();
void displayReached();

// The window system the toolkit is told to try first when the player named none
// (QT_QPA_PLATFORM), from the session's variables; empty leaves the toolkit's own choice.
// Wherever an X server is at hand, Wayland sessions included, X comes first: only there are the
// windows placed where the game puts them and fixed windows shown without maximise and
// minimise. Wayland stays the fallback for a session without X.
QByteArray preferredWindowSystem(const QByteArray& chosen, const QByteArray& xDisplay);
// Called before the application object is made.
void preferXWindowSystem();

// Blocks the calling thread; no events are processed meanwhile.
void sleepMs(int milliseconds);
// Tests skip or record the wait; nullptr restores the real sleep.
void setSleeper(std::function<void(int)> sleeper);

// Ends the process at once: no window closes, no handler runs (the single-instance lock is
// given back). Only a test's replacement returns, so callers return right after calling it.
void exitNow(int code = 0);
void setExitHandler(std::function<void(int)> handler);

} // namespace platform
