#include "Server.h"

#include "GameIdentity.h"
#include "Page.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

namespace {

constexpr size_t MOST_BYTES = 1 << 20;
constexpr size_t WORKERS = 64;
constexpr int64_t WEEK_SECONDS = 7 * 24 * 60 * 60;
constexpr int64_t TOP = 100;
constexpr size_t LONGEST_NAME = 24;
constexpr const char* KEY_HEADER = "X-Player-Key";

void answer(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& response, int status, const std::string& reason) {
    answer(response, status, {{"error", reason}});
}

int64_t since(const std::string& period) {
    return period == "week" ? static_cast<int64_t>(std::time(nullptr)) - WEEK_SECONDS : 0;
}

// The player's key never reaches the log, the store or the page: only its hash.
std::string keyHash(const nlohmann::json& body) {
    if (!body.is_object() || !body.contains("player") || !body["player"].is_string()) return {};
    const std::string key = body["player"].get<std::string>();
    return key.size() < 16 || key.size() > 128 ? std::string() : sha256(key);
}

// The game without who sent it: the same game from anyone counts once, and the key that sent it
// is never shown with its replay.
nlohmann::json withoutKey(nlohmann::json replay) {
    replay.erase("player");
    return replay;
}

} // namespace

void Phases::end(const char* name, double less) {
    const auto now = std::chrono::steady_clock::now();
    add(name, std::chrono::duration<double, std::milli>(now - last_).count() - less);
    last_ = now;
}

void Phases::add(const char* name, double ms) {
    char part[64];
    std::snprintf(part, sizeof part, "%s%s;dur=%.2f", text_.empty() ? "" : ", ", name, ms);
    text_ += part;
}

std::string defaultName(const std::string& playerHash) {
    std::string digits = playerHash.substr(0, 4);
    for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "Player " + digits;
}

bool acceptableName(const std::string& name) {
    if (name.empty() || name.size() > LONGEST_NAME || name[0] == ' ') return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != ' ' && c != '-' && c != '_' && c != '.') return false;
    return true;
}

Server::Server(Store& store, const Verifier& verifier, int perMinute, std::string watchPage)
    : store_(store), verifier_(verifier), perMinute_(perMinute), watchPage_(std::move(watchPage)) {
    http_.set_payload_max_length(MOST_BYTES);
    // The boards are public and nothing rides on cookies: the browser game may call from anywhere.
    http_.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    // A worker waits on its replay's child process most of the time: more of them than cores.
    http_.new_task_queue = [] { return new httplib::ThreadPool(WORKERS); };
    // An answer goes out in more than one write: without this, the second waits for the client's
    // delayed acknowledgement, 40 ms on Linux, on a connection kept alive.
    http_.set_tcp_nodelay(true);
    http_.Post("/v1/games", [this](const auto& rq, auto& rs) { submit(rq, rs); });
    http_.Get(R"(/v1/leaderboards/([a-z]+))", [this](const auto& rq, auto& rs) { leaderboard(rq, rs); });
    http_.Post("/v1/players/name", [this](const auto& rq, auto& rs) { rename(rq, rs); });
    http_.Get(R"(/v1/games/(\d{1,18})/replay)", [this](const httplib::Request& rq, httplib::Response& rs) {
        const std::string replay = store_.replay(std::stoll(rq.matches[1]));
        if (replay.empty()) return refuse(rs, 404, "no such game");
        rs.set_content(replay, "application/json");
    });
    http_.Get("/", [this](const auto& rq, auto& rs) { page(rq, rs); });
    http_.set_exception_handler([](const httplib::Request&, httplib::Response& rs, std::exception_ptr failure) {
        std::string why = "unknown";
        try {
            std::rethrow_exception(std::move(failure));
        } catch (const std::exception& e) {
            why = e.what();
        }
        std::fprintf(stderr, "plonkit-scores: %s\n", why.c_str());
        refuse(rs, 503, "the store cannot take it now");
    });
    http_.set_error_handler([](const httplib::Request&, httplib::Response& rs) {
        if (rs.status == 413) refuse(rs, 413, "too long");
    });
    // The path only: a query may carry what is nobody's business.
    http_.set_logger([](const httplib::Request& rq, const httplib::Response& rs) {
        const std::string timings = rs.get_header_value("Server-Timing");
        std::printf("%s %s %s %d %zu%s%s\n", rq.remote_addr.c_str(), rq.method.c_str(), rq.path.c_str(), rs.status,
                    rs.body.size(), timings.empty() ? "" : " ", timings.c_str());
        std::fflush(stdout);
    });
}

