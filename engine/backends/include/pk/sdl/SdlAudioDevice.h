#pragma once
// The audio engine's device on SDL2_mixer. A looping sound (the game's music) is streamed from
// its file through the mixer's music stream; every other sound is a chunk decoded once and kept,
// on a loader thread when it was preloaded, one mixer channel per playing id. Sounds are mixed
// with headroom and a limiter on the output, so effects that pile up do not clip. Ids and states
// stay the audio engine's own.

#include <pk/backend/AudioDevice.h>
#include <pk/base/WorkQueue.h>
#include <pk/sdl/OutputLimiter.h>

#include <SDL_mixer.h>

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace pk {

class SdlAudioDevice : public AudioDevice {
public:
    /// Opens the default output; null when there is none, after one log line saying the game is silent.
    static std::unique_ptr<SdlAudioDevice> open();
    ~SdlAudioDevice() override;

    void preload(const std::string& fullPath) override;
    void play(int id, const std::string& fullPath, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void setVolume(int id, float volume) override;
    bool isFinished(int id) override;
    /// Silences everything at once, for a program about to end without closing the device.
    void silence();

private:
    SdlAudioDevice(int channels, int frequency);
    Mix_Chunk* chunkFor(const std::string& fullPath);
    Mix_Music* musicFor(const std::string& fullPath);
    bool playMusic(int id, const std::string& fullPath, float volume);
    int freeChannel();
    /// The channel playing `id`, or -1 when the id's sound has ended or its channel went to another id.
    int channelOf(int id) const;
    static void limit(void* self, Uint8* stream, int bytes);

    OutputLimiter limiter_;
    WorkQueue loader_;
    std::mutex chunksMutex_;
    std::map<std::string, std::shared_future<Mix_Chunk*>> chunks_;
    std::map<std::string, Mix_Music*> musics_;
    /// The id on the music stream, while it has it.
    std::optional<int> musicId_;
    std::map<int, int> channelById_;
    std::map<int, int> idByChannel_;
};

} // namespace pk
