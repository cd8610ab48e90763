#pragma once
// Opens a link in the player's default browser (xdg-open) without tying the game to it: the
// browser's output, which is its own business, goes to a file instead of the player's terminal.

#include <filesystem>
#include <string>

/// Starts the opener for `link` with its output appended to `output` (empty: discarded) and
/// returns at once; false with `error` set when it cannot be started.
bool openInBrowser(const std::string& link, const std::filesystem::path& output, std::string& error);
