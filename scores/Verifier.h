#pragma once
// Plays a submitted replay again with the game's own program, headless, in a child process held
// to CPU, memory and wall-clock limits, and says what score it reaches or why it is refused.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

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
    std::string checkShape(const nlohmann::json& replay) const;
    std::string game_;
    VerifierLimits limits_;
};
