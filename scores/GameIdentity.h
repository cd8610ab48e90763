#pragma once
// What decides a submitted game: where its generators began, the chain it continues, and the
// input it heard. Frames played on after the loss, or the lines they carry, decide nothing, so
// a public replay padded past its end is the same game as the one it was copied from.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

struct GameIdentity {
    /// The hash of the game's start: its mode, its generators' state (the seed without one), the
    /// saved game it continues, its frame's size, the time mode's best, and each earlier segment
    /// of its chain.
    /// Games with another start are other games.
    std::string startHash;
    /// The last segment's input as the game parses it, one "FRAME EVENT ARGS" a line.
    std::vector<std::string> input;
    unsigned long frames = 0;
};

/// Nothing when the replay is not well formed enough to say (the verifier then says why).
std::optional<GameIdentity> identify(const nlohmann::json& replay);
/// The start hash alone, which reads no input but the chain's before it: a game is looked up by
/// it, and its input is read only when a kept game shares it.
std::optional<std::string> startHash(const nlohmann::json& replay);
/// Two games of the same start are one game when the input of the shorter, up to its end, is
/// the input of the longer up to that frame: both were lost there, by the same play.
bool sameGame(const GameIdentity& a, const GameIdentity& b);
/// The game `kept` (lost at its end, as every kept game is) is `game` when they are the same game
/// and `game` runs at least as long: then it is lost there too, and no replay needs to show it.
bool covers(const GameIdentity& game, const GameIdentity& kept);
/// The start hash of a kept replay's text; empty when it has none.
std::string startHashOf(const std::string& replay);
