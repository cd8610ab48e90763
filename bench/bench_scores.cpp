// The score service's figures: replays of a 3-, 10- and 30-minute game verified per second on one
// core, and the whole service on loopback with 50 clients: the most verified 3-minute games a
// second it sustains (each client sends its next game once answered), the latency of an offered
// 200 games a second and of 40, which it keeps up with (open loop: each game is due at its time
// and measured from it, so a slow answer delays no measurement), and the leaderboard requests with
// 100 000 games kept. Each answer's Server-Timing says where a verified game's time went. On SQLite,
// and on PostgreSQL when PK_BENCH_POSTGRESQL names a database (bench/scores-postgresql makes one).
//
// The service runs as its own process, pinned to PK_BENCH_SERVICE_CORES (taskset's list, default
// the last two of this process's cores when it has four or more), the clients on the others.
// PK_BENCH_SCORES_BEFORE names another plonkit-scores, measured beside this one ("/before").
// PK_BENCH_SCORES_SECONDS (default 5) sizes the load runs; each is bounded in count and time.

#include "GameIdentity.h"
#include "GameReplay.h"
#include "Sha256.h"
#include "Verifier.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <pqxx/pqxx>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr unsigned long FRAMES_PER_MINUTE = 60 * 60;
constexpr int CLIENTS = 50;
constexpr int KEPT_GAMES = 100000;
constexpr int KEPT_PLAYERS = 20000;
constexpr int BOARD_REQUESTS = 10;
// A player of the kept games, whose games score near the middle: their rank counts half the players.
constexpr const char* MIDDLING_KEY = "bench-middling-player-key";

std::string environment(const char* name, const std::string& otherwise = "") {
    const char* value = std::getenv(name);
    return value && *value ? value : otherwise;
}

double loadSeconds() { return std::max(1.0, std::atof(environment("PK_BENCH_SCORES_SECONDS", "5").c_str())); }

// Keys every few frames from the fourth second on, as a busy player presses them.
nlohmann::json busyReplay(unsigned long frames) {
    std::mt19937 keys(7);
    const char* names[] = {"left", "right", "up", "space"};
    nlohmann::json input = nlohmann::json::array();
    for (unsigned long frame = 200; frame < frames; frame += 4 + keys() % 16) {
        char line[64];
        std::snprintf(line, sizeof line, "%.6f key %s", double(frame) / 60, names[keys() % 4]);
        input.push_back(line);
    }
    return {{"version", replayVersion()},
            {"mode", "classic"},
            {"seed", 3},
            {"frames", frames},
            {"input", input},
            {"score", 0},
            {"player", std::string(32, 'a')}};
}

void BM_VerifyReplay(benchmark::State& state) {
    const Verifier verifier(PK_PLONKIT_PROGRAM, VerifierLimits{});
    const nlohmann::json replay = busyReplay(static_cast<unsigned long>(state.range(0)) * FRAMES_PER_MINUTE);
    for (auto _ : state) benchmark::DoNotOptimize(verifier.verify(replay));
    state.SetItemsProcessed(state.iterations());
}
// The replay runs in a child process: real time is its time, on one core.
BENCHMARK(BM_VerifyReplay)->ArgName("minutes")->Arg(3)->Arg(10)->Arg(30)->UseRealTime()->Unit(benchmark::kMillisecond);

