#include "BoardQueries.h"
#include "Pool.h"
#include "Store.h"

#include <sqlite3.h>

#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

namespace {

using namespace board_queries;

// Each entry brings the schema one version further; a store opened runs those it has not had.
constexpr const char* MIGRATIONS[] = {
    "CREATE TABLE players (key_hash TEXT PRIMARY KEY, name TEXT NOT NULL);"
    "CREATE TABLE games (id INTEGER PRIMARY KEY AUTOINCREMENT, player_hash TEXT NOT NULL REFERENCES players,"
    " mode TEXT NOT NULL, score INTEGER NOT NULL, replay_hash TEXT NOT NULL UNIQUE, replay TEXT NOT NULL,"
    " created_at INTEGER NOT NULL);"
    "CREATE INDEX games_by_mode ON games (mode, created_at, score);",
    // The week's board reads a mode's games best first and stops once it is full, and its ranks
    // count the games above; a player's best is found among their own games; a game sent again
    // is found among the games of its start.
    "ALTER TABLE games ADD COLUMN start_hash TEXT;"
    "CREATE INDEX games_by_start ON games (start_hash);"
    "CREATE INDEX games_by_score ON games (mode, score DESC, created_at, player_hash);"
    "CREATE INDEX games_by_player ON games (player_hash, mode, score);"
    "DROP INDEX games_by_mode;"
    // Each player's best game of each mode, kept as games arrive: the all-time board and ranks
    // read one row a player.
    "CREATE TABLE bests (mode TEXT NOT NULL, player_hash TEXT NOT NULL, score BIGINT NOT NULL,"
    " game_id BIGINT NOT NULL, PRIMARY KEY (mode, player_hash));"
    "INSERT INTO bests SELECT mode, player_hash, score, id FROM (SELECT mode, player_hash, score, id,"
    " ROW_NUMBER() OVER (PARTITION BY mode, player_hash ORDER BY score DESC, id) AS n FROM games) firsts"
    " WHERE n = 1;"
    "CREATE INDEX bests_by_score ON bests (mode, score DESC, game_id);",
};

// Best first, a player's earlier game first among equal scores: the first row of each player is
// their entry.
constexpr const char* BY_SCORE = "SELECT g.id, g.player_hash, g.score, p.name FROM games g"
                                 " JOIN players p ON p.key_hash = g.player_hash"
                                 " WHERE g.mode = ?1 AND g.created_at >= ?2 ORDER BY g.score DESC, g.id";
// At most one row can match, as replay_hash is UNIQUE.
constexpr const char* BY_REPLAY = "SELECT id, score FROM games WHERE replay_hash = ?1";
// Oldest first, so that when several kept games match, the first one sent is the one reported.
constexpr const char* BY_START = "SELECT id, score, replay FROM games WHERE start_hash = ?1 ORDER BY id";
// A player already there keeps their row, so a name set by rename survives their next game.
constexpr const char* ADD_PLAYER = "INSERT INTO players (key_hash, name) VALUES (?1, ?2) ON CONFLICT DO NOTHING";
constexpr const char* ADD_GAME =
    "INSERT INTO games (player_hash, mode, score, replay_hash, start_hash, replay, created_at)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

// Owns one prepared statement. bind returns the statement so calls can be chained; parameters
// count from 1, as ?1 does, while result columns count from 0.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        // SQLite leaves the pointer null when preparing fails, so throwing here leaks nothing
        // although the destructor will not run.
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    /// Ready to bind and step again from the start.
    Statement& reset() {
        sqlite3_reset(statement_);
        // sqlite3_reset alone keeps the old values bound; cleared, a parameter not bound again is
        // NULL rather than the last caller's value.
        sqlite3_clear_bindings(statement_);
        return *this;
    }
    Statement& bind(int at, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the string may be a
        // temporary. An empty string is stored as empty text, not as NULL, a difference hashStarts
        // relies on.
        sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int at, int64_t value) {
        sqlite3_bind_int64(statement_, at, value);
        return *this;
    }
    /// True while there is a row.
    bool step() {
        const int result = sqlite3_step(statement_);
        if (result != SQLITE_ROW && result != SQLITE_DONE) {
            // Copied before the reset, since SQLite owns the message and may overwrite it on a
            // later call.
            const std::string why = sqlite3_errmsg(sqlite3_db_handle(statement_));
            sqlite3_reset(statement_);
            throw std::runtime_error("SQLite: " + why);
        }
        return result == SQLITE_ROW;
    }
    int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
    bool null(int column) { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::string text(int column) {
        // Text is fetched before its length, because fetching may convert the value and change its
        // byte count. A NULL column reads as an empty string.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : "";
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// One connection to the file and the statements prepared on it, each prepared once: every query
// is one of a few.
class Connection {
public:
    Connection(const std::string& file, int flags) {
        if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            // A failed open can still leave a handle to release, and the destructor does not run
            // for a constructor that throws.
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + file + ": " + why);
        }
        // Waits up to 5 seconds for a lock another connection holds before a step fails as busy.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Connection() {
        // Statements go first: sqlite3_close refuses a connection that still has unfinalized ones
        // and would leave it open.
        prepared_.clear();
        sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The map compares the pointers, not the SQL they point to, so pass a constant or literal that
    // lives as long as the connection. Asking for the same statement again resets it, ending any
    // reading still under way through the earlier reference.
    Statement& statement(const char* sql) {
        auto found = prepared_.find(sql);
        if (found == prepared_.end()) found = prepared_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
        return found->second->reset();
    }
    void execute(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string why = message ? message : "unknown error";
            sqlite3_free(message);
            throw std::runtime_error("SQLite: " + why);
        }
    }
    /// Undoes the transaction in progress, if any, when a step of it failed.
    void rollBack() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    sqlite3* handle() { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::map<const char*, std::unique_ptr<Statement>> prepared_;
};

// Statements are reset once read: one left stepping would hold its read open across the next
// transaction.
std::optional<Accepted> findKept(Connection& db, const GameRecord& game, const SameGame& same) {
    // The exact replay hash is tried first, being one index lookup. Failing that, each kept game
    // of the same start is handed to `same`, which decides. What is returned has `fresh` false and
    // the kept game's own id and score.
    std::optional<Accepted> first;
    Statement& byReplay = db.statement(BY_REPLAY).bind(1, game.replayHash);
    if (byReplay.step()) first = Accepted{byReplay.integer(0), false, byReplay.integer(1)};
    byReplay.reset();
    // An empty start hash means the start is unknown; searching by it would compare the game with
    // all others whose start is unknown.
    if (first || game.startHash.empty()) return first;
    Statement& byStart = db.statement(BY_START).bind(1, game.startHash);
    while (!first && byStart.step())
        if (same(byStart.text(2))) first = Accepted{byStart.integer(0), false, byStart.integer(1)};
    byStart.reset();
    return first;
}

// One connection writes, one game at a time; reads go through connections of their own, which
// WAL lets read beside the write, and beside each other on the service's cores.
class SqliteStore : public Store {
public:
    explicit SqliteStore(const std::string& file)
        : writer_(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE),
          readers_(READERS, [file] { return std::make_unique<Connection>(file, SQLITE_OPEN_READONLY); }) {
        // WAL with full syncs: an answered game is on disk, whenever the process dies.
        writer_.execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
        migrate();
    }

    Accepted addGame(const GameRecord& game, const std::string& defaultName, const SameGame& same) override {
        std::lock_guard<std::mutex> hold(writing_);
        // IMMEDIATE takes the write lock before the search, so no other connection can add the
        // same game between search and insert. It stands outside the try because a failed BEGIN
        // leaves nothing to roll back.
        writer_.execute("BEGIN IMMEDIATE");
        try {
            // Asked again even if known() found nothing: another request may have stored the game
            // while this one was being replayed.
            if (const std::optional<Accepted> first = findKept(writer_, game, same)) {
                writer_.execute("COMMIT");
                return *first;
            }
            // The player's row must exist before the game's, which references it with foreign keys
            // enforced.
            writer_.statement(ADD_PLAYER).bind(1, game.playerHash).bind(2, defaultName).step();
            Statement& insert = writer_.statement(ADD_GAME);
            insert.bind(1, game.playerHash).bind(2, game.mode).bind(3, game.score).bind(4, game.replayHash);
            insert.bind(5, game.startHash).bind(6, game.replay).bind(7, static_cast<int64_t>(std::time(nullptr)));
            insert.step();
            // Read right after the game's insert, before KEEP_BEST writes to the same connection
            // and may change the last row id.
            const int64_t id = sqlite3_last_insert_rowid(writer_.handle());
            // In the same transaction as the game, so a failure here leaves neither stored.
            Statement& best = writer_.statement(KEEP_BEST);
            best.bind(1, game.mode).bind(2, game.playerHash).bind(3, game.score).bind(4, id).step();
            writer_.execute("COMMIT");
            return {id, true, game.score};
        } catch (...) {
            // Without this the shared connection would stay inside the transaction, and the next
            // BEGIN would fail.
            writer_.rollBack();
            throw;
        }
    }

    // Takes no write lock, so finding nothing holds only for the moment of the read; addGame
    // settles it.
    std::optional<Accepted> known(const GameRecord& game, const SameGame& same) override {
        Pool<Connection>::Lease db = readers_.take();
        return findKept(*db, game, same);
    }

    // Fills start_hash for games stored before the column existed. All batches share one
    // transaction, so a failure leaves every row as it was, to be tried again. An empty hash is
    // stored as text, not NULL, so that row is not picked up again and the loop ends.
    void hashStarts(const std::function<std::string(const std::string& replay)>& startHashOf) override {
        std::lock_guard<std::mutex> hold(writing_);
        writer_.execute("BEGIN IMMEDIATE");
        try {
            // In batches read whole before they are written: the rows read are the rows changed.
            Statement unhashed(writer_.handle(),
                               "SELECT id, replay FROM games WHERE start_hash IS NULL ORDER BY id LIMIT 1000");
            Statement update(writer_.handle(), "UPDATE games SET start_hash = ?1 WHERE id = ?2");
            for (;;) {
                std::vector<std::pair<int64_t, std::string>> batch;
                while (unhashed.step()) batch.emplace_back(unhashed.integer(0), unhashed.text(1));
                // Rewinds the select; rows just hashed no longer match it. With 2500 rows the
                // passes take 1000, 1000, 500 and then none, which ends the loop.
                unhashed.reset();
                if (batch.empty()) break;
                for (const auto& [id, replay] : batch) update.reset().bind(1, startHashOf(replay)).bind(2, id).step();
            }
            writer_.execute("COMMIT");
        } catch (...) {
            writer_.rollBack();
            throw;
        }
    }

    std::vector<Entry> leaders(const std::string& mode, int64_t since, int64_t limit) override {
        Pool<Connection>::Lease db = readers_.take();
        std::vector<Entry> entries;
        // From the beginning of time, `bests` already has one row a player, so SQL can apply the
        // limit. For a period, the games themselves are walked, and the limit counts players, not
        // rows.
        if (since <= 0) {
            Statement& query = db->statement(BESTS_BY_SCORE).bind(1, mode).bind(2, limit);
            while (query.step()) addRanked(entries, {0, query.text(2), query.integer(1), query.integer(0)});
            query.reset();
            return entries;
        }
        Statement& query = db->statement(BY_SCORE).bind(1, mode).bind(2, since);
        std::set<std::string> shown;
        // The size is tested first, so a full board reads no further row. With a limit of 2 and
        // rows A 90, A 80, B 70, the second A is skipped and reading stops after B.
        while (static_cast<int64_t>(entries.size()) < limit && query.step())
            if (shown.insert(query.text(1)).second)
                addRanked(entries, {0, query.text(3), query.integer(2), query.integer(0)});
        query.reset();
        return entries;
    }

    // Finds the player's best, then counts what stands above it: 2 above gives rank 3. Rank 0
    // means no game in the period.
    int64_t rankOf(const std::string& playerHash, const std::string& mode, int64_t since) override {
        Pool<Connection>::Lease db = readers_.take();
        const bool ever = since <= 0;
        // The two queries take mode and player in opposite order.
        Statement& mine = ever ? db->statement(MY_BEST_EVER).bind(1, mode).bind(2, playerHash)
                               : db->statement(MY_BEST).bind(1, playerHash).bind(2, mode).bind(3, since);
        // No row and a NULL best both mean nothing was played; a best of 0 is still a played game
        // and gets a rank.
        const bool played = mine.step() && !mine.null(0);
        const int64_t best = played ? mine.integer(0) : 0;
        mine.reset();
        if (!played) return 0;
        Statement& above = ever ? db->statement(ABOVE_EVER).bind(1, mode).bind(2, best)
                                : db->statement(ABOVE).bind(1, mode).bind(2, best).bind(3, since);
        above.step();
        const int64_t rank = 1 + above.integer(0);
        above.reset();
        return rank;
    }

    int64_t bestOf(const std::string& playerHash, const std::string& mode,
                   const std::string& exceptReplayHash) override {
        Pool<Connection>::Lease db = readers_.take();
        Statement& query = db->statement(BEST).bind(1, playerHash).bind(2, mode).bind(3, exceptReplayHash);
        // Without a row the best is 0, which no claim accepted by belowOwnBest lies below, so a
        // new player is not refused.
        const int64_t best = query.step() ? query.integer(0) : 0;
        query.reset();
        return best;
    }

    bool rename(const std::string& playerHash, const std::string& name) override {
        std::lock_guard<std::mutex> hold(writing_);
        writer_.statement("UPDATE players SET name = ?1 WHERE key_hash = ?2").bind(1, name).bind(2, playerHash).step();
        // Counts on the writer's last statement, hence read under the lock. SQLite counts matched
        // rows, so setting the same name again still returns true.
        return sqlite3_changes(writer_.handle()) > 0;
    }

    std::string replay(int64_t gameId) override {
        Pool<Connection>::Lease db = readers_.take();
        Statement& query = db->statement("SELECT replay FROM games WHERE id = ?1").bind(1, gameId);
        // An unknown id gives an empty string, which the server answers with 404.
        std::string replay = query.step() ? query.text(0) : "";
        query.reset();
        return replay;
    }

private:
    // The version is the number of migrations done, and so the index of the next. A store at
    // version 1 runs MIGRATIONS[1] and records 2; a new one starts from 0. Entries may therefore
    // only be appended, never reordered.
    void migrate() {
        writer_.execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        size_t done = 0;
        {
            // Scoped so that the statement, still standing on its row, is finalized before the
            // migrations begin.
            Statement current(writer_.handle(), "SELECT COALESCE(MAX(version), 0) FROM schema_version");
            current.step();
            done = static_cast<size_t>(current.integer(0));
        }
        for (; done < std::size(MIGRATIONS); ++done) {
            // The schema change and its version mark commit together. If one throws, construction
            // fails and closing the connection undoes the open transaction.
            writer_.execute("BEGIN IMMEDIATE");
            writer_.execute(MIGRATIONS[done]);
            Statement mark(writer_.handle(), "INSERT INTO schema_version (version) VALUES (?1)");
            mark.bind(1, static_cast<int64_t>(done + 1)).step();
            writer_.execute("COMMIT");
        }
    }

    // More than the service's cores, so that a read waiting on the disk leaves a core to another.
    static constexpr size_t READERS = 4;
    // Declared before the readers so that it opens first: it can create the file, which a
    // read-only connection cannot.
    Connection writer_;
    // Held for a whole write, as the transaction, the prepared statements, the last row id and the
    // change count all belong to the one connection.
    std::mutex writing_;
    Pool<Connection> readers_;
};

} // namespace

// Throws std::runtime_error when the file cannot be opened or a migration fails.
std::unique_ptr<Store> openSqliteStore(const std::string& file) { return std::make_unique<SqliteStore>(file); }
