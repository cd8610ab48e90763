#include "Store.h"

#include <pqxx/pqxx>

#include <ctime>
#include <mutex>

namespace {

constexpr const char* MIGRATIONS[] = {
    "CREATE TABLE players (key_hash TEXT PRIMARY KEY, name TEXT NOT NULL);"
    "CREATE TABLE games (id BIGSERIAL PRIMARY KEY, player_hash TEXT NOT NULL REFERENCES players,"
    " mode TEXT NOT NULL, score BIGINT NOT NULL, replay_hash TEXT NOT NULL UNIQUE, replay TEXT NOT NULL,"
    " created_at BIGINT NOT NULL);"
    "CREATE INDEX games_by_mode ON games (mode, created_at, score);",
};

constexpr const char* LEADERS =
    "WITH best AS (SELECT id, player_hash, score, ROW_NUMBER() OVER (PARTITION BY player_hash ORDER BY score DESC, id)"
    " AS n FROM games WHERE mode = $1 AND created_at >= $2)"
    " SELECT b.id, b.score, p.name FROM best b JOIN players p ON p.key_hash = b.player_hash WHERE b.n = 1"
    " ORDER BY b.score DESC, b.id LIMIT $3";
constexpr const char* RANK =
    "WITH bests AS (SELECT player_hash, MAX(score) AS s FROM games WHERE mode = $1 AND created_at >= $2"
    " GROUP BY player_hash)"
    " SELECT 1 + (SELECT COUNT(*) FROM bests WHERE s > mine.s) FROM bests mine WHERE mine.player_hash = $3";
constexpr const char* BEST = "SELECT COALESCE(MAX(score), 0) FROM games WHERE player_hash = $1 AND mode = $2"
                             " AND replay_hash <> $3";
// Any number of service processes may start at once against one database.
constexpr int64_t MIGRATION_LOCK = 0x706c6f6e6b6974;

class PostgresStore : public Store {
public:
    explicit PostgresStore(const std::string& url) : connection_(url) { migrate(); }

    Accepted addGame(const GameRecord& game, const std::string& defaultName) override {
        std::lock_guard<std::mutex> hold(lock_);
        pqxx::work work(connection_);
        work.exec_params("INSERT INTO players (key_hash, name) VALUES ($1, $2) ON CONFLICT DO NOTHING", game.playerHash,
                         defaultName);
        const pqxx::result inserted =
            work.exec_params("INSERT INTO games (player_hash, mode, score, replay_hash, replay, created_at)"
                             " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (replay_hash) DO NOTHING RETURNING id",
                             game.playerHash, game.mode, game.score, game.replayHash, game.replay,
                             static_cast<int64_t>(std::time(nullptr)));
        Accepted accepted;
        if (inserted.empty()) {
            accepted.fresh = false;
            accepted.gameId =
                work.exec_params1("SELECT id FROM games WHERE replay_hash = $1", game.replayHash)[0].as<int64_t>();
        } else {
            accepted.gameId = inserted[0][0].as<int64_t>();
        }
        work.commit();
        return accepted;
    }

    std::vector<Entry> leaders(const std::string& mode, int64_t since, int64_t limit) override {
        std::lock_guard<std::mutex> hold(lock_);
        pqxx::read_transaction work(connection_);
        std::vector<Entry> entries;
        for (const auto& row : work.exec_params(LEADERS, mode, since, limit)) {
            addRanked(entries, {0, row[2].as<std::string>(), row[1].as<int64_t>(), row[0].as<int64_t>()});
        }
        return entries;
    }

    int64_t rankOf(const std::string& playerHash, const std::string& mode, int64_t since) override {
        std::lock_guard<std::mutex> hold(lock_);
        pqxx::read_transaction work(connection_);
        const pqxx::result rank = work.exec_params(RANK, mode, since, playerHash);
        return rank.empty() ? 0 : rank[0][0].as<int64_t>();
    }

    int64_t bestOf(const std::string& playerHash, const std::string& mode,
                   const std::string& exceptReplayHash) override {
        std::lock_guard<std::mutex> hold(lock_);
        pqxx::read_transaction work(connection_);
        return work.exec_params(BEST, playerHash, mode, exceptReplayHash)[0][0].as<int64_t>();
    }

    bool rename(const std::string& playerHash, const std::string& name) override {
        std::lock_guard<std::mutex> hold(lock_);
        pqxx::work work(connection_);
        const pqxx::result changed =
            work.exec_params("UPDATE players SET name = $1 WHERE key_hash = $2", name, playerHash);
        work.commit();
        return changed.affected_rows() > 0;
    }

    std::string replay(int64_t gameId) override {
        std::lock_guard<std::mutex> hold(lock_);
        pqxx::read_transaction work(connection_);
        const pqxx::result found = work.exec_params("SELECT replay FROM games WHERE id = $1", gameId);
        return found.empty() ? "" : found[0][0].as<std::string>();
    }

private:
    void migrate() {
        pqxx::work work(connection_);
        work.exec_params("SELECT pg_advisory_xact_lock($1)", MIGRATION_LOCK);
        work.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        auto done = work.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0].as<size_t>();
        for (; done < std::size(MIGRATIONS); ++done) {
            work.exec(MIGRATIONS[done]);
            work.exec_params("INSERT INTO schema_version (version) VALUES ($1)", static_cast<int>(done + 1));
        }
        work.commit();
    }

    pqxx::connection connection_;
    std::mutex lock_;
};

} // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& url) {
    try {
        return std::make_unique<PostgresStore>(url);
    } catch (const std::exception& failure) {
        throw std::runtime_error(std::string("cannot open the PostgreSQL store: ") + failure.what());
    }
}
