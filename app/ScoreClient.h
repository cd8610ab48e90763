#pragma once
// Sends one replay to a score service and reads its answer.

#include <string>

struct ScoreAnswer {
    enum class Outcome {
        Ranked,     ///< the service replayed the game and ranked it
        Refused,    ///< the service replayed it and said no: sending again would not help
        Unreachable ///< no answer, a fault of the service or too many requests: try later
    };
    Outcome outcome = Outcome::Unreachable;
    /// One line for the log: the verified score and rank, the refusal's reason, or why no answer came.
    std::string text;
};

/// What an HTTP status from the service means for the replay.
inline ScoreAnswer::Outcome outcomeOf(int status) {
    constexpr int TOO_MANY_REQUESTS = 429;
    if (status >= 200 && status < 300) return ScoreAnswer::Outcome::Ranked;
    if (status == 0 || status >= 500 || status == TOO_MANY_REQUESTS) return ScoreAnswer::Outcome::Unreachable;
    return ScoreAnswer::Outcome::Refused;
}

/// POSTs the replay to BASE_URL/v1/games; blocks for at most a few seconds.
ScoreAnswer postReplay(const std::string& baseUrl, const std::string& replayJson);
