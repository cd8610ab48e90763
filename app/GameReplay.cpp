#include "GameReplay.h"

#include "App/JsonText.h"

#include <pk/backend/FixedStepClock.h>

void GameReplay::record(unsigned long frame, const ScriptEvent& input) {
    if (input.isAction() || (input.kind == ScriptEvent::KEY && !scriptKeyName(input.key))) return;
    ScriptEvent stamped = input;
    // The frame's own start time, so the line is heard on exactly that frame again.
    stamped.at = double(frame) * pk::FixedStepClock::STEP;
    lines_.push_back(formatScriptLine(stamped));
}

std::string GameReplay::toJson(unsigned long frames, int64_t score, const std::string& playerKey) const {
    using StateDump::quoted;
    return "{\"version\":" + quoted(replayVersion()) + ",\"mode\":" + quoted(mode_) +
           ",\"seed\":" + std::to_string(seed_) + ",\"frames\":" + std::to_string(frames) +
           ",\"input\":" + StateDump::array(lines_) + ",\"score\":" + std::to_string(score) +
           ",\"player\":" + quoted(playerKey) + "}";
}