// What every replay costs whatever its length: the request, the child's start and end, its files.
void BM_VerifyOneFrame(benchmark::State& state) {
    const Verifier verifier(PK_PLONKIT_PROGRAM, VerifierLimits{});
    const nlohmann::json replay = busyReplay(1);
    for (auto _ : state) benchmark::DoNotOptimize(verifier.verify(replay));
}
BENCHMARK(BM_VerifyOneFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

// A game of its own for each seed, three busy minutes of moves and turns that keep the pieces
// near the middle, so that no row clears and the stack reaches the top soon after: lost at no
// score (about 1 in 60 seeds is not lost by the end and is refused; the figures count them).
nlohmann::json submittedGame(uint32_t seed, int client) {
    static const nlohmann::json input = [] {
        std::mt19937 gaps(7);
        const char* keys[] = {"left", "up", "right", "up"};
        nlohmann::json lines = nlohmann::json::array();
        unsigned i = 0;
        for (unsigned long frame = 200; frame < 3 * FRAMES_PER_MINUTE; frame += 4 + gaps() % 17) {
            char line[64];
            std::snprintf(line, sizeof line, "%.6f key %s", double(frame) / 60, keys[i++ % 4]);
            lines.push_back(line);
        }
        return lines;
    }();
    char key[40];
    std::snprintf(key, sizeof key, "bench%027d", client);
    return {{"version", replayVersion()},
            {"mode", "classic"},
            {"seed", seed},
            {"frames", 4 * FRAMES_PER_MINUTE},
            {"input", input},
            {"score", 0},
            {"player", key}};
}

// What a submission costs the service before and after its replay, step by step, on one core.
void BM_SubmissionSteps(benchmark::State& state) {
    const Verifier verifier(PK_PLONKIT_PROGRAM, VerifierLimits{});
    const std::string body = submittedGame(1, 0).dump();
    const nlohmann::json replay = nlohmann::json::parse(body);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: benchmark::DoNotOptimize(nlohmann::json::parse(body)); break;
        case 1: benchmark::DoNotOptimize(verifier.checkShape(replay)); break;
        case 2: benchmark::DoNotOptimize(identify(replay)); break;
        case 3: benchmark::DoNotOptimize(sha256(replay.dump())); break;
        }
    }
}
BENCHMARK(BM_SubmissionSteps)->ArgName("parse_check_identify_hash")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The cores the service is held to, and the others, for the clients; both empty when this
// machine has too few to keep them apart.
struct Cores {
    std::string service;
    cpu_set_t clients{};
    bool apart = false;
};

Cores chooseCores() {
    Cores cores;
    cpu_set_t mine;
    if (sched_getaffinity(0, sizeof mine, &mine) != 0) return cores;
    std::vector<int> usable;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mine)) usable.push_back(cpu);
    std::vector<int> service;
    if (const std::string chosen = environment("PK_BENCH_SERVICE_CORES"); !chosen.empty()) {
        cores.service = chosen;
        for (size_t at = 0; at < chosen.size();) {
            service.push_back(std::atoi(chosen.c_str() + at));
            const size_t comma = chosen.find(',', at);
            at = comma == std::string::npos ? chosen.size() : comma + 1;
        }
    } else if (usable.size() >= 4) {
        service = {usable[usable.size() - 2], usable.back()};
        cores.service = std::to_string(service[0]) + "," + std::to_string(service[1]);
    }
    CPU_ZERO(&cores.clients);
    for (int cpu : usable)
        if (std::find(service.begin(), service.end(), cpu) == service.end()) CPU_SET(cpu, &cores.clients);
    cores.apart = !service.empty() && CPU_COUNT(&cores.clients) > 0;
    return cores;
}

// A plonkit-scores of its own on a free port, its log read and dropped, stopped when done.
class ServiceProcess {
public:
    ServiceProcess(const std::string& program, const Cores& cores, const fs::path& dataDir, const std::string& db) {
        std::vector<std::string> arguments;
        if (cores.apart) arguments = {"taskset", "-c", cores.service};
        for (const std::string& a :
             {program, std::string("--listen"), std::string("127.0.0.1:0"), std::string("--data-dir"), dataDir.string(),
              std::string("--rate-limit"), std::string("1000000")})
            arguments.push_back(a);
        if (!db.empty()) arguments.insert(arguments.end(), {"--db", db});
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        log_ = fdopen(out[0], "r");
        char line[512];
        if (pid_ > 0 && log_ && std::fgets(line, sizeof line, log_)) {
            const char* at = std::strstr(line, "http://127.0.0.1:");
            if (at) port_ = std::atoi(at + std::strlen("http://127.0.0.1:"));
        }
        drain_ = std::thread([this] {
            char dropped[4096];
            while (log_ && std::fgets(dropped, sizeof dropped, log_)) {}
        });
    }
    ~ServiceProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        drain_.join();
        if (log_) std::fclose(log_);
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;
    /// 0 when the service did not start.
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    FILE* log_ = nullptr;
    std::thread drain_;
};

