#pragma once

namespace platform {

// Lets the desktop session end the program as a player would: on SIGTERM or SIGHUP every open
// window is closed the ordinary way, the innermost modal one first, so their closing handlers
// run; then the program ends with code 0. It returns from the event loop when nothing waits
// below it, and ends at once otherwise, so that no handler goes on behind closed windows and a
// modal window that refuses to close cannot keep the program alive. A signal that the program
// was started to ignore (nohup) stays ignored. Call once the application exists, right before
// its event loop starts.
void closeOnTerminate();
// True once the session's end has begun to close the windows: a window that closes then is
// closed because the player is leaving, not because the player closed it.
bool sessionEnding();

} // namespace platform
