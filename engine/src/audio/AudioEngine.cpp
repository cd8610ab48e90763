/*
 * Keeps a table of live sounds by id and passes each change on to an audio device when one is set.
 * Without a device the table still works: a one-shot sound then ends when the director's frame
 * count moves on. Finished sounds are not removed by a timer but when a lookup, a new play or
 * pauseAll comes across them. Play, stop, pause, resume and volume calls also go into a bounded
 * record, even when they find no sound. The shared state has no lock, so calls belong on one
 * thread.
 */
#include <pk/audio/AudioEngine.h>
#include <pk/backend/AudioDevice.h>
#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace pk {
namespace {

struct Sound {
    std::string file;
    bool loop = false;
    float volume = 1;
    AudioState state = AudioState::Playing;
    /// The frame on which it last started playing: without a device, a one-shot sound lasts
    /// until a later frame.
    unsigned long playingSince = 0;
    /// Paused by pauseAll, so resumeAll brings it back; sounds paused one by one stay paused.
    bool pausedByAll = false;
};

struct Mixer {
    std::map<int, Sound> sounds;
    // Ids start at 1: callers commonly keep 0 as "no sound".
    int nextId = 1;
    AudioDevice* device = nullptr;
    std::vector<AudioCall> calls;
    /// Calls dropped from the front of `calls` since the last clear.
    size_t dropped = 0;
};

// Never destroyed, so calls made during static destruction still find it.
Mixer& mixer() {
    static auto* m = new Mixer();
    return *m;
}

unsigned long currentFrame() { return Director::getInstance()->getTotalFrames(); }

// The finite check comes first because clamp would let NaN through. So 1.5 becomes 1, -0.2 becomes
// 0, and NaN or infinity becomes 1.
float clampVolume(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f; }

void record(const char* what, int id, const std::string& file = {}, bool loop = false, float volume = 1) {
    Mixer& m = mixer();
    // Dropping half at a time keeps a call's cost constant and the record's size bounded.
    if (m.calls.size() == 2 * AudioEngine::RECORD_KEPT) {
        m.calls.erase(m.calls.begin(), m.calls.begin() + AudioEngine::RECORD_KEPT);
        m.dropped += AudioEngine::RECORD_KEPT;
    }
    m.calls.push_back(AudioCall{what, id, file, loop, volume});
}

// Looping and paused sounds never count as finished. Without a device, a one-shot started on frame
// 10 still plays throughout frame 10 and has finished on frame 11.
bool hasFinished(int id, const Sound& sound) {
    if (sound.loop || sound.state != AudioState::Playing) return false;
    if (AudioDevice* device = mixer().device) return device->isFinished(id);
    return currentFrame() > sound.playingSince;
}

// One-shot sounds that ended by themselves are forgotten, so their ids report Error.
void forgetFinished() {
    auto& sounds = mixer().sounds;
    std::erase_if(sounds, [](const auto& entry) { return hasFinished(entry.first, entry.second); });
}

// May erase the entry it finds, so an ended sound looks the same as an unknown id. The returned
// pointer holds until that entry is erased; adding other sounds to the map does not move it.
Sound* find(int id) {
    auto& sounds = mixer().sounds;
    auto found = sounds.find(id);
    if (found == sounds.end()) return nullptr;
    if (hasFinished(id, found->second)) {
        sounds.erase(found);
        return nullptr;
    }
    return &found->second;
}

// Calls on one sound carry its file, so tests can tell which sound was stopped or paused.
Sound* findAndRecord(const char* what, int id, float volume = 1) {
    Sound* sound = find(id);
    record(what, id, sound ? sound->file : std::string(), sound && sound->loop, volume);
    return sound;
}

void pauseSound(int id, Sound& sound, bool byAll) {
    // A sound already paused on its own keeps pausedByAll false here, so a later resumeAll passes
    // over it.
    if (sound.state != AudioState::Playing) return;
    sound.state = AudioState::Paused;
    sound.pausedByAll = byAll;
    if (AudioDevice* device = mixer().device) device->pause(id);
}

void resumeSound(int id, Sound& sound) {
    if (sound.state != AudioState::Paused) return;
    sound.state = AudioState::Playing;
    sound.pausedByAll = false;
    // Without this, a deviceless one-shot paused on frame 10 and resumed on frame 50 would count
    // as finished at once, since 50 > 10.
    sound.playingSince = currentFrame();
    if (AudioDevice* device = mixer().device) device->resume(id);
}

} // namespace

