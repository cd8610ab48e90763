#pragma once
// Sound by integer ids. The ids and states are the engine's own, the same in every backend; a
// backend's device (SDL2_mixer) only makes the noise. Without a device, or headless, nothing is
// heard and every call is recorded so tests can assert on sounds.

#include <string>
#include <vector>

namespace pk {

enum class AudioState { Error = -1, Initializing = 0, Playing = 1, Paused = 2 };

/// What a backend implements to make sound; ids are the engine's.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void play(int id, const std::string& fullPath, bool loop, float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    virtual void setVolume(int id, float volume) = 0;
    /// Whether a non-looping sound has finished by itself.
    virtual bool isFinished(int id) = 0;
};

struct AudioCall {
    std::string what; ///< "play", "stop", "pause", "resume", "pauseAll", "resumeAll", "volume", "stopAll"
    int id = -1;
    std::string file; ///< the name as given to play
    bool loop = false;
    float volume = 1;
};

class AudioEngine {
public:
    static constexpr int INVALID_ID = -1;
    /// Returns the new sound's id (≥ 0), or INVALID_ID when the file does not exist.
    static int play(const std::string& file, bool loop = false, float volume = 1.0f);
    static void stop(int id);
    static void pause(int id);
    static void resume(int id);
    static void pauseAll();
    static void resumeAll();
    static void stopAll();
    static void setVolume(int id, float volume);
    /// Error for unknown, stopped and finished ids.
    static AudioState getState(int id);

    /// The device that makes sound (null = silent). Not owned.
    static void setDevice(AudioDevice* device);
    /// Every call so far, in order.
    static const std::vector<AudioCall>& recordedCalls();
    static void clearRecordedCalls();
};

} // namespace pk
