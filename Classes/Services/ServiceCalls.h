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
/// The calls kept, oldest first.
const std::vector<ServiceCall>& recorded();
/// How many calls were recorded since the last clear, kept or not: a reader's place.
size_t count();
/// The calls kept from place `from` on.
std::vector<ServiceCall> since(size_t from);
/// Forgets every call; places start again at 0.
void clear();

} // namespace ServiceCalls