int Server::bind(const std::string& host, int port) {
    http_.set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        listening_ = socket;
    });
    const int bound = port == 0 ? http_.bind_to_any_port(host) : (http_.bind_to_port(host, port) ? port : -1);
    // The library's backlog of 5 drops connections when a crowd of clients arrives at once.
    if (bound >= 0 && listening_ >= 0) ::listen(listening_, SOMAXCONN);
    return bound;
}

bool Server::admit(const std::string& who, httplib::Response& response) {
    std::lock_guard<std::mutex> hold(countsLock_);
    const int64_t minute = static_cast<int64_t>(std::time(nullptr)) / 60;
    if (minute != minute_) {
        counts_.clear();
        minute_ = minute;
    }
    if (++counts_[who] <= perMinute_) return true;
    refuse(response, 429, "too many requests: try again in a minute");
    return false;
}

void Server::submit(const httplib::Request& request, httplib::Response& response) {
    Phases phases;
    submit(request, response, phases);
    if (!phases.text().empty()) response.set_header("Server-Timing", phases.text());
}

void Server::submit(const httplib::Request& request, httplib::Response& response, Phases& phases) {
    if (!admit("address " + request.remote_addr, response)) return;
    if (request.body.size() > MOST_BYTES) return refuse(response, 413, "too long");
    const nlohmann::json replay = nlohmann::json::parse(request.body, nullptr, false);
    const std::string player = keyHash(replay);
    if (player.empty()) return refuse(response, 400, "not a replay with a player key");
    if (!admit("key " + player, response)) return;
    phases.end("read");
    if (const std::string problem = verifier_.checkShape(replay); !problem.empty())
        return refuse(response, 422, problem);
    const std::string kept = withoutKey(replay).dump();
    GameRecord game{player, replay["mode"].get<std::string>(), 0, sha256(kept), startHash(replay).value_or(""), kept};
    // Before the replay plays, a game already kept costs no replaying: one whose end this replay
    // reaches is this game. After it, any kept game of the same play is (both were lost). Its
    // input is read only for a kept game of the same start, which is seldom.
    std::optional<std::optional<GameIdentity>> identity;
    const auto keptGame = [&identity, &replay](bool played) -> SameGame {
        return [&identity, &replay, played](const std::string& other) {
            if (!identity) identity = identify(replay);
            const std::optional<GameIdentity> theirs = identify(nlohmann::json::parse(other, nullptr, false));
            if (!*identity || !theirs) return false;
            return played ? sameGame(**identity, *theirs) : covers(**identity, *theirs);
        };
    };
    const std::optional<Accepted> first = store_.known(game, keptGame(false));
    phases.end("check");
    if (first) {
        const int64_t claimed = replay["score"].get<int64_t>();
        if (claimed != first->score) return refuse(response, 422, endsAtOtherScore(first->score, claimed));
        answerKept(response, player, game.mode, *first);
        return phases.end("answer");
    }
    if (const std::string low = belowOwnBest(replay, player, game.replayHash); !low.empty())
        return refuse(response, 422, low);
    const Verdict verdict = verifier_.play(replay);
    phases.add("wait", verdict.waitedMs);
    phases.add("replay", verdict.playedMs);
    phases.end("files", verdict.waitedMs + verdict.playedMs);
    if (!verdict.refusal.empty()) return refuse(response, 422, verdict.refusal);
    game.score = verdict.score;
    const Accepted accepted = store_.addGame(game, defaultName(player), keptGame(true));
    phases.end("store");
    answerKept(response, player, game.mode, accepted);
    phases.end("answer");
}

