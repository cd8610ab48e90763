#pragma once
// The queries both stores ask alike, so a board and a rank follow the same rules in each. Written
// with SQLite's numbered parameters (?1, ?2, …); PostgreSQL reads the same numbers as $1, $2, ….

namespace board_queries {

constexpr const char* MY_BEST =
    "SELECT MAX(score) FROM games WHERE player_hash = ?1 AND mode = ?2 AND created_at >= ?3";
constexpr const char* BESTS_BY_SCORE = "SELECT b.game_id, b.score, p.name FROM bests b"
                                       " JOIN players p ON p.key_hash = b.player_hash WHERE b.mode = ?1"
                                       " ORDER BY b.score DESC, b.game_id LIMIT ?2";
constexpr const char* MY_BEST_EVER = "SELECT score FROM bests WHERE mode = ?1 AND player_hash = ?2";
constexpr const char* ABOVE_EVER = "SELECT COUNT(*) FROM bests WHERE mode = ?1 AND score > ?2";
// Kept only when it beats the best before it: among equal scores the earlier game stays.
constexpr const char* KEEP_BEST =
    "INSERT INTO bests (mode, player_hash, score, game_id) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (mode, player_hash)"
    " DO UPDATE SET score = excluded.score, game_id = excluded.game_id WHERE excluded.score > bests.score";
// A player whose best beats mine has a game that beats it, and only they have.
constexpr const char* ABOVE =
    "SELECT COUNT(DISTINCT player_hash) FROM games WHERE mode = ?1 AND score > ?2 AND created_at >= ?3";
constexpr const char* BEST = "SELECT COALESCE(MAX(score), 0) FROM games WHERE player_hash = ?1 AND mode = ?2"
                             " AND replay_hash <> ?3";

} // namespace board_queries