int AudioEngine::play(const std::string& file, bool loop, float volume) {
    volume = clampVolume(volume);
    // Clears out one-shots whose ids nobody asks about again; otherwise they would pile up in the
    // table.
    forgetFinished();
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("AudioEngine: sound file \"%s\" not found", file.c_str());
        record("play", INVALID_ID, file, loop, volume);
        return INVALID_ID;
    }
    Mixer& m = mixer();
    int id = m.nextId++;
    // The table keeps the name as the caller gave it, while the device gets the resolved path.
    m.sounds[id] = Sound{file, loop, volume, AudioState::Playing, currentFrame(), false};
    record("play", id, file, loop, volume);
    if (m.device) m.device->play(id, path, loop, volume);
    return id;
}

void AudioEngine::preload(const std::string& file) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("AudioEngine: sound file \"%s\" not found", file.c_str());
        return;
    }
    if (AudioDevice* device = mixer().device) device->preload(path);
}

void AudioEngine::stop(int id) {
    if (!findAndRecord("stop", id)) return;
    // The pointer from the lookup is dead after this, so the device is addressed by id.
    mixer().sounds.erase(id);
    if (AudioDevice* device = mixer().device) device->stop(id);
}

void AudioEngine::pause(int id) {
    if (Sound* sound = findAndRecord("pause", id)) pauseSound(id, *sound, false);
}

void AudioEngine::resume(int id) {
    if (Sound* sound = findAndRecord("resume", id)) resumeSound(id, *sound);
}

void AudioEngine::pauseAll() {
    record("pauseAll", INVALID_ID);
    // Must come before pausing: an ended sound marked Paused would no longer count as finished and
    // would stay in the table.
    forgetFinished();
    for (auto& [id, sound] : mixer().sounds) pauseSound(id, sound, true);
}

void AudioEngine::resumeAll() {
    record("resumeAll", INVALID_ID);
    for (auto& [id, sound] : mixer().sounds) {
        if (sound.pausedByAll) resumeSound(id, sound);
    }
}

void AudioEngine::stopAll() {
    record("stopAll", INVALID_ID);
    Mixer& m = mixer();
    if (m.device) {
        for (const auto& entry : m.sounds) m.device->stop(entry.first);
    }
    m.sounds.clear();
}

void AudioEngine::setVolume(int id, float volume) {
    volume = clampVolume(volume);
    Sound* sound = findAndRecord("volume", id, volume);
    if (!sound) return;
    sound->volume = volume;
    if (mixer().device) mixer().device->setVolume(id, volume);
}

AudioState AudioEngine::getState(int id) {
    // Queries use find directly, so they leave nothing in the record.
    Sound* sound = find(id);
    return sound ? sound->state : AudioState::Error;
}

std::string AudioEngine::getFile(int id) {
    Sound* sound = find(id);
    return sound ? sound->file : std::string();
}

float AudioEngine::getVolume(int id) {
    Sound* sound = find(id);
    return sound ? sound->volume : 0.0f;
}

// Only swaps the pointer: sounds already in the table are not started on the new device. Null
// returns to ending one-shots by frame count.
void setAudioDevice(AudioDevice* device) { mixer().device = device; }

const std::vector<AudioCall>& AudioEngine::recordedCalls() { return mixer().calls; }

// Counts dropped calls too. With K for RECORD_KEPT, call 2K + 1 drops K and leaves K + 1, and the
// sum is still 2K + 1.
size_t AudioEngine::recordedCallCount() { return mixer().dropped + mixer().calls.size(); }

void AudioEngine::clearRecordedCalls() {
    mixer().calls.clear();
    mixer().dropped = 0;
}

} // namespace pk