// A game sent again, padded or not, keeps the place of the first to send it: the sender hears
// which game it is and that it does not count for them.
void Server::answerKept(httplib::Response& response, const std::string& player, const std::string& mode,
                        const Accepted& kept) {
    nlohmann::json body = {{"id", kept.gameId},
                           {"mode", mode},
                           {"score", kept.score},
                           {"rank", store_.rankOf(player, mode, 0)},
                           {"weekRank", store_.rankOf(player, mode, since("week"))},
                           {"counted", kept.fresh}};
    if (!kept.fresh)
        body["reason"] = "already known: the same game was sent before, as game " + std::to_string(kept.gameId);
    answer(response, kept.fresh ? 201 : 200, body);
}

// A lower best makes the time mode's 30 seconds come sooner, so a time game may not claim to have
// begun below a best the same player has already shown the service; in the other modes the best
// changes no score. A segment without a best was played with none; one whose best is no whole
// number is left to the verifier to refuse.
std::string Server::belowOwnBest(const nlohmann::json& replay, const std::string& player,
                                 const std::string& replayHash) {
    if (!replay.is_object() || replay.value("mode", nlohmann::json()) != "time") return {};
    std::vector<nlohmann::json> segments = {replay};
    if (replay.contains("before") && replay["before"].is_array())
        segments.insert(segments.end(), replay["before"].begin(), replay["before"].end());
    int64_t claimed = INT64_MAX;
    for (const nlohmann::json& segment : segments) {
        const nlohmann::json best = segment.is_object() ? segment.value("best", nlohmann::json(0)) : nlohmann::json();
        if (!best.is_number_integer() || best.get<int64_t>() < 0) return {};
        claimed = std::min(claimed, best.get<int64_t>());
    }
    const int64_t shown = store_.bestOf(player, "time", replayHash);
    if (claimed >= shown) return {};
    return "the replay begins with a best score of " + std::to_string(claimed) +
           ", below the player's own best verified game of the mode (" + std::to_string(shown) + ")";
}

void Server::leaderboard(const httplib::Request& request, httplib::Response& response) {
    const std::string mode = request.matches[1];
    const std::string period = request.has_param("period") ? request.get_param_value("period") : "all";
    if (period != "week" && period != "all") return refuse(response, 400, "period is week or all");
    nlohmann::json entries = nlohmann::json::array();
    for (const Entry& e : store_.leaders(mode, since(period), TOP))
        entries.push_back({{"rank", e.rank}, {"name", e.name}, {"score", e.score}, {"game", e.gameId}});
    nlohmann::json body = {{"mode", mode}, {"period", period}, {"entries", entries}};
    const std::string key = request.get_header_value(KEY_HEADER);
    if (!key.empty()) body["you"] = store_.rankOf(sha256(key), mode, since(period));
    answer(response, 200, body);
}

void Server::rename(const httplib::Request& request, httplib::Response& response) {
    if (!admit("address " + request.remote_addr, response)) return;
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    // The page's form sends the same two fields form-encoded.
    if (!body.is_object() && request.has_param("player"))
        body = {{"player", request.get_param_value("player")}, {"name", request.get_param_value("name")}};
    const std::string player = keyHash(body);
    if (player.empty()) return refuse(response, 400, "no player key");
    const std::string name = body.value("name", std::string());
    if (!acceptableName(name)) return refuse(response, 400, "a name is 1 to 24 letters, digits, spaces, - _ or .");
    if (!store_.rename(player, name)) return refuse(response, 404, "no games from that key yet");
    answer(response, 200, {{"name", name}});
}

// The watch page finds the service at the address the player reached it by; a Host that is not a
// plain host and port gets the replays' JSON instead.
std::string Server::watchLink(const httplib::Request& request) const {
    const std::string host = request.get_header_value("Host");
    if (watchPage_.empty() || host.empty() ||
        host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") !=
            std::string::npos)
        return {};
    const char* joiner = watchPage_.find('?') == std::string::npos ? "?" : "&";
    return watchPage_ + joiner + "scores=" + httplib::detail::encode_query_param("http://" + host) + "&replay=";
}

void Server::page(const httplib::Request& request, httplib::Response& response) {
    std::vector<Board> boards;
    for (const char* mode : {"classic", "endless", "challenge", "time"})
        for (const char* period : {"week", "all"})
            boards.push_back({mode, period, store_.leaders(mode, since(period), TOP)});
    response.set_content(renderPage(boards, watchLink(request)), "text/html; charset=utf-8");
}
