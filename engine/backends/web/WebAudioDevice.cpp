// Backend contract (engine/backend/README.md) kept here, and the test that shows each item
// (the page's tests are in tests/web/):
//  2 silent until the player first acts; suspended     PhonePage.test_12_sound_waits_for_the_player_and_sleeps_in_the_background
//    in the background
//  2 play, stop, pause, resume, volume by the engine's  PhonePage.test_15_sounds_follow_the_engines_ids
//    ids (that the context then sounds needs an audio
//    output, which the test machine has not)
//  2 a sound still downloading waits for its file      LateFiles.test_the_first_frame_comes_before_the_rest_has_arrived

#include <pk/web/WebAudioDevice.h>

#include <emscripten/emscripten.h>

// JavaScript inside: clang-format would break its operators.
// clang-format off
EM_JS(void, pkWebAudioSetUp, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    const audio = Module.pkAudio = { context: null, buffers: new Map(), sounds: new Map(), suspended: false, unlocked: false };
    if (!Context) {
        console.warn("Plonkit!: this browser has no Web Audio; the game is silent.");
        return;
    }
    audio.context = new Context();
    audio.running = () => audio.unlocked && !audio.suspended && audio.context.state === "running";
    audio.start = (id, sound) => {
        const buffer = audio.buffers.get(sound.path);
        if (!(buffer instanceof AudioBuffer) || !audio.running()) return;
        const source = audio.context.createBufferSource();
        source.buffer = buffer;
        source.loop = sound.loop;
        source.connect(sound.gain);
        const offset = sound.loop ? sound.offset % buffer.duration : 0;
        source.onended = () => { if (sound.source === source && !sound.loop) { sound.state = "done"; sound.source = null; } };
        source.start(0, offset);
        sound.source = source;
        sound.startedAt = audio.context.currentTime - offset;
        sound.state = "playing";
    };
    // A sound waits for its buffer and for the context; one-shots that cannot start at once are dropped.
    audio.settle = (id, sound) => {
        if (sound.state !== "waiting") return;
        const buffer = audio.buffers.get(sound.path);
        if (buffer === null) { sound.state = "done"; return; }
        if (!(buffer instanceof AudioBuffer)) return;
        if (audio.running()) audio.start(id, sound);
        else if (!sound.loop) sound.state = "done";
    };
    audio.settleAll = () => audio.sounds.forEach((sound, id) => audio.settle(id, sound));
    audio.decode = path => {
        if (audio.buffers.has(path)) return;
        audio.buffers.set(path, "decoding");
        // A sound the page is still downloading waits for its file as for its decoding.
        if (Module.pkLate && Module.pkLate.arriving(path)) {
            Module.pkLate.whenArrived(path, () => { audio.buffers.delete(path); audio.decode(path); });
            return;
        }
        let bytes;
        try { bytes = FS.readFile(path); } catch (error) { bytes = null; }
        if (!bytes) { audio.buffers.set(path, null); console.warn("Plonkit!: " + path + ": cannot read the sound"); return; }
        audio.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
            .then(buffer => audio.buffers.set(path, buffer))
            .catch(() => { audio.buffers.set(path, null); console.warn("Plonkit!: " + path + ": the browser cannot decode the sound"); })
            .then(audio.settleAll);
    };
    const unlock = () => {
        if (audio.unlocked) return;
        audio.unlocked = true;
        audio.context.resume().then(audio.settleAll).catch(() => {});
        ["touchend", "mouseup", "keydown"].forEach(name => document.removeEventListener(name, unlock, true));
    };
    // touchstart does not count as the player's gesture for starting sound; the end of a touch does.
    ["touchend", "mouseup", "keydown"].forEach(name => document.addEventListener(name, unlock, true));
});

