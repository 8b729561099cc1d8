#pragma once

#include <QString>

#include <functional>

namespace platform {

// The folder that holds the running program file, without a trailing separator.
QString programFolder();
// The program file's name without its extension ("roulette").
QString programName();
// Tests pretend to run from another folder or under another name; empty restores.
void setProgramFolder(const QString& folder);
void setProgramName(const QString& name);
// folder + separator + file name.
QString pathInProgramFolder(const QString& fileName);

// Blocks the calling thread; no events are processed meanwhile.
void sleepMs(int milliseconds);
// Tests skip or record the wait; nullptr restores the real sleep.
void setSleeper(std::function<void(int)> sleeper);

// Ends the process at once: no window closes, no handler runs. Only a test's replacement
// returns, so callers return right after calling it.
void exitNow(int code = 0);
void setExitHandler(std::function<void(int)> handler);

// The desktop's own message box with a stop icon and a single OK button.
void showStopMessage(const QString& text, const QString& title);
void setStopMessageHandler(std::function<void(const QString& text, const QString& title)> handler);

// One running instance per user and application name. True when this process now holds the
// instance; a lock left by a killed process is taken over. The lock lives until the process
// ends.
bool acquireSingleInstance(const QString& applicationName);
// The per-user runtime folder that holds the lock ($XDG_RUNTIME_DIR, or a private fallback).
QString runtimeFolder();
void setRuntimeFolder(const QString& folder);

} // namespace platform
