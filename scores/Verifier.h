#pragma once
// Plays a submitted replay again with the game's own program, headless, in a child process held
// to CPU and memory limits, and says what score it reaches or why it is refused. A continued
// game is played segment by segment, each from the saved game the one before it left.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct Verdict {
    /// Empty when the replay ends in a lost game at the score it claims; else the reason.
    std::string refusal;
    int64_t score = 0;
    std::string mode;
};

struct VerifierLimits {
    size_t mostLines = 200000;
    /// Two hours of play at 60 frames a second.
    unsigned long mostFrames = 2UL * 60 * 60 * 60;
    /// CPU seconds one replay may take.
    unsigned cpuSeconds = 10;
};

class Verifier {
public:
    /// `game` is the plonkit program that replays.
    Verifier(std::string game, VerifierLimits limits) : game_(std::move(game)), limits_(limits) {}
    Verdict verify(const nlohmann::json& replay) const;

private:
    /// What one segment's run left: the child's status (negative when stopped or crashed), its dump and the
    /// mode's saved game in hex.
    struct Played {
        int status = -1;
        nlohmann::json dump;
        std::string saved;
    };
    std::string checkShape(const nlohmann::json& replay) const;
    /// The chain's segments in order, the replay itself last.
    static std::vector<nlohmann::json> segments(const nlohmann::json& replay);
    Played play(const std::string& mode, const nlohmann::json& segment) const;
    std::string game_;
    VerifierLimits limits_;
};
