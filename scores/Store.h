#pragma once
// Where verified games and players are kept: SQLite in the data directory, or PostgreSQL. Every
// query binds its values; the schema is made or brought up to date when a store opens.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct GameRecord {
    std::string playerHash;
    std::string mode;
    int64_t score = 0;
    /// Identifies the game's replay: the same game sent twice is kept once.
    std::string replayHash;
    /// Identifies where the game began (GameIdentity): a game sent again, padded, is found by it.
    std::string startHash;
    std::string replay;
};

struct Entry {
    int64_t rank = 0;
    std::string name;
    int64_t score = 0;
    int64_t gameId = 0;
};

/// Appends a leader read best first: equal scores share the rank of the first of them.
void addRanked(std::vector<Entry>& entries, Entry entry);

struct Accepted {
    int64_t gameId = 0;
    /// False when the same game had already been sent; then the id and score are the first's.
    bool fresh = true;
    int64_t score = 0;
};

/// Whether a kept game of the same start (its replay as kept) is the game being sent.
using SameGame = std::function<bool(const std::string& keptReplay)>;

class Store {
public:
    virtual ~Store() = default;
    /// Keeps the game (and its player, named `defaultName` if new) once it is on disk, unless
    /// the same replay, or a kept game of its start that `same` says is it, was sent first.
    virtual Accepted addGame(const GameRecord& game, const std::string& defaultName, const SameGame& same) = 0;
    /// The kept game that is this one (as addGame finds it), if any.
    virtual std::optional<Accepted> known(const GameRecord& game, const SameGame& same) = 0;
    /// Gives each game kept before starts were (an older store) its start's hash.
    virtual void hashStarts(const std::function<std::string(const std::string& replay)>& startHashOf) = 0;
    /// The best game of each player in the mode since `since` (seconds of the Unix epoch), best first.
    virtual std::vector<Entry> leaders(const std::string& mode, int64_t since, int64_t limit) = 0;
    /// 1 + the players whose best beats the player's; 0 when the player has no game there.
    virtual int64_t rankOf(const std::string& playerHash, const std::string& mode, int64_t since) = 0;
    /// The player's best score in the mode over every kept game but the one whose replay hashes to
    /// `exceptReplayHash`; 0 when there is none.
    virtual int64_t bestOf(const std::string& playerHash, const std::string& mode,
                           const std::string& exceptReplayHash) = 0;
    /// False when the player is unknown.
    virtual bool rename(const std::string& playerHash, const std::string& name) = 0;
    /// The replay of a kept game; empty when there is none.
    virtual std::string replay(int64_t gameId) = 0;
};

/// SQLite in `file` (WAL mode) when `url` is empty, else PostgreSQL at `url`; throws
/// std::runtime_error saying why a store cannot open.
std::unique_ptr<Store> openStore(const std::string& url, const std::string& file);
std::unique_ptr<Store> openSqliteStore(const std::string& file);
std::unique_ptr<Store> openPostgresStore(const std::string& url);
