#include "BoardQueries.h"
#include "Pool.h"
#include "Store.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* MIGRATIONS[] = {
    "CREATE TABLE players (key_hash TEXT PRIMARY KEY, name TEXT NOT NULL);"
    "CREATE TABLE games (id BIGSERIAL PRIMARY KEY, player_hash TEXT NOT NULL REFERENCES players,"
    " mode TEXT NOT NULL, score BIGINT NOT NULL, replay_hash TEXT NOT NULL UNIQUE, replay TEXT NOT NULL,"
    " created_at BIGINT NOT NULL);"
    "CREATE INDEX games_by_mode ON games (mode, created_at, score);",
    // The week's board reads a mode's games best first and stops once it is full, and its ranks
    // count the games above; a player's best is found among their own games; a game sent again
    // is found among the games of its start.
    "ALTER TABLE games ADD COLUMN start_hash TEXT;"
    "CREATE INDEX games_by_start ON games (start_hash);"
    "CREATE INDEX games_by_score ON games (mode, score DESC, id) INCLUDE (created_at, player_hash);"
    "CREATE INDEX games_by_player ON games (player_hash, mode, score);"
    "DROP INDEX games_by_mode;"
    // Each player's best game of each mode, kept as games arrive: the all-time board and ranks
    // read one row a player.
    "CREATE TABLE bests (mode TEXT NOT NULL, player_hash TEXT NOT NULL, score BIGINT NOT NULL,"
    " game_id BIGINT NOT NULL, PRIMARY KEY (mode, player_hash));"
    "INSERT INTO bests SELECT mode, player_hash, score, id FROM (SELECT mode, player_hash, score, id,"
    " ROW_NUMBER() OVER (PARTITION BY mode, player_hash ORDER BY score DESC, id) AS n FROM games) firsts"
    " WHERE n = 1;"
    "CREATE INDEX bests_by_score ON bests (mode, score DESC, game_id);"
    // Plans for the new indexes and table from the start, not from autovacuum's first visit.
    "ANALYZE games; ANALYZE bests;",
};

// Best first, a player's earlier game first among equal scores: the first row of each player is
// their entry. Read a page at a time, each twice the last, until the board is full.
constexpr const char* BY_SCORE = "SELECT g.id, g.player_hash, g.score, p.name FROM games g"
                                 " JOIN players p ON p.key_hash = g.player_hash"
                                 " WHERE g.mode = $1 AND g.created_at >= $2 ORDER BY g.score DESC, g.id"
                                 " LIMIT $3 OFFSET $4";
// PostgreSQL numbers its parameters $1, $2, …, where the shared queries say ?1, ?2, ….
std::string numbered(const char* query) {
    std::string dollars(query);
    std::replace(dollars.begin(), dollars.end(), '?', '$');
    return dollars;
}
const std::string MY_BEST = numbered(board_queries::MY_BEST);
const std::string BESTS_BY_SCORE = numbered(board_queries::BESTS_BY_SCORE);
const std::string MY_BEST_EVER = numbered(board_queries::MY_BEST_EVER);
const std::string ABOVE_EVER = numbered(board_queries::ABOVE_EVER);
const std::string KEEP_BEST = numbered(board_queries::KEEP_BEST);
const std::string ABOVE = numbered(board_queries::ABOVE);
const std::string BEST = numbered(board_queries::BEST);

// More than the cores a service has, fewer than its request threads: the database's own work
// and its round trips overlap.
constexpr size_t CONNECTIONS = 8;
// Any number of service processes may start at once against one database.
constexpr int64_t MIGRATION_LOCK = 0x706c6f6e6b6974;

class PostgresStore : public Store {
public:
    explicit PostgresStore(const std::string& url)
        : connections_(
              CONNECTIONS, [url] { return std::make_unique<pqxx::connection>(url); },
              [](pqxx::connection& connection) { return connection.is_open(); }) {
        migrate();
    }