// The sound enters the map before decoding starts, because the end of decoding settles the sounds
// in the map. If the path is already decoded, the last line can start it at once. Before the
// player's first gesture a loop keeps waiting, while a one-shot is dropped as soon as its buffer
// is there.
EM_JS(void, pkWebAudioPlay, (int id, const char* pathText, int loop, float volume), {
    const audio = Module.pkAudio;
    if (!audio.context) return;
    const sound = { path: UTF8ToString(pathText), loop: loop !== 0, gain: audio.context.createGain(), source: null,
                    offset: 0, startedAt: 0, state: "waiting" };
    sound.gain.gain.value = volume;
    sound.gain.connect(audio.context.destination);
    audio.sounds.set(id, sound);
    audio.decode(sound.path);
    audio.settle(id, sound);
});

// stop fires onended later, so the handler is removed first and cannot touch a sound that has left
// the map. Afterwards the ID is unknown and pkWebAudioFinished gives 1.
EM_JS(void, pkWebAudioStop, (int id), {
    const audio = Module.pkAudio, sound = audio.sounds.get(id);
    if (!sound) return;
    if (sound.source) { sound.source.onended = null; sound.source.stop(); }
    sound.gain.disconnect();
    audio.sounds.delete(id);
});

EM_JS(void, pkWebAudioPause, (int id), {
    const audio = Module.pkAudio, sound = audio.sounds.get(id);
    if (!sound || (sound.state !== "playing" && sound.state !== "waiting")) return;
    if (sound.source) {
        // A source node can be started only once, so resuming makes a new one. For a loop,
        // audio.start picks up at the remainder: paused 7 seconds into a 3-second buffer, it goes
        // on at second 1.
        sound.offset = audio.context.currentTime - sound.startedAt;
        sound.source.onended = null;
        sound.source.stop();
        sound.source = null;
    }
    sound.state = "paused";
});

// Goes back to waiting instead of straight to playing, so a sound paused before its buffer was
// ready follows the same rules as a new one.
EM_JS(void, pkWebAudioResume, (int id), {
    const audio = Module.pkAudio, sound = audio.sounds.get(id);
    if (!sound || sound.state !== "paused") return;
    sound.state = "waiting";
    audio.settle(id, sound);
});

// The gain node belongs to the sound, not to its source, so a volume set while paused or waiting
// still holds when it starts.
EM_JS(void, pkWebAudioVolume, (int id, float volume), {
    const sound = Module.pkAudio.sounds.get(id);
    if (sound) sound.gain.gain.value = volume;
});

// Sounds that were stopped or whose file could not be decoded count as finished too, so a caller
// that polls does not wait for them.
EM_JS(int, pkWebAudioFinished, (int id), {
    const sound = Module.pkAudio.sounds.get(id);
    return !sound || sound.state === "done" ? 1 : 0;
});

// Before the first gesture, lifting the suspension only clears the flag, and unlock resumes the
// context later. Settling waits for the resume to succeed, as audio.running needs the context in
// its running state.
EM_JS(void, pkWebAudioSuspend, (int suspended), {
    const audio = Module.pkAudio;
    if (!audio.context) return;
    audio.suspended = suspended !== 0;
    if (audio.suspended) audio.context.suspend().catch(() => {});
    else if (audio.unlocked) audio.context.resume().then(audio.settleAll).catch(() => {});
});
// clang-format on

namespace pk {

WebAudioDevice::WebAudioDevice() { pkWebAudioSetUp(); }

void WebAudioDevice::play(int id, const std::string& fullPath, bool loop, float volume) {
    // The text has to live only for this call, since UTF8ToString copies it into a JavaScript
    // string.
    pkWebAudioPlay(id, fullPath.c_str(), loop ? 1 : 0, volume);
}
void WebAudioDevice::stop(int id) { pkWebAudioStop(id); }
void WebAudioDevice::pause(int id) { pkWebAudioPause(id); }
void WebAudioDevice::resume(int id) { pkWebAudioResume(id); }
void WebAudioDevice::setVolume(int id, float volume) { pkWebAudioVolume(id, volume); }
bool WebAudioDevice::isFinished(int id) { return pkWebAudioFinished(id) != 0; }
void WebAudioDevice::setSuspended(bool suspended) { pkWebAudioSuspend(suspended ? 1 : 0); }

} // namespace pk
