// Backend contract (engine/backend/README.md) kept here, and the test that shows each item:
//  2 play, stop, pause, resume, volume by the engine's   SdlAudioDeviceTest.PlaysPausesResumesAndStopsById
//    ids; finished                                       SdlAudioDeviceTest.ShortSoundFinishesByItself
//  2 preload decodes ahead, off the main thread          SdlAudioDeviceTest.PreloadedSoundsPlayAndBadOnesAreReportedOnce
//  2 bad files and unknown ids are harmless              SdlAudioDeviceTest.BadFilesAndUnknownIdsAreHarmless
//  2 no device: silence, and one line                    SdlAudioDeviceOpen.NoDeviceMeansSilenceAndOneLine

#include <pk/sdl/SdlAudioDevice.h>

#include <pk/sdl/AlsaMessages.h>

#include <pk/base/Log.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace pk {

namespace {

constexpr int FREQUENCY = 44100;
// Every sound of the game is mono and none is panned: one channel is mixed, half the work and half
// the decoded sounds' memory of two, and SDL spreads it over the device's speakers.
constexpr int CHANNELS = 1;
// In sample frames, 23 ms: short enough that an effect is heard on the frame it is asked for and
// that closing the device (which waits for the buffers in flight) is quick, long enough not to
// underrun on a busy two-core machine.
constexpr int AUDIO_BUFFER_FRAMES = 1024;
constexpr int INITIAL_MIX_CHANNELS = 16;
// Every sound is mixed at a quarter of its volume, so four at full scale sum without clipping; the
// limiter's make-up gain gives ordinary play its loudness back.
constexpr float HEADROOM = 0.25f;

int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * HEADROOM * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open() {
    routeAlsaMessagesToLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logNote("audio: no audio device (%s); the game plays silently", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudioDevice(FREQUENCY, MIX_DEFAULT_FORMAT, CHANNELS, AUDIO_BUFFER_FRAMES, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        logNote("audio: no audio device (%s); the game plays silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = FREQUENCY, channels = CHANNELS;
    Uint16 format = MIX_DEFAULT_FORMAT;
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(INITIAL_MIX_CHANNELS);
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(channels, frequency));
    Mix_SetPostMix(&SdlAudioDevice::limit, device.get());
    return device;
}

SdlAudioDevice::SdlAudioDevice(int channels, int frequency)
    : limiter_(1.0f / HEADROOM, channels, frequency), loader_(1, WorkQueue::Priority::Background) {}

SdlAudioDevice::~SdlAudioDevice() {
    loader_.waitIdle();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [path, chunk] : chunks_) {
        if (Mix_Chunk* loaded = chunk.get()) Mix_FreeChunk(loaded);
    }
    for (auto& [path, music] : musics_) {
        if (music) Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::limit(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    // In the mixer's own layout, which may not be the one asked for.
    const size_t frameBytes = sizeof(int16_t) * device->limiter_.channels();
    device->limiter_.process(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / frameBytes);
}

void SdlAudioDevice::silence() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
}

namespace {

Mix_Chunk* decodeChunk(const std::string& fullPath) {
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) log("%s: cannot decode the sound: %s", fullPath.c_str(), Mix_GetError());
    return chunk;
}

} // namespace

void SdlAudioDevice::preload(const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(chunksMutex_);
    if (chunks_.count(fullPath)) return;
    auto decoded = std::make_shared<std::promise<Mix_Chunk*>>();
    chunks_.emplace(fullPath, decoded->get_future().share());
    loader_.post([decoded, fullPath] { decoded->set_value(decodeChunk(fullPath)); });
}

Mix_Chunk* SdlAudioDevice::chunkFor(const std::string& fullPath) {
    std::shared_future<Mix_Chunk*> chunk;
    {
        std::lock_guard<std::mutex> lock(chunksMutex_);
        auto found = chunks_.find(fullPath);
        if (found == chunks_.end()) {
            // Not preloaded: decoded here, once. A file that fails stays failed, so it is reported once.
            std::promise<Mix_Chunk*> decoded;
            decoded.set_value(decodeChunk(fullPath));
            found = chunks_.emplace(fullPath, decoded.get_future().share()).first;
        }
        chunk = found->second;
    }
    // A preload still in flight is waited for; it was asked for early so that this rarely waits.
    return chunk.get();
}

Mix_Music* SdlAudioDevice::musicFor(const std::string& fullPath) {
    auto found = musics_.find(fullPath);
    if (found != musics_.end()) return found->second;
    Mix_Music* music = Mix_LoadMUS(fullPath.c_str());
    if (!music) log("%s: cannot decode the sound: %s", fullPath.c_str(), Mix_GetError());
    musics_.emplace(fullPath, music);
    return music;
}

bool SdlAudioDevice::playMusic(int id, const std::string& fullPath, float volume) {
    if (musicId_ && Mix_PlayingMusic()) return false;
    Mix_Music* music = musicFor(fullPath);
    if (!music) return true;
    if (Mix_PlayMusic(music, -1) != 0) {
        log("%s: cannot play the sound: %s", fullPath.c_str(), Mix_GetError());
        return true;
    }
    Mix_VolumeMusic(mixVolume(volume));
    musicId_ = id;
    return true;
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
    // The mixer has one music stream; a second looping sound at the same time becomes a chunk.
    if (loop && playMusic(id, fullPath, volume)) return;
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(freeChannel(), chunk, loop ? -1 : 0);
    if (channel < 0) {
        log("%s: cannot play the sound: %s", fullPath.c_str(), Mix_GetError());
        return;
    }
    Mix_Volume(channel, mixVolume(volume));
    if (auto previous = idByChannel_.find(channel); previous != idByChannel_.end())
        channelById_.erase(previous->second);
    channelById_[id] = channel;
    idByChannel_[channel] = id;
}

void SdlAudioDevice::stop(int id) {
    if (musicId_ == id) {
        Mix_HaltMusic();
        musicId_.reset();
    }
    const int channel = channelOf(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        idByChannel_.erase(channel);
    }
    channelById_.erase(id);
}

void SdlAudioDevice::pause(int id) {
    if (musicId_ == id) Mix_PauseMusic();
    if (const int channel = channelOf(id); channel >= 0) Mix_Pause(channel);
}

void SdlAudioDevice::resume(int id) {
    if (musicId_ == id) Mix_ResumeMusic();
    if (const int channel = channelOf(id); channel >= 0) Mix_Resume(channel);
}

void SdlAudioDevice::setVolume(int id, float volume) {
    if (musicId_ == id) Mix_VolumeMusic(mixVolume(volume));
    if (const int channel = channelOf(id); channel >= 0) Mix_Volume(channel, mixVolume(volume));
}

bool SdlAudioDevice::isFinished(int id) {
    // A paused channel or stream still counts as playing for the mixer.
    if (musicId_ == id) return !Mix_PlayingMusic();
    const int channel = channelOf(id);
    return channel < 0 || !Mix_Playing(channel);
}

} // namespace pk
