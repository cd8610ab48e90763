#pragma once
// Sound by integer ids. The ids and states are the engine's own, the same in every backend; a
// backend's device (SDL2_mixer) only makes the noise. Without a device, or headless, nothing is
// heard; every call is recorded in any case, so tests and state dumps can tell what was heard: the
// most recent calls only, so hours of play hold no more than a few kilobytes. Backends plug their
// device in through <pk/backend/AudioDevice.h>.
//
// Lifetime of a sound: Playing from play() until it is stopped or, when not looping, until it
// finishes: when the device says so, or, without a device, on the first query made on a later
// frame than the one it started (or was resumed) on. A stopped or finished id is forgotten and
// reports Error. Main thread only.

#include <cstddef>
#include <string>
#include <vector>

namespace pk {

enum class AudioState { Error = -1, Initializing = 0, Playing = 1, Paused = 2 };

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
    /// Returns the new sound's id (ids start at 1 and are never reused), or INVALID_ID (and a
    /// log line) when the file is not found through the search paths. Volume is clamped to 0…1.
    static int play(const std::string& file, bool loop = false, float volume = 1.0f);
    /// Has the device decode a short sound ahead of its first play (the device may do it on
    /// another thread). Not recorded: it changes nothing that is heard. A missing file logs one line.
    static void preload(const std::string& file);
    /// Unknown ids are recorded and otherwise ignored, here and below.
    static void stop(int id);
    static void pause(int id);
    static void resume(int id);
    /// Pauses every playing sound (the application going to the background).
    static void pauseAll();
    /// Resumes the sounds pauseAll paused; a sound paused on its own (music switched off) stays paused.
    static void resumeAll();
    static void stopAll();
    static void setVolume(int id, float volume);
    /// Error for unknown, stopped and finished ids.
    static AudioState getState(int id);
    /// The name a sound was played with, and its volume as last set; for ids whose state is
    /// Error, "" and 0.
    static std::string getFile(int id);
    static float getVolume(int id);

    /// The record keeps at least this many of the latest calls, and at most twice as many.
    static constexpr size_t RECORD_KEPT = 1024;
    /// The latest calls, in order: all of them since the last clear while there were no more
    /// than RECORD_KEPT.
    static const std::vector<AudioCall>& recordedCalls();
    /// Every call since the last clear, those the record no longer holds included: the latest
    /// call is number recordedCallCount() - 1, the record's first recordedCallCount() -
    /// recordedCalls().size().
    static size_t recordedCallCount();
    static void clearRecordedCalls();
};

} // namespace pk
