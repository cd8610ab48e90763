#pragma once
// The audio device: what a backend implements to make the noise. The audio engine
// (<pk/audio/AudioEngine.h>) keeps the ids, the states and the record of calls; the device only
// plays, with the engine's ids. Main thread only.

#include <string>

namespace pk {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Gets a short sound ready so that its first play does not wait for decoding (the device
    /// may decode it on a thread of its own).
    virtual void preload(const std::string& fullPath) { (void)fullPath; }
    /// `fullPath` is already resolved through the search paths; volume is 0…1.
    virtual void play(int id, const std::string& fullPath, bool loop, float volume) = 0;
    /// Unknown or finished ids are ignored, here and below.
    virtual void stop(int id) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    virtual void setVolume(int id, float volume) = 0;
    /// Whether a non-looping sound has finished by itself (also true for one it could not play).
    virtual bool isFinished(int id) = 0;
};

/// The device that makes sound (null = silent). Not owned: set it before the first sound, and
/// back to null before the device is destroyed.
void setAudioDevice(AudioDevice* device);

} // namespace pk
