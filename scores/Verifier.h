#pragma once
// Plays a submitted replay again with the game's own program, headless, in a child process held
// to CPU and memory limits (forked by a replay worker, see ReplayWorkers), and says what score it
// reaches or why it is refused. A continued game is played segment by segment, each from the saved
// game the one before it left.

#include "ReplayWorkers.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Verdict {
    /// Empty when the replay ends in a lost game at the score it claims; else the reason.
    std::string refusal;
    int64_t score = 0;
    std::string mode;
    /// Milliseconds waiting for a free replay worker, and playing in one.
    double waitedMs = 0;
    double playedMs = 0;
};

struct VerifierLimits {
    size_t mostLines = 200000;
    /// Two hours of play at 60 frames a second.
    unsigned long mostFrames = 2UL * 60 * 60 * 60;
    /// CPU seconds one replay may take.
    unsigned cpuSeconds = 10;
};

/// The refusal of a replay that reaches `reached` points where it claims `claimed`.
std::string endsAtOtherScore(int64_t reached, int64_t claimed);

class Verifier {
public:
    /// `game` is the plonkit program that replays.
    Verifier(std::string game, VerifierLimits limits);
    ~Verifier();
    /// checkShape, then play.
    Verdict verify(const nlohmann::json& replay) const;
    /// Plays a replay that checkShape has passed.
    Verdict play(const nlohmann::json& replay) const;
    /// Why the replay is not one the service can play (its version, mode, segments, lines), or
    /// empty: cheap, before anything plays.
    std::string checkShape(const nlohmann::json& replay) const;

private:
    /// What one segment's run left: the child's status (negative when stopped or crashed), its dump and the
    /// mode's saved game in hex.
    struct Played {
        int status = -1;
        nlohmann::json dump;
        std::string saved;
    };
    /// The chain's segments in order, the replay itself last.
    static std::vector<nlohmann::json> segments(const nlohmann::json& replay);
    /// One segment of `replay`, in a fresh directory holding the saved game it starts from; its
    /// wait and play times are added to `times`.
    Played playSegment(const std::string& mode, const nlohmann::json& segment, const nlohmann::json& replay,
                       Verdict& times) const;
    /// Runs the program in a fresh directory of its own; the child's exit status, STOPPED when it
    /// was stopped for its time, CRASHED when it died of anything else.
    int runChild(const std::vector<std::string>& arguments, unsigned cpuSeconds, Verdict& times) const;
    std::string game_;
    VerifierLimits limits_;
    std::unique_ptr<ReplayWorkers> workers_;
};
