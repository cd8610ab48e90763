#pragma once
// A record of the service calls the game made (analytics, sharing, scores, ads, ...), by name and
// arguments, so that automated runs and tests can see them without anything being opened.

#include <string>
#include <vector>

struct ServiceCall {
    std::string name;
    std::vector<std::string> args;
    bool operator==(const ServiceCall&) const = default;
};

namespace ServiceCalls {

/// Keeps the most recent calls only: a long session without readers stays small.
constexpr size_t MAX_KEPT = 1000;

void record(std::string name, std::vector<std::string> args = {});
const std::vector<ServiceCall>& recorded();
/// The calls recorded since the last take, which forgets them.
std::vector<ServiceCall> take();
void clear();

} // namespace ServiceCalls
