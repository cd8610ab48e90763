#pragma once
// The replay of the game being played: its mode, what it starts from (the run's seed, where the
// game's generators stood and the mode's best score as it began) and every input line with the
// frame it reached the game on, counted from the game's own first frame, so that a score service
// can play it again alone and rank only the score the replay reaches. A game continued from a
// saved one carries the chain of runs before it.

#include "GameChain.h"
#include "InputScript.h"

#include <cstdint>
#include <string>
#include <vector>

/// The program's version as replays carry it; a service refuses replays of another.
const char* replayVersion();

class GameReplay {
public:
    /// As a game's play screen is built: a new replay of `mode` starting from `start` (and from
    /// the mode's saved game, when it continues one); its random state comes as it enters.
    void begin(const std::string& mode, const GameStart& start);
    /// As the game starts to run: its first frame is `frame` of the run, and the game's
    /// generators stand at `randomState` (pk::saveRandomState's text).
    void entered(unsigned long frame, const std::string& randomState);
    /// Input the game hears before frame `frame` of the run runs; actions (dumps, screenshots) are
    /// no input, and what arrives before the game runs never reaches it, nor do touches and keys
    /// while a scene fades in.
    void record(unsigned long frame, const ScriptEvent& input);
    /// The replay as the service reads it, ending after frame `frames` of the run with the score
    /// seen, sent by the install that holds `playerKey`.
    std::string toJson(unsigned long frames, int64_t score, const std::string& playerKey) const;
    /// A game runs, and unless it continues a saved game without the chain that led to it.
    bool replayable() const { return running_ && chain_.intact(); }
    /// Counts the games begun in this run, so that each is sent once.
    unsigned games() const { return games_; }
    /// After frame `frames` of the run, while the game goes on: its chain, this run last.
    void keepChain(unsigned long frames) const;
    /// Once the game is over and sent, it has no chain to continue.
    void dropChain() const { chain_.keep({}); }

private:
    unsigned long played(unsigned long frames) const { return frames > origin_ ? frames - origin_ : 0; }

    std::string mode_;
    GameStart start_;
    GameChain chain_;
    std::vector<std::string> lines_;
    unsigned long origin_ = 0;
    bool running_ = false;
    unsigned games_ = 0;
};
