#pragma once
// One JSON object describing the running game, for automated play and tests: the frame and
// virtual time, the scene and mode, the game manager's counters and flags, the board (top row
// first: "." empty, "#" a landed cell, "@" a block of the falling piece) and the effect sounds
// played since the previous dump, the music (its track, "playing" or "paused", its volume; null
// when none was started or it was stopped); with a spawner in the scene, also the falling piece and its
// ghost (cells as [column,row] board indices), the next queue, the hold slot and the type pool;
// the effect layer's children in drawing order, each with its z, name, kind ("sprite" with its
// frame, "label" with its text, "particles"), scale and opacity ("effects"); the gameplay layer's
// countdown, clock, rows of white fill drawn, how often it posted "over", the time mode's seconds
// left (null in other modes), the fever flag and the seconds its period has left (null when none
// runs) ("gameplay", null without a layer);
// the head-up display's label texts by label name ("hud", null while it is not on screen); the
// screen's name, popups, menu switches, pressable buttons and the service calls made since the
// previous dump (StateDumpMenus.h). Fields are only ever added, never renamed.

#include <cstddef>
#include <string>

namespace StateDump {
/// Where a run's previous dump stopped reading the audio engine's record of calls and the game's
/// record of service calls; whoever asks for the dumps keeps one, and a new one lists every
/// effect and service call recorded so far.
struct SoundMark {
    size_t seen = 0;
    size_t servicesSeen = 0;
};

/// Lists the effects played and the services called after `sounds`, then moves it to the end
/// of both records.
std::string toJson(unsigned long frame, double seconds, SoundMark& sounds);
} // namespace StateDump
