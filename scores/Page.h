#pragma once
// The service's one page: every mode's leaderboard, this week and all time, each entry linking
// its replay, and a form to rename a player with its key.

#include "Store.h"

#include <string>
#include <vector>

struct Board {
    std::string mode;
    std::string period;
    std::vector<Entry> entries;
};

/// Text made safe to stand in HTML, in an element or an attribute.
std::string escapeHtml(const std::string& text);
/// `watchLink` is where a game's id is appended to watch it (the game's page with ?replay=);
/// empty, the entries link the replays' JSON.
std::string renderPage(const std::vector<Board>& boards, const std::string& watchLink);
