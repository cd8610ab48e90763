#include "DumpChecks.h"

#include "Core/SceneIds.h"

namespace {

constexpr int MAX_PIECE_BLOCKS = 7;

std::vector<std::string> boardRows(const Json& dump) {
    std::vector<std::string> rows;
    for (const Json& row : dump["board"].items) rows.push_back(row.text);
    return rows;
}

// Rows come top first; row 0 of the board is the last one.
bool landedAt(const std::vector<std::string>& board, int column, int row) {
    const int line = static_cast<int>(board.size()) - 1 - row;
    if (line < 0 || line >= static_cast<int>(board.size())) return false;
    const std::string& text = board[static_cast<size_t>(line)];
    return column >= 0 && column < static_cast<int>(text.size()) && text[static_cast<size_t>(column)] == '#';
}

bool hasLandedCells(const std::vector<std::string>& board) {
    for (const std::string& row : board)
        if (row.find('#') != std::string::npos) return true;
    return false;
}

// Built by appending: gcc 12 warns wrongly (-Wrestrict) on chains of + that start from a literal.
std::string blockProblem(const char* what, const char* problem, int column, int row) {
    std::string text = "a ";
    text.append(what).append(" block ").append(problem).append(" at (").append(std::to_string(column));
    return text.append(",").append(std::to_string(row)).append(")");
}

} // namespace

std::string DumpChecks::check(const Json& dump) {
    const Json& game = dump["game"];
    if (game.isNull()) return "the dump has no game object";
    const std::vector<std::string> board = boardRows(dump);
    for (const char* counter : {"score", "level", "goal", "combo"}) {
        if (game[counter].number < 0) return std::string("the game shows a negative ").append(counter);
    }
    if (game["level"].number < 1) return "the game shows level " + std::to_string(game["level"].asInt());
    if (std::string problem = checkPiece(dump["piece"]["cells"], board, "piece"); !problem.empty()) return problem;
    if (std::string problem = checkPiece(dump["ghost"]["cells"], board, "ghost"); !problem.empty()) return problem;
    if (std::string problem = checkLock(dump, dump["time"].number); !problem.empty()) return problem;
    return checkLost(dump, board);
}

std::string DumpChecks::checkPiece(const Json& cells, const std::vector<std::string>& board, const char* what) const {
    const int rows = static_cast<int>(board.size());
    const int columns = rows ? static_cast<int>(board.front().size()) : 0;
    for (const Json& cell : cells.items) {
        if (cell.items.size() != 2) return blockProblem(what, "without a [column,row] pair", -1, -1);
        const int column = cell.items[0].asInt(), row = cell.items[1].asInt();
        // Pieces enter above the top row, so only the tallest piece's height bounds them there.
        if (column < 0 || column >= columns || row < 0 || row >= rows + MAX_PIECE_BLOCKS) {
            return blockProblem(what, "outside the board", column, row);
        }
        if (landedAt(board, column, row)) return blockProblem(what, "on a landed cell", column, row);
    }
    return "";
}

std::string DumpChecks::checkLock(const Json& dump, double time) {
    // On the play screen touch may be locked for a countdown, a clear or a raise; paused time and
    // a lost game do not count, so the lock must lift within the limit of time in play.
    const Json& game = dump["game"];
    const bool onPlayScreen = dump["scene"].asInt() == SceneIds::GAMEPLAY && !game["gameOver"].boolean;
    if (!onPlayScreen || !game["touchLocked"].boolean) {
        lockedFor_ = 0;
        lastTime_ = time;
        return "";
    }
    if (!game["paused"].boolean) lockedFor_ += time - lastTime_;
    lastTime_ = time;
    if (lockedFor_ > LOCK_LIMIT_SECONDS) {
        return "touch locked for " + std::to_string(static_cast<int>(lockedFor_)) + " s on the play screen";
    }
    return "";
}

std::string DumpChecks::checkLost(const Json& dump, const std::vector<std::string>& board) {
    const Json& game = dump["game"];
    const int score = game["score"].asInt();
    if (game["gameOver"].boolean) {
        // Taken when the loss is first seen: the menu may switch the mode while the flag still stands.
        if (!lost_) {
            lostScore_ = score;
            lostMode_ = dump["mode"].asInt();
            lostBoard_ = board;
        }
        lost_ = true;
        return "";
    }
    if (!lost_ || !game["started"].boolean) return "";
    // A new game starts from nothing, or from a saved game that was never lost.
    if (score == lostScore_ && board == lostBoard_ && (score > 0 || hasLandedCells(board))) {
        return "a lost game plays on (score " + std::to_string(score) + ")";
    }
    lost_ = false;
    return "";
}
