// plonkit-scores: the score service. Replays every submitted game before it ranks it.

#include "GameIdentity.h"
#include "Server.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The defaults named here are written out again in ServiceOptions and VerifierLimits; change them
// together.
constexpr const char* HELP = R"(Usage: plonkit-scores [--listen ADDRESS:PORT] [--data-dir DIR] [--db postgresql://...]
The Plonkit! score service: takes finished games (POST /v1/games), plays each again with the
game's own program before it ranks it, and serves the leaderboards (GET /v1/leaderboards/MODE
?period=week|all) and their page (/).

  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8090; port 0 picks a free one,
                         and the first line written says which)
  --data-dir DIR         the data directory (default: the per-user one, ~/.local/share/plonkit/)
  --db URL               keep games in PostgreSQL instead, e.g.
                           --db postgresql://scores@db.example/plonkit
                         several services may share one database; without --db the games are
                         kept in SQLite, scores.sqlite in the data directory (nothing to set up)
  --rate-limit N         requests a player key or an address may make a minute (default 60)
  --game PATH            the plonkit program that replays games (default: the one built beside it)
  --replay-cpu SECONDS   CPU time one replay may take before it is refused (default 10)
  --page URL             the game's page in a browser (./play --web serves it): the
                         leaderboards link each game to it, to be watched there; without it,
                         to the game's replay as JSON
  --help                 this text
)";

// Starts with the defaults, and parse overwrites what the command line names. An empty `db`
// selects SQLite and an empty `dataDir` the per-user directory.
struct ServiceOptions {
    std::string host = "127.0.0.1";
    int port = 8090;
    std::string dataDir;
    std::string db;
    int perMinute = 60;
    VerifierLimits limits;
    std::string game = PK_PLONKIT_PROGRAM;
    std::string page;
};

// A variable set to nothing counts as unset. With neither variable usable, the data goes in the
// current directory.
std::string userDataDirectory() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) return std::string(data) + "/plonkit/";
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.local/share/plonkit/" : "./";
}

bool wholeNumber(const std::string& text, int largest, int& out) {
    // Nine digits at most keep stoi from overflowing, as 999999999 fits an int. Signs and spaces
    // are refused with the other non-digits.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // Written even when the number is too large, so `out` may be used only after a true result.
    out = std::stoi(text);
    return out <= largest;
}

// Empty when the command line is sound, else what is wrong.
std::string parse(int argc, char** argv, ServiceOptions& options, bool& help) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            // Parsing goes on after the flag, so a bad argument later in the line is still
            // reported, and main puts that error before the help.
            help = true;
            continue;
        }
        // rfind from position 0 can match only at the start, which makes it a prefix test; the
        // address checks below use it the same way.
        if (name.rfind("--", 0) != 0) return "unexpected argument '" + name + "' (see --help)";
        if (i + 1 >= argc) return name + " needs a value (see --help)";
        // Takes the next argument whatever it looks like, and steps past it so the loop does not
        // read it as an option. An option given twice keeps its last value.
        const std::string value = argv[++i];
        if (name == "--listen") {
            // The last colon splits the value, so an address may contain colons: "::1:8090" gives
            // host "::1" and port 8090. ":8090" is refused for having no address.
            const size_t colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0 || !wholeNumber(value.substr(colon + 1), 65535, options.port))
                return "--listen wants ADDRESS:PORT, not '" + value + "'";
            options.host = value.substr(0, colon);
        } else if (name == "--data-dir") {
            options.dataDir = value;
        } else if (name == "--db") {
            if (value.rfind("postgresql://", 0) != 0 && value.rfind("postgres://", 0) != 0)
                return "--db wants a postgresql:// address";
            options.db = value;
        } else if (name == "--rate-limit") {
            // Zero passes wholeNumber, so it is refused separately; for the port above, zero is
            // allowed.
            if (!wholeNumber(value, 1000000, options.perMinute) || options.perMinute == 0)
                return "--rate-limit wants a whole number from 1";
        } else if (name == "--replay-cpu") {
            int seconds = 0;
            if (!wholeNumber(value, 3600, seconds) || seconds == 0) return "--replay-cpu wants 1 to 3600 seconds";
            options.limits.cpuSeconds = static_cast<unsigned>(seconds);
        } else if (name == "--page") {
            if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
                return "--page wants an http:// or https:// address";
            options.page = value;
        } else if (name == "--game") {
            options.game = value;
        } else {
            return "unknown option '" + name + "' (see --help)";
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    ServiceOptions options;
    bool help = false;
    if (const std::string error = parse(argc, argv, options, help); !error.empty()) {
        std::fprintf(stderr, "plonkit-scores: %s\n", error.c_str());
        return 2;
    }
    if (help) {
        std::fputs(HELP, stdout);
        return 0;
    }
    const std::filesystem::path dataDir = options.dataDir.empty() ? userDataDirectory() : options.dataDir;
    std::unique_ptr<Store> store;
    try {
        // Needed for the SQLite file alone; with PostgreSQL no directory is made.
        if (options.db.empty()) std::filesystem::create_directories(dataDir);
        store = openStore(options.db, (dataDir / "scores.sqlite").string());
        // Done before the server exists, so no game can arrive while older ones still lack the
        // start hash by which a game sent again is found.
        store->hashStarts(startHashOf);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "plonkit-scores: %s\n", failure.what());
        return 1;
    }
    Verifier verifier(options.game, options.limits);
    // Declared after the store and the verifier it is given, so it is destroyed before them.
    Server server(*store, verifier, options.perMinute, options.page);
    // The port returned may differ from the one asked for: with port 0 it is the one picked, so
    // the line printed below uses this value.
    const int port = server.bind(options.host, options.port);
    if (port < 0) {
        std::fprintf(stderr, "plonkit-scores: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    std::printf("plonkit-scores: listening on http://%s:%d (%s)\n", options.host.c_str(), port,
                options.db.empty() ? (dataDir / "scores.sqlite").c_str() : "PostgreSQL");
    // Output to a pipe is buffered in blocks, and the next call does not return while the server
    // runs; without the flush, a program waiting to read the port could wait indefinitely.
    std::fflush(stdout);
    return server.http().listen_after_bind() ? 0 : 1;
}
