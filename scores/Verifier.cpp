#include "Verifier.h"

#include "GameReplay.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* MODES[] = {"classic", "endless", "challenge", "time"};
constexpr const char* INPUT_EVENTS[] = {"touch-begin", "touch-move", "touch-end", "key", "background", "foreground"};
constexpr double FRAMES_PER_SECOND = 60;
constexpr double FRAME_TOLERANCE = 1e-3;
constexpr rlim_t MOST_MEMORY = rlim_t{1} << 30;

// A whole number, 0 or more, however the JSON reader holds it.
bool wholeNumber(const nlohmann::json& replay, const char* field) {
    if (!replay.contains(field) || !replay[field].is_number_integer()) return false;
    return replay[field].is_number_unsigned() || replay[field].get<int64_t>() >= 0;
}

template <size_t N>
bool oneOf(const std::string& word, const char* const (&names)[N]) {
    for (const char* name : names)
        if (word == name) return true;
    return false;
}

// The replay's input lines, each an input event at the start of a frame, in time order.
std::string checkLines(const nlohmann::json& input, unsigned long frames) {
    double previous = 0;
    for (size_t i = 0; i < input.size(); ++i) {
        const std::string where = "input line " + std::to_string(i + 1);
        if (!input[i].is_string()) return where + " is not text";
        std::istringstream words(input[i].get<std::string>());
        std::string time, event;
        if (!(words >> time >> event)) return where + " is not SECONDS EVENT ARGS";
        char* end = nullptr;
        const double at = std::strtod(time.c_str(), &end);
        if (*end != '\0' || !std::isfinite(at) || at < 0) return where + " has no time";
        const double frame = at * FRAMES_PER_SECOND;
        if (std::fabs(frame - std::round(frame)) > FRAME_TOLERANCE) return where + "'s time is not a whole frame";
        if (at < previous) return where + " is out of order";
        if (std::round(frame) > double(frames)) return where + " comes after the game's end";
        if (!oneOf(event, INPUT_EVENTS)) return where + " is not input: " + event.substr(0, 20);
        previous = at;
    }
    return {};
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program in a fresh directory of its own; the child's exit status, or -1 when it
// was stopped for its time.
int runChild(const std::vector<std::string>& arguments, unsigned cpuSeconds) {
    // Built before the fork: the service runs threads, so the child may only make system calls.
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const rlimit cpu{cpuSeconds, cpuSeconds + 1};
        const rlimit memory{MOST_MEMORY, MOST_MEMORY};
        const rlimit noCores{0, 0};
        setrlimit(RLIMIT_CPU, &cpu);
        setrlimit(RLIMIT_AS, &memory);
        setrlimit(RLIMIT_CORE, &noCores);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // The service's sockets and store stay the service's.
        close_range(STDERR_FILENO + 1, ~0U, 0);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (WIFSIGNALED(status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string separated(int64_t points) {
    std::string digits = std::to_string(points), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

} // namespace

std::string Verifier::checkShape(const nlohmann::json& replay) const {
    if (!replay.is_object()) return "not a replay";
    if (!replay.contains("version") || replay["version"] != replayVersion()) return "made by another version";
    if (!replay.contains("mode") || !replay["mode"].is_string() || !oneOf(replay["mode"].get<std::string>(), MODES))
        return "no mode of the game";
    if (!wholeNumber(replay, "seed") || replay["seed"].get<uint64_t>() > UINT32_MAX) return "no seed";
    if (!replay.contains("score") || !replay["score"].is_number_integer()) return "no score";
    if (!wholeNumber(replay, "frames")) return "no length in frames";
    if (!replay.contains("input") || !replay["input"].is_array()) return "no input";
    if (replay["frames"].get<uint64_t>() > limits_.mostFrames || replay["input"].size() > limits_.mostLines)
        return "too long";
    return checkLines(replay["input"], replay["frames"].get<unsigned long>());
}

Verdict Verifier::verify(const nlohmann::json& replay) const {
    Verdict verdict;
    verdict.refusal = checkShape(replay);
    if (!verdict.refusal.empty()) return verdict;
    verdict.mode = replay["mode"].get<std::string>();
    char pattern[] = "/tmp/plonkit-replay-XXXXXX";
    if (!mkdtemp(pattern)) {
        verdict.refusal = "the service cannot replay now";
        return verdict;
    }
    const std::filesystem::path dir = pattern;
    {
        std::ofstream script(dir / "input.txt");
        for (const auto& line : replay["input"]) script << line.get<std::string>() << '\n';
    }
    std::filesystem::create_directory(dir / "data");
    const int status =
        runChild({game_, "--headless", "--mode", verdict.mode, "--seed", std::to_string(replay["seed"].get<uint64_t>()),
                  "--frames", std::to_string(replay["frames"].get<uint64_t>()), "--input", (dir / "input.txt").string(),
                  "--data-dir", (dir / "data").string(), "--dump-state", (dir / "dump.json").string()},
                 limits_.cpuSeconds);
    const nlohmann::json dump = nlohmann::json::parse(readFile(dir / "dump.json"), nullptr, false);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    if (status != 0 || !dump.is_object() || !dump.contains("game")) {
        verdict.refusal = status < 0 ? "the replay took too long to play" : "the replay does not play";
        return verdict;
    }
    const int64_t claimed = replay["score"].get<int64_t>();
    verdict.score = dump["game"].value("score", int64_t{0});
    if (!dump["game"].value("gameOver", false)) {
        verdict.refusal = "the replay never ends: the game is not lost at its last frame";
    } else if (verdict.score != claimed) {
        verdict.refusal = "the replay ends at " + separated(verdict.score) + " points, not " + separated(claimed);
    }
    return verdict;
}
