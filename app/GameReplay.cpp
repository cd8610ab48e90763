#include "GameReplay.h"

#include "App/JsonText.h"

#include <pk/backend/FixedStepClock.h>
#include <pk/sched/Director.h>

namespace {

using StateDump::quoted;

std::string segmentJson(const ChainSegment& s) {
    return "{\"seed\":" + std::to_string(s.seed) + ",\"frames\":" + std::to_string(s.frames) +
           (s.from.empty() ? "" : ",\"from\":" + quoted(s.from)) + ",\"input\":" + StateDump::array(s.input) +
           ",\"saved\":" + quoted(s.saved) + "}";
}

} // namespace

void GameReplay::record(unsigned long frame, const ScriptEvent& input) {
    if (input.isAction() || (input.kind == ScriptEvent::KEY && !scriptKeyName(input.key))) return;
    ScriptEvent stamped = input;
    // The frame's own start time, so the line is heard on exactly that frame again.
    stamped.at = double(frame) * pk::FixedStepClock::STEP;
    lines_.push_back(formatScriptLine(stamped));
}

std::string GameReplay::toJson(unsigned long frames, int64_t score, const std::string& playerKey) const {
    std::string before;
    for (const ChainSegment& segment : chain_.before()) {
        if (!before.empty()) before += ',';
        before += segmentJson(segment);
    }
    // The frame's shape sets the layout the pieces fall through, which the game's timing follows.
    const pk::Size frame = pk::Director::getInstance()->getFrameSize();
    const std::string window = std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height));
    return "{\"version\":" + quoted(replayVersion()) + ",\"mode\":" + quoted(mode_) +
           ",\"seed\":" + std::to_string(seed_) + ",\"window\":" + quoted(window) +
           ",\"frames\":" + std::to_string(frames) +
           (chain_.from().empty() ? "" : ",\"from\":" + quoted(chain_.from())) +
           (before.empty() ? "" : ",\"before\":[" + before + "]") + ",\"input\":" + StateDump::array(lines_) +
           ",\"score\":" + std::to_string(score) + ",\"player\":" + quoted(playerKey) + "}";
}

void GameReplay::keepChain(unsigned long frames) const {
    if (mode_.empty()) return;
    chain_.keep({seed_, frames, chain_.from(), lines_, GameChain::savedInProgress(mode_)});
}
