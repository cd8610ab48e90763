#pragma once
// The replay of the game being played: its mode, the seed its pieces come from and every input
// line with the frame it reached the game on, so that a score service can play it again and
// rank only the score the replay reaches. A game continued from a saved one carries the chain
// of runs before it.

#include "GameChain.h"
#include "InputScript.h"

#include <cstdint>
#include <string>
#include <vector>

/// The program's version as replays carry it; a service refuses replays of another.
const char* replayVersion();

class GameReplay {
public:
    GameReplay(const std::string& mode, uint32_t seed) : mode_(mode), seed_(seed), chain_(mode) {}
    /// Input the game hears before frame `frame` runs; actions (dumps, screenshots) are no input.
    void record(unsigned long frame, const ScriptEvent& input);
    /// The replay as the service reads it, ending after `frames` frames with the score seen, sent
    /// by the install that holds `playerKey`.
    std::string toJson(unsigned long frames, int64_t score, const std::string& playerKey) const;
    /// Games started at the main menu are not replayable yet (their seed is not their own), nor
    /// is a saved game continued without the chain that led to it.
    bool replayable() const { return !mode_.empty() && chain_.intact(); }
    /// At the end of a run of `frames` frames whose game goes on: its chain, this run last.
    void keepChain(unsigned long frames) const;
    /// Once the game is over and sent, it has no chain to continue.
    void dropChain() const { chain_.keep({}); }

private:
    std::string mode_;
    uint32_t seed_;
    GameChain chain_;
    std::vector<std::string> lines_;
};
