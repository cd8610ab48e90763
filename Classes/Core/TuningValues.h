#pragma once
// The game's built-in balance numbers: points, speeds, durations, trigger counts and the level at
// which each piece shape joins the spawn pool. There is no configuration file.

#include <string_view>

namespace TuningValues {
/// The value of a key, compared as the whole text, case-sensitively; −1 for any other key.
float lookup(std::string_view key);
} // namespace TuningValues
