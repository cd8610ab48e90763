#pragma once
// What must hold in every state dump of a game, whatever the player does: no piece or ghost
// block on a landed cell or outside the board, no negative score or counter, touch never locked
// for good while a game runs, and a lost game never playing on.

#include "Json.h"

#include <string>
#include <vector>

class DumpChecks {
public:
    /// Empty when the dump is sound; otherwise what is wrong, in one line.
    std::string check(const Json& dump);

    /// The board (top row first) and score of the last game seen lost, while no other has started.
    bool sawLostGame() const { return lost_; }
    int lostScore() const { return lostScore_; }
    /// The eGameMode of that game.
    int lostMode() const { return lostMode_; }
    const std::vector<std::string>& lostBoard() const { return lostBoard_; }

    /// Longest time in play on the play screen with touch locked before it counts as locked for good.
    static constexpr double LOCK_LIMIT_SECONDS = 15;

private:
    std::string checkPiece(const Json& cells, const std::vector<std::string>& board, const char* what) const;
    std::string checkLock(const Json& dump, double time);
    std::string checkLost(const Json& dump, const std::vector<std::string>& board);

    double lockedFor_ = 0;
    double lastTime_ = 0;
    bool lost_ = false;
    int lostScore_ = 0;
    int lostMode_ = 0;
    std::vector<std::string> lostBoard_;
};
