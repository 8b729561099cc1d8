#pragma once

#include <QString>

namespace platform {

// One running instance per store: two games that would share a settings file never run at
// once, however XDG_RUNTIME_DIR and the other variables of either start are set. Held when this
// process now holds the instance; Running when another process holds it; Unavailable when no
// lock can be made at all (the folder is blocked, or held by another process for longer than a
// start may wait). A lock left behind by a process that ended, however it ended and whatever it
// left in the file, is taken over; a link of either kind at the lock's name is never written
// through. The lock lives until the process ends or releaseSingleInstance() gives it back.
enum class InstanceLock { Held, Running, Unavailable };
InstanceLock acquireSingleInstance(const QString& applicationName);
void releaseSingleInstance();
// The folder that holds the lock: the store's own folder, or where that cannot hold it (not
// ours, not writable) a private runtime folder ($XDG_RUNTIME_DIR when it is an absolute path,
// else a fallback of our own in the temporary folder).
QString runtimeFolder();
void setRuntimeFolder(const QString& folder);

} // namespace platform
