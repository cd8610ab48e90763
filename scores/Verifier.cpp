/*
 * Judges a replay in two stages: a shape check that reads only the JSON, then a run of the game
 * program for each segment of the chain. The second stage reads fields without testing them, so it
 * relies on the first having passed. Each segment runs in its own scratch directory, and the saved
 * game it leaves must equal, as hex text, the one recorded for it, from which the next segment
 * starts. The score and the game-over flag come from the last segment's dump, while wait and play
 * times add up over the segments.
 */
#include "Verifier.h"

#include "GameReplay.h"
#include "ReplayArguments.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* MODES[] = {"classic", "endless", "challenge", "time"};
constexpr const char* INPUT_EVENTS[] = {"touch-begin", "touch-move", "touch-end", "key", "background", "foreground"};
constexpr double FRAMES_PER_SECOND = 60;
// Measured in frames, so a time rounded in decimal still passes: 0.016667 s is 1.00002 frames,
// while 0.0167 s is 1.002 and is refused.
constexpr double FRAME_TOLERANCE = 1e-3;
#ifdef __SANITIZE_ADDRESS__
// The sanitized build's game reserves terabytes of address space for its shadow memory.
constexpr rlim_t MOST_MEMORY = RLIM_INFINITY;
#else
constexpr rlim_t MOST_MEMORY = rlim_t{1} << 30;
#endif
// A saved game's file is 852 bytes; a record longer than a few of them is none.
constexpr size_t SAVE_BYTES = 4096;
// Bounds the earlier segments alone; the replay itself comes on top as the last one.
constexpr size_t MOST_SEGMENTS = 1000;
// The generators' state is about 5 KB of text.
constexpr size_t MOST_STATE_CHARS = 8192;
constexpr unsigned WALL_FACTOR = 3;
// Negative, so neither can be mistaken for a real exit status, which is 0 to 255.
constexpr int STOPPED = -1;
constexpr int CRASHED = -2;
// The game's exit status for a bad option: here, a start state or best score it cannot take.
constexpr int USAGE = 2;

// A whole number, 0 or more, however the JSON reader holds it.
bool wholeNumber(const nlohmann::json& replay, const char* field) {
    if (!replay.contains(field) || !replay[field].is_number_integer()) return false;
    // The unsigned test goes first because a value above INT64_MAX would turn negative when read
    // as int64_t.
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
        // strtod stops at the first character it cannot read, so "1.5x" leaves `end` on the x. It
        // also reads "inf" and "nan", which the finite test refuses.
        const double at = std::strtod(time.c_str(), &end);
        if (*end != '\0' || !std::isfinite(at) || at < 0) return where + " has no time";
        const double frame = at * FRAMES_PER_SECOND;
        if (std::fabs(frame - std::round(frame)) > FRAME_TOLERANCE) return where + "'s time is not a whole frame";
        // Equal times pass, since several events may fall on one frame.
        if (at < previous) return where + " is out of order";
        // An event on frame `frames` itself is still accepted; the next frame is too late.
        if (std::round(frame) > double(frames)) return where + " comes after the game's end";
        if (!oneOf(event, INPUT_EVENTS)) return where + " is not input: " + event.substr(0, 20);
        previous = at;
    }
    return {};
}

