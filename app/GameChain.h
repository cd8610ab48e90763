#pragma once
// A game continued across runs of the program is a chain of segments, one a run: the first starts
// fresh from its seed, each later one from the saved game the one before it left. The chain of
// the mode's game in progress is kept in "MODE.chain" beside its saved game, so that a game
// continued after a restart can still be replayed whole.

#include <cstdint>
#include <string>
#include <vector>

/// What a game's run starts from besides its saved game: the run's seed, where the game's
/// generators stood and the mode's best score as its play screen was built.
struct GameStart {
    uint32_t seed = 0;
    /// pk::saveRandomState's text.
    std::string randomState;
    int32_t best = 0;
};

struct ChainSegment {
    GameStart start;
    unsigned long frames = 0;
    /// The saved game's bytes it starts from, in hex; empty for a fresh game.
    std::string from;
    std::vector<std::string> input;
    /// The saved game's bytes when it ended, in hex.
    std::string saved;
    /// The frame's size in the run, "WIDTHxHEIGHT" (the layout the game's timing follows); empty
    /// in chains kept before runs carried their own.
    std::string window;
};

class GameChain {
public:
    /// As a game of `mode` starts: the saved game in progress it continues, if any, and the
    /// chain that led to it. An empty mode has no chain.
    explicit GameChain(std::string mode = {});
    /// False when the run continues a saved game whose chain is missing or does not lead to it.
    bool intact() const { return intact_; }
    /// The saved game this run starts from, in hex; empty for a fresh game.
    const std::string& from() const { return from_; }
    const std::vector<ChainSegment>& before() const { return before_; }
    /// At the end of a run: keeps the chain, this run's segment last, while its game is in
    /// progress; removes it once the game is over.
    void keep(const ChainSegment& current) const;
    /// The file beside the mode's saved game.
    static std::string pathFor(const std::string& mode);
    /// The saved game of the mode in hex when it holds a game in progress, else empty.
    static std::string savedInProgress(const std::string& mode);
    /// Writes the mode's saved game as `record` (hex) holds it, for a replayed segment that starts
    /// from it; false when the record is no hex or the file cannot be written.
    static bool restoreSaved(const std::string& mode, const std::string& record);

private:
    std::string mode_;
    std::string from_;
    std::vector<ChainSegment> before_;
    bool intact_ = true;
};
