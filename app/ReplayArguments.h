#pragma once
// How a replay's fields become the plonkit command line that plays one of its segments: every
// runner of replays (the score service's verifier, the page that watches them) goes through this
// one table, so a field a replay gains is passed on by all of them alike.

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// A segment's field as text (a number's digits, a string's contents), or nothing when absent.
using ReplayField = std::function<std::optional<std::string>(const char* name)>;

/// "--mode MODE" and, for each field of the segment that has an option, "--option VALUE": the
/// seed, the generators' start state, the best score it began with, its length in frames and the
/// frame's size. Earlier runs of replays sent before each run kept its own frame size have none:
/// theirs is `replay`'s (the replay's top level, its last run).
std::vector<std::string> replayArguments(const std::string& mode, const ReplayField& segment,
                                         const ReplayField& replay);
