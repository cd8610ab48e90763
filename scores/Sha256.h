#pragma once
// The service's one hash: player keys, replays and game starts are kept by theirs.

#include <string>

/// The hex SHA-256 of the text.
std::string sha256(const std::string& text);
