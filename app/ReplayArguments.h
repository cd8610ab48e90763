#pragma once
// How a replay's segment becomes a headless run of the program: which of its fields are which
// options. The service's verifier and the page that watches a replay play it through the same
// table, so both play exactly the game the player played.

#include <functional>
#include <string>
#include <vector>

struct ReplayOption {
    /// The segment's field, a whole number or text.
    const char* field;
    const char* option;
};

/// Every field that becomes an option, in the order the options are written.
extern const std::vector<ReplayOption> REPLAY_OPTIONS;

/// The options that play one segment of a game of `mode`: `field` gives a field's value as text,
/// empty when the segment has none (its option is then left out).
std::vector<std::string> replayArguments(const std::string& mode,
                                         const std::function<std::string(const char* field)>& field);
