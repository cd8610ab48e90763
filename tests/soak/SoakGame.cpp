/*
 * Plays one bot-driven game in this process and turns its outcome into a status, a SoakEnd and a
 * replay script. After start has launched the game, play loops: dump and check the state when due,
 * ask the bot for events, write and deliver them, run a frame. A problem is a non-empty string
 * that travels up to run, which ends the script with it; an empty string means that nothing was
 * found wrong.
 */
#include "SoakGame.h"

#include "Bot.h"
#include "DumpChecks.h"
#include "Frontends.h"
#include "ModeStart.h"

#include "App/GameApp.h"
#include "App/StateDump.h"
#include "Core/ModeSave.h"
#include "Core/ModeTable.h"

#include <pk/base/Log.h>
#include <pk/base/Random.h>
#include <pk/files/FileUtils.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Ten checks a second of play, and one whenever the bot chooses its next move; each dump walks
// the whole scene.
constexpr unsigned long CHECK_EVERY = 6;
// A lost game is watched this long for a continue before the game ends.
constexpr unsigned long WATCH_AFTER_LOSS = 300;
// The log lines a failed script keeps, as comments.
constexpr size_t LOG_TAIL = 30;

class Soak {
public:
    explicit Soak(const SoakGame& game) : game_(game), bot_(game.seed) {}

    int run(SoakEnd& end) {
        // Stands unless play sees a lost game through to its end or a problem turns up.
        end.reason = SoakEnd::FRAME_LIMIT;
        std::string problem = play(end);
        // Reads a file in the data folder, so it has to come before the folder is removed below.
        if (problem.empty()) problem = checkSavedAfterLoss();
        end.frames = frontend_ ? frontend_->framesRun() : 0;
        if (!problem.empty()) end.reason = SoakEnd::FAILED;
        std::filesystem::remove_all(dataDir_);
        if (problem.empty()) {
            script_.close();
            if (!game_.keepScript) std::filesystem::remove(game_.scriptPath);
            return 0;
        }
        fail(problem);
        return 1;
    }

private:
    std::string play(SoakEnd& end) {
        if (!start()) return "the game does not launch";
        Json dump;
        unsigned long lostAt = 0;
        while (frontend_->framesRun() < game_.maxFrames) {
            const unsigned long frame = frontend_->framesRun();
            const double now = frontend_->now();
            // Also dumps when the bot is about to choose, so that it decides on the current state;
            // on other frames it is handed the last dump.
            if (frame % CHECK_EVERY == 0 || bot_.choosesAt(frame)) {
                std::optional<Json> parsed = Json::parse(StateDump::toJson(frame, now, sounds_));
                if (!parsed) return "the state dump is no JSON";
                dump = std::move(*parsed);
                if (std::string problem = checks_.check(dump); !problem.empty()) return problem;
                // Keeps the frame of the first dump that showed the loss, and goes back to 0 when
                // a later dump no longer counts as lost. A loss seen at frame 1200 ends the game
                // at the check on frame 1500.
                lostAt = checks_.sawLostGame() ? (lostAt ? lostAt : frame) : 0;
                if (lostAt && frame - lostAt >= WATCH_AFTER_LOSS) {
                    end.reason = SoakEnd::LOST;
                    break;
                }
            }
            for (const ScriptEvent& event : bot_.eventsFor(frame, now, dump)) {
                // Written before it is delivered, so an event that crashes the game is already in
                // the script.
                write(event);
                frontend_->deliver(event);
            }
            frontend_->runFrame();
        }
        return "";
    }

    bool start() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plonkit-soak-XXXXXX").string();
        // mkdtemp replaces the X's in place, which is why the pattern is a modifiable string.
        if (!mkdtemp(pattern.data())) return false;
        dataDir_ = pattern;
        pk::setLogSink([this](const std::string& line) {
            logTail_.push_back(line);
            if (logTail_.size() > LOG_TAIL) logTail_.pop_front();
        });
        pk::FileUtils::getInstance()->setResourceRoot(PK_RESOURCE_DIR);
        pk::FileUtils::getInstance()->setWritablePath(dataDir_);
        // Seeded before the mode is chosen and the game launched, with the seed that the bot uses
        // and the replay command names, so that a replay draws the same numbers.
        pk::seedRandomEngine(game_.seed);
        script_.open(game_.scriptPath, std::ios::trunc);
        script_ << "# plonkit soak game: " << game_.mode << ", seed " << game_.seed << ". Replay it with\n#   "
                << game_.plonkitPath << " --headless --mode " << game_.mode << " --seed " << game_.seed
                << " --data-dir \"$(mktemp -d)\" --input " << game_.scriptPath << "\n";
        script_.flush();
        Options options;
        options.headless = true;
        options.mode = game_.mode;
        std::string error;
        startChosenMode(game_.mode, app_);
        frontend_ = launchHeadless(app_, options, error);
        return frontend_ != nullptr;
    }

    // Flushed line by line, so that a crash keeps every line up to it.
    void write(const ScriptEvent& event) {
        script_ << formatScriptLine(event) << "\n";
        script_.flush();
    }

    // The game-over must leave nothing to continue: the file may hold the lost game only as over.
    std::string checkSavedAfterLoss() const {
        // A loss still showing when the frame limit cut the watch short is checked too.
        if (!checks_.sawLostGame() || !frontend_) return "";
        // The bot may have gone through the menu to another mode than the one it started in.
        const int lost = checks_.lostMode();
        if (lost < 0 || lost >= static_cast<int>(MODE_COUNT)) return "";
        std::ifstream in(dataDir_ / MODES[static_cast<size_t>(lost)].saveFile, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::optional<ModeSave> save = ModeSave::fromBytes(bytes);
        // Equal scores tie the saved game to the lost one; a new game begun since may rightly be
        // continued. A score of 0 proves nothing, as a fresh game has it too.
        if (save && save->canContinue && save->score == checks_.lostScore() && checks_.lostScore() > 0) {
            return "the lost game is saved as one to continue (score " + std::to_string(save->score) + ")";
        }
        return "";
    }

    // Also runs when the launch failed, so the frontend may be null; frame and time are then 0.
    void fail(const std::string& problem) {
        const double now = frontend_ ? frontend_->now() : 0;
        std::fprintf(stderr, "soak %s seed %u: %s\n", game_.mode.c_str(), game_.seed, problem.c_str());
        script_ << "# FAILED at frame " << (frontend_ ? frontend_->framesRun() : 0) << ": " << problem << "\n";
        script_ << "# the game's last log lines:\n";
        for (const std::string& line : logTail_) script_ << "#   " << line << "\n";
        char time[32];
        // Six fixed decimals keep the exact moment: a stream's default format would turn
        // 1234.567890 into 1234.57, and the replay would dump the state too late.
        std::snprintf(time, sizeof time, "%.6f", now);
        script_ << time << " dump -\n" << time << " quit\n";
        script_.close();
    }

    const SoakGame& game_;
    Bot bot_;
    DumpChecks checks_;
    GameApp app_;
    std::unique_ptr<Frontend> frontend_;
    std::filesystem::path dataDir_;
    std::ofstream script_;
    std::deque<std::string> logTail_;
    StateDump::SoundMark sounds_;
};

} // namespace

int playSoakGame(const SoakGame& game, SoakEnd& end) { return Soak(game).run(end); }
