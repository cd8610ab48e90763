#include <pk/sdl/SdlAudioDevice.h>

#include <pk/base/Log.h>

#include <SDL.h>

#include <algorithm>

namespace pk {

namespace {

constexpr int FREQUENCY = 44100;
constexpr int CHANNELS = 2;
constexpr int CHUNK_BYTES = 2048;
constexpr int INITIAL_MIX_CHANNELS = 16;

int mixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME); }

} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); the game plays silently", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(FREQUENCY, MIX_DEFAULT_FORMAT, CHANNELS, CHUNK_BYTES) != 0) {
        log("audio: no audio device (%s); the game plays silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(INITIAL_MIX_CHANNELS);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice());
}

SdlAudioDevice::~SdlAudioDevice() {
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::chunkFor(const std::string& fullPath) {
    auto found = chunks_.find(fullPath);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) log("%s: cannot decode the sound: %s", fullPath.c_str(), Mix_GetError());
    // A file that fails stays failed, so it is reported once.
    chunks_.emplace(fullPath, chunk);
    return chunk;
}

int SdlAudioDevice::freeChannel() {
    const int count = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < count; ++channel) {
        if (!Mix_Playing(channel)) return channel;
    }
    Mix_AllocateChannels(count * 2);
    return count;
}

int SdlAudioDevice::channelOf(int id) const {
    auto found = channelById_.find(id);
    if (found == channelById_.end()) return -1;
    auto owner = idByChannel_.find(found->second);
    return owner != idByChannel_.end() && owner->second == id ? found->second : -1;
}

void SdlAudioDevice::play(int id, const std::string& fullPath, bool loop, float volume) {
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(freeChannel(), chunk, loop ? -1 : 0);
    if (channel < 0) {
        log("%s: cannot play the sound: %s", fullPath.c_str(), Mix_GetError());
        return;
    }
    Mix_Volume(channel, mixVolume(volume));
    if (auto previous = idByChannel_.find(channel); previous != idByChannel_.end()) channelById_.erase(previous->second);
    channelById_[id] = channel;
    idByChannel_[channel] = id;
}

void SdlAudioDevice::stop(int id) {
    const int channel = channelOf(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        idByChannel_.erase(channel);
    }
    channelById_.erase(id);
}

void SdlAudioDevice::pause(int id) {
    if (const int channel = channelOf(id); channel >= 0) Mix_Pause(channel);
}

void SdlAudioDevice::resume(int id) {
    if (const int channel = channelOf(id); channel >= 0) Mix_Resume(channel);
}

void SdlAudioDevice::setVolume(int id, float volume) {
    if (const int channel = channelOf(id); channel >= 0) Mix_Volume(channel, mixVolume(volume));
}

bool SdlAudioDevice::isFinished(int id) {
    const int channel = channelOf(id);
    // A paused channel still counts as playing for the mixer.
    return channel < 0 || !Mix_Playing(channel);
}

} // namespace pk
