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
std::string renderPage(const std::vector<Board>& boards);
