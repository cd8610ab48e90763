#pragma once
// The audio engine's device on SDL2_mixer: MP3 and WAV files, decoded once per file and kept,
// one mixer channel per playing id. Ids and states stay the audio engine's own.

#include <pk/backend/AudioDevice.h>

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>

namespace pk {

class SdlAudioDevice : public AudioDevice {
public:
    /// Opens the default output; null when there is none, after one log line saying the game is silent.
    static std::unique_ptr<SdlAudioDevice> open();
    ~SdlAudioDevice() override;

    void play(int id, const std::string& fullPath, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void setVolume(int id, float volume) override;
    bool isFinished(int id) override;

private:
    SdlAudioDevice() = default;
    Mix_Chunk* chunkFor(const std::string& fullPath);
    int freeChannel();
    /// The channel playing `id`, or -1 when the id's sound has ended or its channel went to another id.
    int channelOf(int id) const;

    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<int, int> channelById_;
    std::map<int, int> idByChannel_;
};

} // namespace pk
