#include "Store.h"

std::unique_ptr<Store> openStore(const std::string& url, const std::string& file) {
    return url.empty() ? openSqliteStore(file) : openPostgresStore(url);
}
