#pragma once

#include <functional>

// The game's flow in the event loop, on Qt Core alone.
namespace platform {

// Lets the event loop run (timers, repaints, input) until done() holds. Sleeps between
// events instead of spinning.
void processEventsUntil(const std::function<bool()>& done);
// True while processEventsUntil runs: a handler is then waiting below the event loop that
// called it, and that handler goes on once the wait ends.
bool insideCooperativeWait();

// Ends the program the ordinary way: the event loop returns code to main, so that what the
// program made is given back and the sanitizer build's leak checker sees the end. No window is
// closed on the way, so no closing handler runs. Where a handler waits below the event loop (a
// modal window, a cooperative wait), or no event loop runs, the program ends at once as with
// exitNow(), since that handler would otherwise go on with the game. Callers return right
// after calling it.
void endProgram(int code);
// Tests record the end instead; nullptr restores it.
void setEndHandler(std::function<void(int)> handler);

} // namespace platform