// Where a run keeps its games: a fresh directory, and a fresh database beside PK_BENCH_POSTGRESQL's.
class Scratch {
public:
    Scratch(bool postgres, const std::string& name) : dir_(fs::temp_directory_path() / ("plonkit-bench-" + name)) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (!postgres) return;
        const std::string base = environment("PK_BENCH_POSTGRESQL");
        database_ = "bench_" + std::to_string(getpid()) + "_" + std::to_string(++made_);
        pqxx::connection admin(base);
        pqxx::nontransaction(admin).exec("CREATE DATABASE " + database_);
        url_ = base.substr(0, base.rfind('/') + 1) + database_;
        base_ = base;
    }
    ~Scratch() {
        fs::remove_all(dir_);
        if (database_.empty()) return;
        try {
            pqxx::connection admin(base_);
            pqxx::nontransaction(admin).exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
        } catch (const std::exception&) {}
    }
    const fs::path& dir() const { return dir_; }
    /// Empty for SQLite.
    const std::string& url() const { return url_; }

private:
    fs::path dir_;
    std::string base_, url_, database_;
    static inline int made_ = 0;
};

struct Run {
    std::string program;
    bool postgres = false;
};

struct Outcome {
    double latencyMs = 0;
    int status = 0;
    /// The service's own account of its time (its Server-Timing header): part, milliseconds.
    std::vector<std::pair<std::string, double>> parts;
};

std::vector<std::pair<std::string, double>> timingParts(const std::string& header) {
    std::vector<std::pair<std::string, double>> parts;
    for (size_t at = 0; at < header.size();) {
        const size_t end = std::min(header.find(',', at), header.size());
        const std::string part = header.substr(at, end - at);
        const size_t dur = part.find(";dur=");
        if (dur != std::string::npos)
            parts.emplace_back(part.substr(part.find_first_not_of(' ')).substr(0, dur - part.find_first_not_of(' ')),
                               std::atof(part.c_str() + dur + 5));
        at = end + 1;
    }
    return parts;
}

// Sends `count` games from 50 clients: each as soon as it may (rate 0: as soon as the client's
// last is answered), none after `most` seconds. Latency is from each game's due time.
std::vector<Outcome> offer(int port, double rate, int count, double most, const Cores& cores) {
    std::vector<Outcome> outcomes(size_t(count), Outcome{-1, 0, {}});
    std::atomic<int> next{0};
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(most));
    // The clients' threads are made here, so they take this thread's cores.
    cpu_set_t before;
    sched_getaffinity(0, sizeof before, &before);
    if (cores.apart) sched_setaffinity(0, sizeof cores.clients, &cores.clients);
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(std::chrono::seconds(int(most) + 5));
            for (int i = next++; i < count; i = next++) {
                const Clock::time_point due =
                    rate > 0
                        ? start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(i / rate))
                        : Clock::now();
                if (due > deadline || Clock::now() > deadline) break;
                std::this_thread::sleep_until(due);
                const auto answer = client.Post("/v1/games", submittedGame(uint32_t(i), c).dump(), "application/json");
                outcomes[size_t(i)] = {std::chrono::duration<double, std::milli>(Clock::now() - due).count(),
                                       answer ? answer->status : 0,
                                       answer ? timingParts(answer->get_header_value("Server-Timing"))
                                              : std::vector<std::pair<std::string, double>>()};
            }
        });
    }
    for (std::thread& t : clients) t.join();
    sched_setaffinity(0, sizeof before, &before);
    // A game never sent waited at least until the clients stopped.
    const double stopped = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    for (int i = 0; i < count; ++i)
        if (outcomes[size_t(i)].latencyMs < 0)
            outcomes[size_t(i)].latencyMs = stopped - (rate > 0 ? 1000 * i / rate : 0);
    return outcomes;
}

