#pragma once

#include "platform/instancelock.h"
#include "platform/programfolder.h"
#include "platform/sessionend.h"

#include <QString>

#include <functional>
#include <vector>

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
// (QT_QPA_PLATFORM), from the session's variables and the integer scales of the Wayland
// compositor's outputs (none where no compositor answered); empty leaves the toolkit's own
// choice. Wherever an X server is at hand X comes first: only there are the windows placed
// where the game puts them and fixed windows shown without maximise and minimise. Unless an
// output is scaled: the compositor tells its X server nothing of the scale and enlarges X
// windows blurred, while natively the pictures are painted for it, so there Wayland comes
// first and X stays behind it. Wayland stays the fallback for a session without X.
QByteArray preferredWindowSystem(const QByteArray& chosen, const QByteArray& xDisplay,
                                 const std::vector<int>& waylandOutputScales = {});
// Called before the application object is made; asks the compositor only where the game may
// come up on it.
void chooseWindowSystem();
// Called once the application object exists: true where the game runs natively on a Wayland
// compositor that draws no title bars. The toolkit draws its own there, and those offer
// maximise and minimise even on a fixed window, so the game draws its own instead.
bool windowsNeedOwnTitleBars();

// Blocks the calling thread; no events are processed meanwhile.
void sleepMs(int milliseconds);
// Tests skip or record the wait; nullptr restores the real sleep.
void setSleeper(std::function<void(int)> sleeper);

// Ends the process at once: no window closes, no handler runs (the single-instance lock is
// given back). Only a test's replacement returns, so callers return right after calling it.
void exitNow(int code = 0);
void setExitHandler(std::function<void(int)> handler);

} // namespace platform
