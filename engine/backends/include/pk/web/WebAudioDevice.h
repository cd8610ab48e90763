#pragma once
// The audio engine's device on Web Audio: files (MP3, WAV) are read from the page's file system
// and decoded by the browser once per file. Browsers keep sound off until the player does
// something, so the device is silent until the first touch ends or a key is pressed: effects
// asked for before then are dropped, looping music starts then. In the background the whole
// device is suspended, so music pauses; it resumes on coming back. Ids stay the engine's.

#include <pk/backend/AudioDevice.h>

namespace pk {

class WebAudioDevice : public AudioDevice {
public:
    WebAudioDevice();
    void play(int id, const std::string& fullPath, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void setVolume(int id, float volume) override;
    bool isFinished(int id) override;
    /// Suspends every sound (background) or lets them run again.
    void setSuspended(bool suspended);
};

} // namespace pk