void countOutcomes(benchmark::State& state, const std::vector<Outcome>& outcomes, double seconds) {
    std::vector<double> latencies;
    int verified = 0, refused = 0, unanswered = 0;
    // Where a verified game's time went, on average, as the service tells it ("ms_replay", ...).
    std::map<std::string, double> parts;
    for (const Outcome& o : outcomes) {
        latencies.push_back(o.latencyMs);
        if (o.status == 201)
            for (const auto& [part, ms] : o.parts) parts["ms_" + part] += ms;
        verified += o.status == 201;
        refused += o.status / 100 == 4;
        unanswered += o.status == 0 || o.status / 100 == 5;
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["verified/s"] = verified / seconds;
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    state.counters["refused"] = refused;
    state.counters["unanswered"] = unanswered;
    for (const auto& [part, ms] : parts) state.counters[part] = ms / std::max(verified, 1);
}

void latency(benchmark::State& state, const Run& run) {
    const Cores cores = chooseCores();
    const Scratch scratch(run.postgres, "latency");
    const ServiceProcess service(run.program, cores, scratch.dir() / "data", scratch.url());
    if (!service.port()) return state.SkipWithError("the service did not start");
    const double seconds = loadSeconds();
    const double offered = double(state.range(0));
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const std::vector<Outcome> outcomes =
            offer(service.port(), offered, int(offered * seconds), 3 * seconds + 2, cores);
        countOutcomes(state, outcomes, std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// A store as the first schema left it, holding 100 000 classic games of 20 000 players made over
// two weeks; the service brings it up to date as it opens it, as it would an existing one. Their
// seeds are none the load runs send, or their games would be these.
constexpr const char* FIRST_SCHEMA =
    "CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES (1);"
    "CREATE TABLE players (key_hash TEXT PRIMARY KEY, name TEXT NOT NULL);"
    "CREATE TABLE games (id ID_COLUMN, player_hash TEXT NOT NULL REFERENCES players, mode TEXT NOT NULL,"
    " score BIGINT NOT NULL, replay_hash TEXT NOT NULL UNIQUE, replay TEXT NOT NULL, created_at BIGINT NOT NULL);"
    "CREATE INDEX games_by_mode ON games (mode, created_at, score);";

std::string firstSchema(const char* idColumn) {
    std::string sql = FIRST_SCHEMA;
    sql.replace(sql.find("ID_COLUMN"), std::strlen("ID_COLUMN"), idColumn);
    return sql;
}

void fillSqlite(const fs::path& file) {
    fs::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const std::string sql =
        firstSchema("INTEGER PRIMARY KEY AUTOINCREMENT") + "BEGIN;" +
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(KEPT_PLAYERS - 1) +
        ") INSERT INTO players SELECT CASE i WHEN 0 THEN '" + sha256(MIDDLING_KEY) +
        "' ELSE printf('%064d', i) END, 'Player ' || i FROM n;" +
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(KEPT_GAMES - 1) +
        ") INSERT INTO games (player_hash, mode, score, replay_hash, replay, created_at) SELECT CASE i % " +
        std::to_string(KEPT_PLAYERS) + " WHEN 0 THEN '" + sha256(MIDDLING_KEY) + "' ELSE printf('%064d', i % " +
        std::to_string(KEPT_PLAYERS) + ") END, 'classic', CASE i % " + std::to_string(KEPT_PLAYERS) +
        " WHEN 0 THEN 50000 + i / " + std::to_string(KEPT_PLAYERS) +
        " ELSE (i * 7919) % 100003 END, printf('%064d', i), '{\"mode\":\"classic\",\"seed\":' || "
        "(3000000000 + i) ||"
        " ',\"frames\":100,\"input\":[]}', CAST(strftime('%s', 'now') AS INTEGER) - (i % 14) * 86400 FROM n;"
        "COMMIT;";
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "bench_scores: %s\n", error ? error : "?");
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

void fillPostgres(const std::string& url) {
    pqxx::connection db(url);
    pqxx::work work(db);
    work.exec(firstSchema("BIGSERIAL PRIMARY KEY"));
    const std::string middling = "'" + sha256(MIDDLING_KEY).append("'"), players = std::to_string(KEPT_PLAYERS);
    work.exec("INSERT INTO players SELECT CASE i WHEN 0 THEN " + middling +
              " ELSE lpad(i::text, 64, '0') END, 'Player ' || i FROM generate_series(0, " +
              std::to_string(KEPT_PLAYERS - 1) + ") i");
    work.exec("INSERT INTO games (player_hash, mode, score, replay_hash, replay, created_at) SELECT CASE i % " +
              players + " WHEN 0 THEN " + middling + " ELSE lpad((i % " + players +
              ")::text, 64, '0') END, 'classic', CASE i % " + players + " WHEN 0 THEN 50000 + i / " + players +
              " ELSE (i * 7919) % 100003 END, lpad(i::text, 64, '0'),"
              " '{\"mode\":\"classic\",\"seed\":' || (3000000000 + i) || ',\"frames\":100,\"input\":[]}',"
              " extract(epoch FROM now())::bigint - (i % 14) * 86400 FROM generate_series(0, " +
              std::to_string(KEPT_GAMES - 1) + ") i");
    work.exec("ANALYZE");
    work.commit();
}

void fill(const Scratch& scratch, bool postgres) {
    if (postgres) fillPostgres(scratch.url());
    else fillSqlite(scratch.dir() / "data" / "scores.sqlite");
}

// Each client sends its next game once its last is answered; into an empty store, or one that
// already keeps 100 000 games of the mode, whose ranks each answer carries.
void sustain(benchmark::State& state, const Run& run, bool keptGames) {
    const Cores cores = chooseCores();
    const Scratch scratch(run.postgres, "throughput");
    if (keptGames) fill(scratch, run.postgres);
    const ServiceProcess service(run.program, cores, scratch.dir() / "data", scratch.url());
    if (!service.port()) return state.SkipWithError("the service did not start");
    const double seconds = loadSeconds();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const std::vector<Outcome> outcomes = offer(service.port(), 0, int(40 * seconds), 3 * seconds, cores);
        countOutcomes(state, outcomes, std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void throughput(benchmark::State& state, const Run& run) { sustain(state, run, false); }
void throughputOverKeptGames(benchmark::State& state, const Run& run) { sustain(state, run, true); }

// The mean of each request the leaderboards serve, one after another on one connection.
void leaderboard(benchmark::State& state, const Run& run) {
    const Cores cores = chooseCores();
    const Scratch scratch(run.postgres, "leaderboard");
    fill(scratch, run.postgres);
    const Clock::time_point opening = Clock::now();
    const ServiceProcess service(run.program, cores, scratch.dir() / "data", scratch.url());
    if (!service.port()) return state.SkipWithError("the service did not start");
    state.counters["open_s"] = std::chrono::duration<double>(Clock::now() - opening).count();
    httplib::Client client("127.0.0.1", service.port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(std::chrono::seconds(60));
    const httplib::Headers player = {{"X-Player-Key", MIDDLING_KEY}};
    const struct {
        const char* counter;
        const char* path;
    } requests[] = {{"board_ms", "/v1/leaderboards/classic?period=all"},
                    {"week_ms", "/v1/leaderboards/classic?period=week"},
                    {"page_ms", "/"}};
    for (auto _ : state) {
        for (const auto& request : requests) {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < BOARD_REQUESTS; ++i) {
                const auto answer = client.Get(request.path, player);
                if (!answer || answer->status != 200) return state.SkipWithError("a board request failed");
            }
            state.counters[request.counter] =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count() / BOARD_REQUESTS;
        }
    }
}

void registerRuns() {
    std::vector<std::pair<std::string, Run>> runs = {{"sqlite", {PK_SCORES_PROGRAM, false}}};
    const std::string before = environment("PK_BENCH_SCORES_BEFORE");
    if (!before.empty()) runs.push_back({"sqlite/before", {before, false}});
    if (!environment("PK_BENCH_POSTGRESQL").empty()) {
        runs.push_back({"postgresql", {PK_SCORES_PROGRAM, true}});
        if (!before.empty()) runs.push_back({"postgresql/before", {before, true}});
    }
    using Measure = void (*)(benchmark::State&, const Run&);
    const std::pair<const char*, Measure> measures[] = {{"BM_ServiceThroughput", throughput},
                                                        {"BM_ServiceThroughputOverKeptGames", throughputOverKeptGames},
                                                        {"BM_ServiceLatency", latency},
                                                        {"BM_Leaderboard", leaderboard}};
    for (const auto& [name, measure] : measures)
        for (const auto& [store, run] : runs) {
            benchmark::internal::Benchmark* bench =
                benchmark::RegisterBenchmark((std::string(name) + "/" + store).c_str(), measure, run);
            // The target's 200 a second, and a load the service keeps up with: its latency unqueued.
            if (measure == latency) bench->ArgName("offered")->Arg(200)->Arg(40);
            bench->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
        }
}

const bool REGISTERED = (registerRuns(), true);

} // namespace