// A file that cannot be opened reads as empty, which is how playSegment sees a run that left no
// dump or no saved game.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Groups digits in threes from the right: in 1234567 a space goes in where 6 and then 3 digits are
// left, giving "1 234 567".
std::string separated(int64_t points) {
    std::string digits = std::to_string(points), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// The parts every segment has: a seed, a length and its input.
std::string checkSegment(const nlohmann::json& segment, const VerifierLimits& limits) {
    if (!segment.is_object()) return "a segment of the chain is not one";
    // wholeNumber runs first, so the conversion to uint64_t meets neither text nor a negative
    // number.
    if (!wholeNumber(segment, "seed") || segment["seed"].get<uint64_t>() > UINT32_MAX) return "no seed";
    if (!wholeNumber(segment, "frames")) return "no length in frames";
    if (!segment.contains("input") || !segment["input"].is_array()) return "no input";
    // Holds one segment to the limits before its lines are read; checkShape applies the same
    // limits to the whole chain's sum.
    if (segment["frames"].get<uint64_t>() > limits.mostFrames || segment["input"].size() > limits.mostLines)
        return "too long";
    if (segment.contains("randomState") &&
        (!segment["randomState"].is_string() || segment["randomState"].get<std::string>().size() > MOST_STATE_CHARS))
        return "the segment's start state is not one";
    if (segment.contains("best") && (!wholeNumber(segment, "best") || segment["best"].get<uint64_t>() > INT32_MAX))
        return "the segment's best score is not one";
    // Two digits stand for a byte, so the limit is 8192 characters. Upper case is refused because
    // hex writes lower case and play compares the records as text.
    for (const char* record : {"from", "saved"}) {
        if (!segment.contains(record)) continue;
        const auto& text = segment[record];
        if (!text.is_string() || text.get<std::string>().size() > 2 * SAVE_BYTES ||
            text.get<std::string>().find_first_not_of("0123456789abcdef") != std::string::npos)
            return std::string("the segment's ") + record + " is not a saved game";
    }
    return checkLines(segment["input"], segment["frames"].get<unsigned long>());
}

std::string hex(const std::string& bytes) {
    std::string text;
    char pair[3];
    for (unsigned char b : bytes) {
        // The loop's unsigned char keeps byte 0xff from being widened to a negative int, which
        // would print as more than two digits; `pair` has room for two and the terminator.
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

std::string unhex(const std::string& text) {
    std::string bytes;
    // stoi throws on a pair that does not start with a hex digit, so the text must have passed
    // checkSegment.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

// The replayed game syncs its saves as a player's would: in memory that costs nothing, on a disk
// it costs a third of a short game's replay.
std::filesystem::path scratchRoot() {
    // With an error_code these calls report failure through it instead of throwing.
    std::error_code failed;
    if (std::filesystem::is_directory("/dev/shm", failed)) return "/dev/shm";
    return std::filesystem::temp_directory_path(failed);
}

// A missing field counts as empty, so leaving out "from" means a fresh game, and leaving out
// "saved" matches a run that wrote no save.
std::string text(const nlohmann::json& segment, const char* field) {
    return segment.contains(field) ? segment[field].get<std::string>() : std::string();
}

// The returned function refers to `segment` without copying it, so it must not outlive it. Strings
// come back without their quotes and other values as JSON text: 42 gives "42".
ReplayField fieldOf(const nlohmann::json& segment) {
    return [&segment](const char* name) -> std::optional<std::string> {
        if (!segment.contains(name)) return std::nullopt;
        const nlohmann::json& value = segment[name];
        return value.is_string() ? value.get<std::string>() : value.dump();
    };
}

} // namespace

std::string endsAtOtherScore(int64_t reached, int64_t claimed) {
    return "the replay ends at " + separated(reached) + " points, not " + separated(claimed);
}

// The workers are built from game_, as the parameter has been moved from by then; game_ must
// therefore stay declared before workers_.
Verifier::Verifier(std::string game, VerifierLimits limits)
    : game_(std::move(game)), limits_(limits), workers_(std::make_unique<ReplayWorkers>(game_)) {}

Verifier::~Verifier() = default;

int Verifier::runChild(const std::vector<std::string>& arguments, unsigned cpuSeconds, Verdict& times) const {
    ReplayRequest request;
    request.arguments = arguments;
    request.cpuSeconds = cpuSeconds;
    request.wallSeconds = cpuSeconds * WALL_FACTOR;
    request.mostMemory = MOST_MEMORY == RLIM_INFINITY ? 0 : MOST_MEMORY;
    double waited = 0;
    const auto asked = std::chrono::steady_clock::now();
    const int status = workers_->run(request, &waited);
    // Both times are added to, not set, so one Verdict can gather a whole chain. If the call took
    // 120 ms of which 20 were waiting, 100 count as played.
    times.waitedMs += waited;
    times.playedMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count() - waited;
    if (status == NOT_RUN) return CRASHED;
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // SIGXCPU marks the CPU limit and SIGALRM a timer running out. SIGKILL is counted with
        // them, since Linux sends it at the hard CPU limit.
        return signal == SIGXCPU || signal == SIGALRM || signal == SIGKILL ? STOPPED : CRASHED;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : CRASHED;
}

std::string Verifier::checkShape(const nlohmann::json& replay) const {
    if (!replay.is_object()) return "not a replay";
    if (!replay.contains("version") || replay["version"] != replayVersion()) return "made by another version";
    if (!replay.contains("mode") || !replay["mode"].is_string() || !oneOf(replay["mode"].get<std::string>(), MODES))
        return "no mode of the game";
    if (!replay.contains("score") || !replay["score"].is_number_integer()) return "no score";
    if (replay.contains("before") && (!replay["before"].is_array() || replay["before"].size() > MOST_SEGMENTS))
        return "too long";
    uint64_t frames = 0, lines = 0;
    // The replay goes through checkSegment too, as the chain's last segment.
    for (const nlohmann::json& segment : segments(replay)) {
        if (std::string problem = checkSegment(segment, limits_); !problem.empty()) return problem;
        // The sum cannot overflow at ordinary limits: checkSegment has capped each term and the
        // chain's length is bounded.
        frames += segment["frames"].get<uint64_t>();
        lines += segment["input"].size();
    }
    // With the default 432000 frames, two segments of 300000 each pass alone but are refused
    // together.
    return frames > limits_.mostFrames || lines > limits_.mostLines ? "too long" : "";
}

std::vector<nlohmann::json> Verifier::segments(const nlohmann::json& replay) {
    std::vector<nlohmann::json> all;
    if (replay.contains("before") && replay["before"].is_array())
        for (const nlohmann::json& segment : replay["before"]) all.push_back(segment);
    // Added even when nothing comes before it, so the list is never empty and play may take its
    // front.
    all.push_back(replay);
    return all;
}

Verifier::Played Verifier::playSegment(const std::string& mode, const nlohmann::json& segment,
                                       const nlohmann::json& replay, Verdict& times) const {
    Played played;
    std::string pattern = (scratchRoot() / "plonkit-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return played;
    // mkdtemp has written the real name over the X's in `pattern`. The mode can form a file name
    // because checkShape allows just the listed words.
    const std::filesystem::path dir = pattern, save = dir / "data" / (mode + ".sav");
    {
        // The inner block closes the script, so all its lines are written out before the game
        // reads them.
        std::ofstream script(dir / "input.txt");
        for (const auto& line : segment["input"]) script << line.get<std::string>() << '\n';
    }
    std::filesystem::create_directory(dir / "data");
    // A fresh game gets no save file at all. For a continued one, the temporary stream is closed
    // when the statement ends, before the child starts.
    if (const std::string from = text(segment, "from"); !from.empty())
        std::ofstream(save, std::ios::binary) << unhex(from);
    std::vector<std::string> arguments = {game_, "--headless"};
    for (std::string& a : replayArguments(mode, fieldOf(segment), fieldOf(replay))) arguments.push_back(std::move(a));
    for (const std::string& a : {std::string("--input"), (dir / "input.txt").string(), std::string("--data-dir"),
                                 (dir / "data").string(), std::string("--dump-state"), (dir / "dump.json").string()})
        arguments.push_back(a);
    played.status = runChild(arguments, limits_.cpuSeconds, times);
    // With exceptions off, a missing or broken dump gives a discarded value, which is no object,
    // and play refuses it.
    played.dump = nlohmann::json::parse(readFile(dir / "dump.json"), nullptr, false);
    // Must be read before the directory is removed.
    played.saved = hex(readFile(save));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return played;
}

Verdict Verifier::verify(const nlohmann::json& replay) const {
    Verdict verdict;
    verdict.refusal = checkShape(replay);
    return verdict.refusal.empty() ? play(replay) : verdict;
}

Verdict Verifier::play(const nlohmann::json& replay) const {
    Verdict verdict;
    verdict.mode = replay["mode"].get<std::string>();
    const std::vector<nlohmann::json> chain = segments(replay);
    // No earlier segment could have produced a save that the first one starts from.
    if (!text(chain.front(), "from").empty()) {
        verdict.refusal = "the chain does not start with a fresh game";
        return verdict;
    }
    Played played;
    for (size_t i = 0; i < chain.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        // Compared before the segment is played, so a broken link costs no run. Together with the
        // check after each run, it ties every later start to a save the game really wrote.
        if (i > 0 && text(chain[i], "from") != text(chain[i - 1], "saved")) {
            verdict.refusal = "the chain's saved record does not match: segment " + number +
                              " does not start from the game segment " + std::to_string(i) + " saved";
            return verdict;
        }
        played = playSegment(verdict.mode, chain[i], replay, verdict);
        if (played.status != 0 || !played.dump.is_object() || !played.dump.contains("game")) {
            verdict.refusal = played.status == STOPPED   ? "the replay took too long to play"
                              : played.status == CRASHED ? "the replay crashed the game"
                              : played.status == USAGE   ? "the replay's start is not one the game can take"
                                                         : "the replay does not play";
            return verdict;
        }
        // The last segment's save is not compared, as nothing continues from it.
        if (i + 1 < chain.size() && played.saved != text(chain[i], "saved")) {
            verdict.refusal = "the chain's saved record does not match: segment " + number + " saves another game";
            return verdict;
        }
    }
    const int64_t claimed = replay["score"].get<int64_t>();
    // Set before the checks below, so a refusal for a wrong score or an unfinished game still
    // carries the score reached.
    verdict.score = played.dump["game"].value("score", int64_t{0});
    if (!played.dump["game"].value("gameOver", false)) {
        verdict.refusal = "the replay never ends: the game is not lost at its last frame";
    } else if (verdict.score != claimed) {
        verdict.refusal = endsAtOtherScore(verdict.score, claimed);
    }
    return verdict;
}
