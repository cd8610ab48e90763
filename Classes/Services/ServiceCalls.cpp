#include "Services/ServiceCalls.h"

#include <utility>

namespace ServiceCalls {
namespace {

std::vector<ServiceCall>& calls() {
    static std::vector<ServiceCall> kept;
    return kept;
}

} // namespace

void record(std::string name, std::vector<std::string> args) {
    std::vector<ServiceCall>& kept = calls();
    if (kept.size() >= MAX_KEPT) kept.erase(kept.begin(), kept.begin() + MAX_KEPT / 2);
    kept.push_back({std::move(name), std::move(args)});
}

const std::vector<ServiceCall>& recorded() { return calls(); }

std::vector<ServiceCall> take() { return std::exchange(calls(), {}); }

void clear() { calls().clear(); }

} // namespace ServiceCalls
