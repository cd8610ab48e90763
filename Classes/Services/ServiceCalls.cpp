#include "Services/ServiceCalls.h"

#include <algorithm>
#include <utility>

namespace ServiceCalls {
namespace {

struct Record {
    std::vector<ServiceCall> kept;
    /// Calls dropped from the front to keep the record small.
    size_t dropped = 0;
};

Record& store() {
    static Record calls;
    return calls;
}

} // namespace

void record(std::string name, std::vector<std::string> args) {
    Record& calls = store();
    if (calls.kept.size() >= MAX_KEPT) {
        calls.kept.erase(calls.kept.begin(), calls.kept.begin() + MAX_KEPT / 2);
        calls.dropped += MAX_KEPT / 2;
    }
    calls.kept.push_back({std::move(name), std::move(args)});
}

const std::vector<ServiceCall>& recorded() { return store().kept; }

size_t count() { return store().dropped + store().kept.size(); }

std::vector<ServiceCall> since(size_t from) {
    const Record& calls = store();
    // A place from before a clear, or among the dropped calls, reads from the oldest kept.
    const size_t first = from > count() ? 0 : std::max(from, calls.dropped) - calls.dropped;
    return {calls.kept.begin() + static_cast<std::ptrdiff_t>(first), calls.kept.end()};
}

void clear() { store() = Record{}; }

} // namespace ServiceCalls
