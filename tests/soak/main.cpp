// plonkit_soak: the soak bot. Plays many games of every playable mode, each in a process of its
// own, and reports those whose checks failed or that crashed, hung or tripped a sanitizer; each
// leaves a script that replays it with plonkit --input. See --help.

#include "SoakGame.h"

#include "Core/ModeTable.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The defaults quoted here repeat those in Settings, so a change to one needs the other.
constexpr const char* HELP = R"(plonkit_soak: the bot plays random games and checks every state dump.
  --games N      games per mode (default 10)
  --mode NAME    a mode to play (repeat for more; default every mode)
  --seed N       the first game's seed (default 1); game i plays seed N + i
  --frames N     most frames a game lasts (default 36000, ten minutes of play)
  --jobs N       games at once (default the number of cores)
  --timeout S    wall-clock seconds before a game counts as hung (default 600)
  --out DIR      where failed games leave their scripts (default soak-failures)
  --keep         keep the scripts of passing games too
Exit status 0 when every game passed, 1 when one failed, 2 for a bad option.
)";

struct Settings {
    int games = 10;
    std::vector<std::string> modes;
    uint32_t seed = 1;
    unsigned long frames = 36000;
    // hardware_concurrency may return 0 when the number is unknown; parse then refuses the
    // settings unless --jobs gives one.
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
    int timeout = 600;
    std::string out = "soak-failures";
    bool keep = false;
};

// False means the caller should print the help and exit with 2. atoi turns text that is no number
// into 0, so "--games x" is caught by the range test at the end.
bool parse(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            std::fputs(HELP, stdout);
            std::exit(0);
        }
        if (option == "--keep") {
            s.keep = true;
            continue;
        }
        // From here on an option needs a value, and the next argument is taken whatever it looks
        // like: "--jobs --keep" reads "--keep" as 0 jobs and is refused.
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (option == "--games") s.games = std::atoi(value);
        else if (option == "--mode") s.modes.push_back(value);
        else if (option == "--seed") s.seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        else if (option == "--frames") s.frames = std::strtoul(value, nullptr, 10);
        else if (option == "--jobs") s.jobs = std::atoi(value);
        else if (option == "--timeout") s.timeout = std::atoi(value);
        else if (option == "--out") s.out = value;
        else return false;
    }
    return s.games > 0 && s.jobs > 0 && s.frames > 0 && s.timeout > 0;
}

// Set by SIGINT or SIGTERM: a long run stops starting games, lets the running ones end and reports.
volatile std::sig_atomic_t stopping = 0;

struct Running {
    SoakGame game;
    // The read end of the child's pipe, open until finish closes it.
    int resultPipe;
    // A steady clock, so that setting the system time cannot make a game look hung.
    std::chrono::steady_clock::time_point started;
};

constexpr int PROGRESS_EVERY = 1000;

// The counts for one mode. The ends array is sized by FAILED, which must stay the last reason in
// SoakEnd.
struct Tally {
    int games = 0, failed = 0;
    double frames = 0;
    /// By SoakEnd::Reason.
    int ends[SoakEnd::FAILED + 1] = {};
};

// Runs games in child processes, at most settings_.jobs at once. start forks a game and enters it
// in running_, reap collects those that ended or ran out of time, and finish adds each result to
// its mode's tally for report. A child sends its frames and reason through a pipe, while its exit
// status decides whether it passed.
class Pool {
public:
    explicit Pool(const Settings& settings) : settings_(settings) {}

    int run(std::deque<SoakGame> queue) {
        // Children inherit these handlers, so a Ctrl-C that reaches them too just sets their own
        // copy of the flag and they play on to their end.
        std::signal(SIGINT, [](int) { stopping = 1; });
        std::signal(SIGTERM, [](int) { stopping = 1; });
        // After a stop the queue no longer counts, but the loop goes on until the last running
        // game is collected.
        while ((!queue.empty() && !stopping) || !running_.empty()) {
            while (!queue.empty() && !stopping && static_cast<int>(running_.size()) < settings_.jobs) {
                start(queue.front());
                queue.pop_front();
            }
            reap();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return report();
    }

private:
    void start(const SoakGame& game) {
        int fds[2];
        if (pipe(fds) != 0) std::exit(1);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            SoakEnd end;
            const int status = playSoakGame(game, end);
            // Frames, then the reason's number: "36000 1" is a game that reached a limit of 36000
            // frames.
            const std::string result = std::to_string(end.frames) + " " + std::to_string(end.reason);
            if (write(fds[1], result.data(), result.size()) < 0) _exit(3);
            // _exit skips the exit handlers and stdio buffers copied from the parent, which could
            // otherwise print the parent's pending output a second time.
            _exit(status);
        }
        // The parent must give up its write end: with it open, the read in finish would wait
        // forever on a child that crashed without writing.
        close(fds[1]);
        running_[pid] = {game, fds[0], std::chrono::steady_clock::now()};
    }

