/*
 * Posts one replay as JSON and turns the reply into an outcome, taken from the HTTP status alone,
 * and a line of text, taken from the body.
 */
#include "ScoreClient.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

// The game waits on the answer at its game over; a service that hangs must not hang the game.
constexpr time_t CONNECT_SECONDS = 2;
constexpr time_t ANSWER_SECONDS = 5;

std::string describe(const httplib::Response& response) {
    // With exceptions turned off, a body that is not JSON parses to a discarded value, which is no
    // object, so the status is reported instead.
    const nlohmann::json said = nlohmann::json::parse(response.body, nullptr, false);
    if (!said.is_object()) return "status " + std::to_string(response.status);
    if (said.contains("error")) return "the game was refused: " + said.value("error", std::string());
    return "the game was ranked: " + std::to_string(said.value("score", 0LL)) + " points, rank " +
           std::to_string(said.value("rank", 0LL));
}

} // namespace

ScoreAnswer postReplay(const std::string& baseUrl, const std::string& replayJson) {
    httplib::Client client(baseUrl);
    // Refused rather than Unreachable, so that ScoreServices does not queue the replay for another
    // try at this address.
    if (!client.is_valid()) return {ScoreAnswer::Outcome::Refused, "not a service address: " + baseUrl};
    client.set_connection_timeout(CONNECT_SECONDS);
    client.set_read_timeout(ANSWER_SECONDS);
    const httplib::Result result = client.Post("/v1/games", replayJson, "application/json");
    if (!result) return {ScoreAnswer::Outcome::Unreachable, httplib::to_string(result.error())};
    return {outcomeOf(result->status), describe(*result)};
}