    Accepted addGame(const GameRecord& game, const std::string& defaultName, const SameGame& same) override {
        Pool<pqxx::connection>::Lease connection = connections_.take();
        pqxx::work work(*connection);
        // Services sharing the database take the game's start in turn: of two copies of one
        // game sent at once, the second finds the first.
        if (!game.startHash.empty())
            work.exec_params("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", game.startHash);
        if (const std::optional<Accepted> first = find(work, game, same)) {
            work.commit();
            return *first;
        }
        work.exec_params("INSERT INTO players (key_hash, name) VALUES ($1, $2) ON CONFLICT DO NOTHING", game.playerHash,
                         defaultName);
        const pqxx::result inserted =
            work.exec_params("INSERT INTO games (player_hash, mode, score, replay_hash, start_hash, replay, created_at)"
                             " VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (replay_hash) DO NOTHING RETURNING id",
                             game.playerHash, game.mode, game.score, game.replayHash, game.startHash, game.replay,
                             static_cast<int64_t>(std::time(nullptr)));
        Accepted accepted{0, true, game.score};
        if (inserted.empty()) {
            const pqxx::row first =
                work.exec_params1("SELECT id, score FROM games WHERE replay_hash = $1", game.replayHash);
            accepted = {first[0].as<int64_t>(), false, first[1].as<int64_t>()};
        } else {
            accepted.gameId = inserted[0][0].as<int64_t>();
            work.exec_params(KEEP_BEST, game.mode, game.playerHash, game.score, accepted.gameId);
        }
        work.commit();
        return accepted;
    }

    std::optional<Accepted> known(const GameRecord& game, const SameGame& same) override {
        Pool<pqxx::connection>::Lease connection = connections_.take();
        pqxx::read_transaction work(*connection);
        return find(work, game, same);
    }

    void hashStarts(const std::function<std::string(const std::string& replay)>& startHashOf) override {
        Pool<pqxx::connection>::Lease connection = connections_.take();
        pqxx::work work(*connection);
        work.exec_params("SELECT pg_advisory_xact_lock($1)", MIGRATION_LOCK);
        for (;;) {
            const pqxx::result batch =
                work.exec("SELECT id, replay FROM games WHERE start_hash IS NULL ORDER BY id LIMIT 1000");
            if (batch.empty()) break;
            // One statement a batch: a round trip a game made an old store of 100 000 take 16 s.
            std::string sql = "UPDATE games SET start_hash = given.hash FROM (VALUES ";
            std::vector<std::string> values;
            for (const auto& row : batch) {
                sql += values.empty() ? "" : ", ";
                sql +=
                    "($" + std::to_string(values.size() + 1) + "::bigint, $" + std::to_string(values.size() + 2) + ")";
                values.push_back(row[0].as<std::string>());
                values.push_back(startHashOf(row[1].as<std::string>()));
            }
            work.exec_params(sql + ") AS given (id, hash) WHERE games.id = given.id",
                             pqxx::prepare::make_dynamic_params(values));
        }
        work.commit();
    }

    std::vector<Entry> leaders(const std::string& mode, int64_t since, int64_t limit) override {
        Pool<pqxx::connection>::Lease connection = connections_.take();
        // One snapshot for every page: a game kept meanwhile moves no row from one page to the next.
        pqxx::transaction<pqxx::isolation_level::repeatable_read, pqxx::readwrite_policy::read_only> work(*connection);
        std::vector<Entry> entries;
        if (since <= 0) {
            for (const auto& row : work.exec_params(BESTS_BY_SCORE, mode, limit))
                addRanked(entries, {0, row[2].as<std::string>(), row[1].as<int64_t>(), row[0].as<int64_t>()});
            return entries;
        }
        std::set<std::string> shown;
        int64_t read = 0;
        for (int64_t page = limit; static_cast<int64_t>(entries.size()) < limit; page *= 2) {
            const pqxx::result rows = work.exec_params(BY_SCORE, mode, since, page, read);
            for (const auto& row : rows) {
                if (static_cast<int64_t>(entries.size()) == limit) break;
                if (shown.insert(row[1].as<std::string>()).second)
                    addRanked(entries, {0, row[3].as<std::string>(), row[2].as<int64_t>(), row[0].as<int64_t>()});
            }
            read += page;
            if (static_cast<int64_t>(rows.size()) < page) break;
        }
        return entries;
    }