    void reap() {
        for (auto it = running_.begin(); it != running_.end();) {
            int status = 0;
            const pid_t pid = it->first;
            const bool hung =
                std::chrono::steady_clock::now() - it->second.started > std::chrono::seconds(settings_.timeout);
            if (hung) kill(pid, SIGKILL);
            // A killed child is waited for, as it ends at once; for the others WNOHANG returns 0
            // while they run, and they stay for the next round.
            if (waitpid(pid, &status, hung ? 0 : WNOHANG) != pid) {
                ++it;
                continue;
            }
            finish(it->second, status, hung);
            it = running_.erase(it);
        }
    }

    void finish(const Running& run, int status, bool hung) {
        char text[32] = {};
        // The child has ended, so its short result is already in the pipe and one read gets it.
        // The byte left over keeps the text terminated for sscanf.
        const ssize_t got = read(run.resultPipe, text, sizeof text - 1);
        close(run.resultPipe);
        Tally& tally = tallies_[run.game.mode];
        ++tally.games;
        unsigned long frames = 0;
        // Stands when the child died before it could write a result; its frames then count as 0.
        int reason = SoakEnd::FAILED;
        if (got > 0) std::sscanf(text, "%lu %d", &frames, &reason);
        tally.frames += static_cast<double>(frames);
        if (reason >= 0 && reason <= SoakEnd::FAILED) ++tally.ends[reason];
        // A game that ended by itself just as its time ran out keeps its own exit status, so it
        // can still pass.
        const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (++finished_ % PROGRESS_EVERY == 0) {
            std::printf("soak: %d games played\n", finished_);
            std::fflush(stdout);
        }
        if (passed) return;
        ++tally.failed;
        // The order matters: a hung game was ended by SIGKILL and would otherwise be called
        // crashed, and WEXITSTATUS has a meaning only once a signal is ruled out.
        std::string why = hung                       ? "hung"
                          : WIFSIGNALED(status)      ? "crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                          : WEXITSTATUS(status) == 1 ? "a check failed"
                                                     : "exited with " + std::to_string(WEXITSTATUS(status));
        // With status 1 the game has written its own failure into the script. Otherwise the script
        // just breaks off, so the reason is appended after its last line.
        if (hung || WIFSIGNALED(status) || WEXITSTATUS(status) != 1) {
            if (std::FILE* script = std::fopen(run.game.scriptPath.c_str(), "a")) {
                std::fprintf(script, "# the game %s here\n", why.c_str());
                std::fclose(script);
            }
        }
        std::printf("soak %s seed %u: FAILED, %s; replay: %s\n", run.game.mode.c_str(), run.game.seed, why.c_str(),
                    run.game.scriptPath.c_str());
        std::fflush(stdout);
    }

    int report() const {
        int failed = 0;
        for (const auto& [mode, tally] : tallies_) {
            // Frames become hours at 60 a second: 36000 frames are 600 seconds, printed as 0.2.
            std::printf("soak %s: %d games, %d failed, %.1f hours of play (%d lost, %d at the frame limit)\n",
                        mode.c_str(), tally.games, tally.failed, tally.frames / 60 / 3600, tally.ends[SoakEnd::LOST],
                        tally.ends[SoakEnd::FRAME_LIMIT]);
            failed += tally.failed;
        }
        rusage children{};
        // Counts children that have been waited for, which holds for each game once run has
        // emptied running_.
        getrusage(RUSAGE_CHILDREN, &children);
        std::printf("soak: %.0f s of CPU time\n",
                    static_cast<double>(children.ru_utime.tv_sec + children.ru_stime.tv_sec));
        return failed ? 1 : 0;
    }

    const Settings& settings_;
    std::map<pid_t, Running> running_;
    std::map<std::string, Tally> tallies_;
    int finished_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parse(argc, argv, settings)) {
        std::fputs(HELP, stderr);
        return 2;
    }
    if (settings.modes.empty()) {
        for (const ModeEntry& mode : MODES) settings.modes.push_back(mode.name);
    }
    for (const std::string& mode : settings.modes) {
        if (!findModeNamed(mode)) {
            std::fprintf(stderr, "plonkit_soak: there is no mode '%s'\n", mode.c_str());
            return 2;
        }
    }
    // Made before the first game starts, since each game opens its script in it.
    std::filesystem::create_directories(settings.out);
    std::deque<SoakGame> queue;
    // Seeds in the outer loop, modes in the inner one, so a run stopped early has played the modes
    // about equally. With --seed 5 and 3 games, each mode gets seeds 5, 6 and 7.
    for (int i = 0; i < settings.games; ++i) {
        for (const std::string& mode : settings.modes) {
            SoakGame game;
            game.mode = mode;
            game.seed = settings.seed + static_cast<uint32_t>(i);
            game.maxFrames = settings.frames;
            // Absolute, so the replay command in the script works from another directory.
            game.scriptPath =
                std::filesystem::absolute(settings.out + "/" + mode + "-" + std::to_string(game.seed) + ".txt");
            game.plonkitPath = PK_PLONKIT;
            game.keepScript = settings.keep;
            queue.push_back(game);
        }
    }
    return Pool(settings).run(std::move(queue));
}
