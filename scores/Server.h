#pragma once
// The service's HTTP face: games in, leaderboards and the page out, one log line per request.

#include "Sha256.h"
#include "Store.h"
#include "Verifier.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>

/// Where a request's time went, part by part in milliseconds: the standard Server-Timing
/// header's text ("read;dur=0.21, check;dur=0.40, ..."), also written on the request's log line.
class Phases {
public:
    /// The part `name` took from the last part's end until now, less `less` ms counted apart.
    void end(const char* name, double less = 0);
    void add(const char* name, double ms);
    const std::string& text() const { return text_; }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    std::string text_;
};

class Server {
public:
    /// `perMinute`: requests a player key, and an address, may make in a minute. `watchPage` is the
    /// game's page (its address) that the leaderboards link every entry to; empty, they link the
    /// replays' JSON.
    Server(Store& store, const Verifier& verifier, int perMinute, std::string watchPage);
    httplib::Server& http() { return http_; }
    /// Binds to the address; the port bound (a free one for 0), or -1 when it cannot.
    int bind(const std::string& host, int port);

private:
    void submit(const httplib::Request& request, httplib::Response& response);
    void submit(const httplib::Request& request, httplib::Response& response, Phases& phases);
    void answerKept(httplib::Response& response, const std::string& player, const std::string& mode,
                    const Accepted& kept);
    /// Why the best the replay claims to begin with cannot be the player's, or empty.
    std::string belowOwnBest(const nlohmann::json& replay, const std::string& player, const std::string& replayHash);
    void leaderboard(const httplib::Request& request, httplib::Response& response);
    void rename(const httplib::Request& request, httplib::Response& response);
    void page(const httplib::Request& request, httplib::Response& response);
    /// The start of a link that watches a game when its id follows; empty for none.
    std::string watchLink(const httplib::Request& request) const;
    /// False (answering 429) when the key or address has had its requests this minute.
    bool admit(const std::string& who, httplib::Response& response);

    Store& store_;
    const Verifier& verifier_;
    int perMinute_;
    std::string watchPage_;
    httplib::Server http_;
    std::mutex countsLock_;
    std::map<std::string, int> counts_;
    int listening_ = -1;
    int64_t minute_ = 0;
};

/// The generated name of a player: "Player " and four hex digits of the key's hash.
std::string defaultName(const std::string& playerHash);
/// True for 1 to 24 letters, digits, spaces, '-', '_' or '.', not starting with a space.
bool acceptableName(const std::string& name);
