// The score service's figures: replays of a 3- and a 30-minute game verified per second on one
// core, and submissions a second with their p99 latency from 50 clients on loopback, on SQLite,
// and on PostgreSQL when PK_BENCH_POSTGRESQL names a database (bench/scores-postgresql makes one).
// Every run is bounded: one verification an iteration, 200 submissions a load run.

#include "GameReplay.h"
#include "Server.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace {

constexpr unsigned long FRAMES_PER_MINUTE = 60 * 60;
constexpr int CLIENTS = 50;
constexpr int SUBMISSIONS_EACH = 4;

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

// A game left alone is lost after about two minutes: a 3-minute replay that verifies. Each
// submission runs it a frame longer, so each is a game of its own that the store keeps.
void submitUnderLoad(benchmark::State& state, const std::string& database) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "plonkit-bench-scores";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::unique_ptr<Store> store;
    try {
        store = openStore(database, (dir / "scores.sqlite").string());
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    const Verifier verifier(PK_PLONKIT_PROGRAM, VerifierLimits{});
    Server server(*store, verifier, 1 << 30, "");
    server.http().set_logger([](const auto&, const auto&) {});
    const int port = server.bind("127.0.0.1", 0);
    std::thread listening([&] { server.http().listen_after_bind(); });
    nlohmann::json base = busyReplay(3 * FRAMES_PER_MINUTE);
    base["input"] = nlohmann::json::array();
    // A store kept from an earlier run (PostgreSQL) already has the games of the first lengths.
    std::atomic<int> next{static_cast<int>(std::random_device{}() % 300000)}, refused{0};
    for (auto _ : state) {
        std::vector<double> latencies(CLIENTS * SUBMISSIONS_EACH);
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> clients;
        clients.reserve(CLIENTS);
        for (int c = 0; c < CLIENTS; ++c) {
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", port);
                client.set_read_timeout(60);
                for (int i = 0; i < SUBMISSIONS_EACH; ++i) {
                    nlohmann::json replay = base;
                    replay["frames"] = base["frames"].get<int>() + next++;
                    const auto sent = std::chrono::steady_clock::now();
                    const auto answer = client.Post("/v1/games", replay.dump(), "application/json");
                    latencies[size_t(c) * SUBMISSIONS_EACH + size_t(i)] =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
                    if (!answer || answer->status / 100 != 2) {
                        if (++refused == 1)
                            std::fprintf(stderr, "first refusal: %s\n",
                                         answer ? answer->body.c_str() : httplib::to_string(answer.error()).c_str());
                    }
                }
            });
        }
        for (std::thread& t : clients) t.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::sort(latencies.begin(), latencies.end());
        state.counters["submissions/s"] = double(latencies.size()) / seconds;
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    }
    state.counters["refused"] = refused.load();
    server.http().stop();
    listening.join();
    std::filesystem::remove_all(dir);
}

void BM_SubmitSqlite(benchmark::State& state) { submitUnderLoad(state, ""); }
BENCHMARK(BM_SubmitSqlite)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SubmitPostgresql(benchmark::State& state) {
    const char* database = std::getenv("PK_BENCH_POSTGRESQL");
    if (!database || !*database) {
        state.SkipWithError("set PK_BENCH_POSTGRESQL, or run bench/scores-postgresql");
        for (auto _ : state) {}
        return;
    }
    submitUnderLoad(state, database);
}
BENCHMARK(BM_SubmitPostgresql)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
