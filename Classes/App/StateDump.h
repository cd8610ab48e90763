#pragma once
// One JSON object describing the running game, for automated play and tests: the frame and
// virtual time, the scene and mode, the game manager's counters and flags, the board (top row
// first: "." empty, "#" a landed cell, "@" a block of the falling piece) and the effect sounds
// played since the previous dump. Fields are only ever added, never renamed.

#include <string>

namespace StateDump {
std::string toJson(unsigned long frame, double seconds);
} // namespace StateDump
