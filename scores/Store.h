#pragma once
// Where verified games and players are kept: SQLite in the data directory, or PostgreSQL. Every
// query binds its values; the schema is made or brought up to date when a store opens.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GameRecord {
    std::string playerHash;
    std::string mode;
    int64_t score = 0;
    /// Identifies the game's replay: the same game sent twice is kept once.
    std::string replayHash;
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
    /// False when the same game had already been sent.
    bool fresh = true;
};

class Store {
public:
    virtual ~Store() = default;
    /// Keeps the game (and its player, named `defaultName` if new) once it is on disk.
    virtual Accepted addGame(const GameRecord& game, const std::string& defaultName) = 0;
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
