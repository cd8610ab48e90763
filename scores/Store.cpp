/*
 * Picks the storage backend by whether a database URL was given, and ranks rows as they are
 * appended.
 */
#include "Store.h"

#include <utility>

std::unique_ptr<Store> openStore(const std::string& url, const std::string& file) {
    return url.empty() ? openSqliteStore(file) : openPostgresStore(url);
}

void addRanked(std::vector<Entry>& entries, Entry entry) {
    const bool tied = !entries.empty() && entries.back().score == entry.score;
    // Scores 90, 90, 80 get ranks 1, 1, 3.
    entry.rank = tied ? entries.back().rank : static_cast<int64_t>(entries.size()) + 1;
    entries.push_back(std::move(entry));
}
