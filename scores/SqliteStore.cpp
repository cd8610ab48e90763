#include "Store.h"

#include <sqlite3.h>

#include <ctime>
#include <mutex>
#include <stdexcept>

namespace {

// Each entry brings the schema one version further; a store opened runs those it has not had.
constexpr const char* MIGRATIONS[] = {
    "CREATE TABLE players (key_hash TEXT PRIMARY KEY, name TEXT NOT NULL);"
    "CREATE TABLE games (id INTEGER PRIMARY KEY AUTOINCREMENT, player_hash TEXT NOT NULL REFERENCES players,"
    " mode TEXT NOT NULL, score INTEGER NOT NULL, replay_hash TEXT NOT NULL UNIQUE, replay TEXT NOT NULL,"
    " created_at INTEGER NOT NULL);"
    "CREATE INDEX games_by_mode ON games (mode, created_at, score);",
};

constexpr const char* LEADERS =
    "WITH best AS (SELECT id, player_hash, score, ROW_NUMBER() OVER (PARTITION BY player_hash ORDER BY score DESC, id)"
    " AS n FROM games WHERE mode = ?1 AND created_at >= ?2)"
    " SELECT b.id, b.score, p.name FROM best b JOIN players p ON p.key_hash = b.player_hash WHERE b.n = 1"
    " ORDER BY b.score DESC, b.id LIMIT ?3";
constexpr const char* RANK =
    "WITH bests AS (SELECT player_hash, MAX(score) AS s FROM games WHERE mode = ?1 AND created_at >= ?2"
    " GROUP BY player_hash)"
    " SELECT 1 + (SELECT COUNT(*) FROM bests WHERE s > mine.s) FROM bests mine WHERE mine.player_hash = ?3";

constexpr const char* BEST = "SELECT COALESCE(MAX(score), 0) FROM games WHERE player_hash = ?1 AND mode = ?2"
                             " AND replay_hash <> ?3";

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& bind(int at, const std::string& text) {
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
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(sqlite3_db_handle(statement_)));
        return result == SQLITE_ROW;
    }
    int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : "";
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

class SqliteStore : public Store {
public:
    explicit SqliteStore(const std::string& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + file + ": " + why);
        }
        sqlite3_busy_timeout(db_, 5000);
        // WAL with full syncs: an answered game is on disk, whenever the process dies.
        execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
        migrate();
    }
    ~SqliteStore() override { sqlite3_close(db_); }

    Accepted addGame(const GameRecord& game, const std::string& defaultName) override {
        std::lock_guard<std::mutex> hold(lock_);
        execute("BEGIN IMMEDIATE");
        try {
            Statement known(db_, "SELECT id FROM games WHERE replay_hash = ?1");
            if (known.bind(1, game.replayHash).step()) {
                const int64_t id = known.integer(0);
                execute("COMMIT");
                return {id, false};
            }
            Statement player(db_, "INSERT INTO players (key_hash, name) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
            player.bind(1, game.playerHash).bind(2, defaultName).step();
            Statement insert(db_, "INSERT INTO games (player_hash, mode, score, replay_hash, replay, created_at)"
                                  " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
            insert.bind(1, game.playerHash).bind(2, game.mode).bind(3, game.score).bind(4, game.replayHash);
            insert.bind(5, game.replay).bind(6, static_cast<int64_t>(std::time(nullptr))).step();
            const int64_t id = sqlite3_last_insert_rowid(db_);
            execute("COMMIT");
            return {id, true};
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    std::vector<Entry> leaders(const std::string& mode, int64_t since, int64_t limit) override {
        std::lock_guard<std::mutex> hold(lock_);
        Statement query(db_, LEADERS);
        query.bind(1, mode).bind(2, since).bind(3, limit);
        std::vector<Entry> entries;
        while (query.step()) {
            addRanked(entries, {0, query.text(2), query.integer(1), query.integer(0)});
        }
        return entries;
    }

    int64_t rankOf(const std::string& playerHash, const std::string& mode, int64_t since) override {
        std::lock_guard<std::mutex> hold(lock_);
        Statement query(db_, RANK);
        query.bind(1, mode).bind(2, since).bind(3, playerHash);
        return query.step() ? query.integer(0) : 0;
    }

    int64_t bestOf(const std::string& playerHash, const std::string& mode,
                   const std::string& exceptReplayHash) override {
        std::lock_guard<std::mutex> hold(lock_);
        Statement query(db_, BEST);
        query.bind(1, playerHash).bind(2, mode).bind(3, exceptReplayHash);
        return query.step() ? query.integer(0) : 0;
    }

    bool rename(const std::string& playerHash, const std::string& name) override {
        std::lock_guard<std::mutex> hold(lock_);
        Statement update(db_, "UPDATE players SET name = ?1 WHERE key_hash = ?2");
        update.bind(1, name).bind(2, playerHash).step();
        return sqlite3_changes(db_) > 0;
    }

    std::string replay(int64_t gameId) override {
        std::lock_guard<std::mutex> hold(lock_);
        Statement query(db_, "SELECT replay FROM games WHERE id = ?1");
        return query.bind(1, gameId).step() ? query.text(0) : "";
    }

private:
    void execute(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string why = message ? message : "unknown error";
            sqlite3_free(message);
            throw std::runtime_error("SQLite: " + why);
        }
    }

    void migrate() {
        execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        size_t done = 0;
        {
            Statement current(db_, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
            current.step();
            done = static_cast<size_t>(current.integer(0));
        }
        for (; done < std::size(MIGRATIONS); ++done) {
            execute("BEGIN IMMEDIATE");
            execute(MIGRATIONS[done]);
            Statement mark(db_, "INSERT INTO schema_version (version) VALUES (?1)");
            mark.bind(1, static_cast<int64_t>(done + 1)).step();
            execute("COMMIT");
        }
    }

    sqlite3* db_ = nullptr;
    std::mutex lock_;
};

} // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& file) { return std::make_unique<SqliteStore>(file); }
