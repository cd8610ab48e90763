#pragma once
// What the score service asks a replay worker (`plonkit --replay-worker`) over a local socket: one
// headless run's arguments and the limits its process is held to. The worker answers with the
// run's wait status.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ReplayRequest {
    /// The run's command line, the program's name first.
    std::vector<std::string> arguments;
    uint32_t cpuSeconds = 10;
    uint32_t wallSeconds = 30;
    /// Bytes of address space the run may take; 0 for no limit.
    uint64_t mostMemory = 0;
};

/// The worker's answer when it could not start the run at all.
constexpr int32_t NOT_RUN = -1;

bool writeReplayRequest(int socket, const ReplayRequest& request);
/// Nothing at the end of the stream, or when what came is no request.
std::optional<ReplayRequest> readReplayRequest(int socket);
bool writeReplayStatus(int socket, int32_t status);
std::optional<int32_t> readReplayStatus(int socket);