    int64_t rankOf(const std::string& playerHash, const std::string& mode, int64_t since) override {
        Pool<pqxx::connection>::Lease connection = connections_.take();
        pqxx::read_transaction work(*connection);
        if (since <= 0) {
            const pqxx::result best = work.exec_params(MY_BEST_EVER, mode, playerHash);
            if (best.empty()) return 0;
            return 1 + work.exec_params1(ABOVE_EVER, mode, best[0][0].as<int64_t>())[0].as<int64_t>();
        }
        const pqxx::field best = work.exec_params1(MY_BEST, playerHash, mode, since)[0];
        if (best.is_null()) return 0;
        return 1 + work.exec_params1(ABOVE, mode, best.as<int64_t>(), since)[0].as<int64_t>();
    }

    int64_t bestOf(const std::string& playerHash, const std::string& mode,
                   const std::string& exceptReplayHash) override {
        Pool<pqxx::connection>::Lease connection = connections_.take();
        pqxx::read_transaction work(*connection);
        return work.exec_params(BEST, playerHash, mode, exceptReplayHash)[0][0].as<int64_t>();
    }

    bool rename(const std::string& playerHash, const std::string& name) override {
        Pool<pqxx::connection>::Lease connection = connections_.take();
        pqxx::work work(*connection);
        const pqxx::result changed =
            work.exec_params("UPDATE players SET name = $1 WHERE key_hash = $2", name, playerHash);
        work.commit();
        return changed.affected_rows() > 0;
    }

    std::string replay(int64_t gameId) override {
        Pool<pqxx::connection>::Lease connection = connections_.take();
        pqxx::read_transaction work(*connection);
        const pqxx::result found = work.exec_params("SELECT replay FROM games WHERE id = $1", gameId);
        return found.empty() ? "" : found[0][0].as<std::string>();
    }

private:
    static std::optional<Accepted> find(pqxx::transaction_base& work, const GameRecord& game, const SameGame& same) {
        const pqxx::result byReplay =
            work.exec_params("SELECT id, score FROM games WHERE replay_hash = $1", game.replayHash);
        if (!byReplay.empty()) return Accepted{byReplay[0][0].as<int64_t>(), false, byReplay[0][1].as<int64_t>()};
        if (game.startHash.empty()) return std::nullopt;
        for (const auto& row :
             work.exec_params("SELECT id, score, replay FROM games WHERE start_hash = $1 ORDER BY id", game.startHash))
            if (same(row[2].as<std::string>())) return Accepted{row[0].as<int64_t>(), false, row[1].as<int64_t>()};
        return std::nullopt;
    }

    void migrate() {
        Pool<pqxx::connection>::Lease connection = connections_.take();
        pqxx::work work(*connection);
        work.exec_params("SELECT pg_advisory_xact_lock($1)", MIGRATION_LOCK);
        work.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        auto done = work.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0].as<size_t>();
        for (; done < std::size(MIGRATIONS); ++done) {
            work.exec(MIGRATIONS[done]);
            work.exec_params("INSERT INTO schema_version (version) VALUES ($1)", static_cast<int>(done + 1));
        }
        work.commit();
    }

    Pool<pqxx::connection> connections_;
};

} // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& url) {
    try {
        return std::make_unique<PostgresStore>(url);
    } catch (const std::exception& failure) {
        throw std::runtime_error(std::string("cannot open the PostgreSQL store: ") + failure.what());
    }
}
