#pragma once

#include <QString>

namespace platform {

// Sound files played by full path. A failure (no audio server, a missing or broken file) does
// not reach the caller: the request just makes no sound, and the reason goes to the log
// (category roulette.sound).
class SoundDevices {
public:
    virtual ~SoundDevices() = default;
    // Starts the file from its beginning and returns at once; a sound already playing under
    // the same path restarts.
    virtual void play(const QString& path) = 0;
    // Stops the file if it plays and releases what playing it holds.
    virtual void stop(const QString& path) = 0;
};

SoundDevices& soundDevices();
// Tests record requests instead; nullptr restores the real devices.
void setSoundDevices(SoundDevices* replacement);

// The real devices carry out requests on a thread of their own, in order; this waits until
// every request made so far has been carried out (for tests and benchmarks).
void settleSoundDevices();

} // namespace platform
