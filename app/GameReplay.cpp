/*
 * Collects one game's input as script lines and writes them out as JSON, or as the last segment of
 * the game's chain. The calls come in order: begin() resets the state and reads the chain,
 * entered() fixes the origin frame and starts recording, record() adds lines, and toJson() or
 * keepChain() reads them. Frames come in counted from the start of the run and are stored relative
 * to the origin.
 */
#include "GameReplay.h"

#include "App/JsonText.h"

#include <pk/backend/FixedStepClock.h>
#include <pk/sched/Director.h>

namespace {

using StateDump::quoted;

// The fields after the object's opening brace.
std::string startJson(const GameStart& start) {
    std::string text = "\"seed\":" + std::to_string(start.seed);
    if (!start.randomState.empty()) text += ",\"randomState\":" + quoted(start.randomState);
    text += ",\"best\":" + std::to_string(start.best);
    return text;
}

std::string segmentJson(const ChainSegment& s) {
    return std::string("{").append(startJson(s.start)) + ",\"frames\":" + std::to_string(s.frames) +
           (s.from.empty() ? "" : ",\"from\":" + quoted(s.from)) + ",\"input\":" + StateDump::array(s.input) +
           ",\"saved\":" + quoted(s.saved) + (s.window.empty() ? "" : ",\"window\":" + quoted(s.window)) + "}";
}

// The frame's shape sets the layout the pieces fall through, which the game's timing follows.
std::string frameSize() {
    const pk::Size frame = pk::Director::getInstance()->getFrameSize();
    return std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height));
}

} // namespace

void GameReplay::begin(const std::string& mode, const GameStart& start) {
    mode_ = mode;
    start_ = start;
    // Reads the save as it stands now; keepChain() reads it again later, so the segment's `from`
    // and `saved` are two moments of the same file.
    chain_ = GameChain(mode);
    lines_.clear();
    // origin_ still belongs to the previous game until entered() sets it, so nothing may be
    // recorded or kept before then.
    running_ = false;
    ++games_;
}

void GameReplay::entered(unsigned long frame, const std::string& randomState) {
    origin_ = frame;
    start_.randomState = randomState;
    running_ = true;
}

void GameReplay::record(unsigned long frame, const ScriptEvent& input) {
    if (!running_ || frame < origin_) return;
    // A key without a script name would be written as "?", which the parser refuses.
    if (input.isAction() || (input.kind == ScriptEvent::KEY && !scriptKeyName(input.key))) return;
    // While a scene fades in, touches and keys reach no one; going to the background still counts.
    const bool pointed = input.kind != ScriptEvent::BACKGROUND && input.kind != ScriptEvent::FOREGROUND;
    if (pointed && pk::Director::getInstance()->isInTransition()) return;
    ScriptEvent stamped = input;
    // The frame's own start time, so the line is heard on exactly that frame again.
    stamped.at = double(frame - origin_) * pk::FixedStepClock::STEP;
    lines_.push_back(formatScriptLine(stamped));
}

std::string GameReplay::toJson(unsigned long frames, int64_t score, const std::string& playerKey) const {
    std::string before;
    // Earlier segments go oldest first, the order in which they must be played to reach this run's
    // start.
    for (const ChainSegment& segment : chain_.before()) {
        if (!before.empty()) before += ',';
        before += segmentJson(segment);
    }
    std::string head = "{\"version\":" + quoted(replayVersion()) + ",\"mode\":" + quoted(mode_);
    head.append(",").append(startJson(start_)).append(",\"window\":").append(quoted(frameSize()));
    return head + ",\"frames\":" + std::to_string(played(frames)) +
           (chain_.from().empty() ? "" : ",\"from\":" + quoted(chain_.from())) +
           (before.empty() ? "" : ",\"before\":[" + before + "]") + ",\"input\":" + StateDump::array(lines_) +
           ",\"score\":" + std::to_string(score) + ",\"player\":" + quoted(playerKey) + "}";
}

void GameReplay::keepChain(unsigned long frames) const {
    if (!running_) return;
    chain_.keep({start_, played(frames), chain_.from(), lines_, GameChain::savedInProgress(mode_), frameSize()});
}
