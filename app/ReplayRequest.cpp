/*
 * Carries replay requests and their answers over a stream socket as raw numbers and
 * length-prefixed strings. A request is the three limits, the argument count, then each argument's
 * size and bytes; the answer is a single int32_t. Nothing in the stream names a field, so writer
 * and reader must keep the same order and number widths.
 */
#include "ReplayRequest.h"

#include <cerrno>

#include <sys/socket.h>

namespace {

// Both ends run on one machine: numbers travel in its own byte order.
constexpr uint32_t MOST_ARGUMENTS = 256;
// 65536 bytes, checked before the string is resized, so a garbled size cannot ask for up to 4 GiB.
constexpr uint32_t MOST_ARGUMENT_BYTES = 1 << 16;

// send may take only part of the data, so the loop moves on by what went out; an interrupted call
// is repeated from the same place.
bool sendAll(int socket, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        // A worker or service gone away is an error here, not a SIGPIPE.
        const ssize_t sent = send(socket, at, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        at += sent;
        size -= size_t(sent);
    }
    return true;
}

// A stream closed halfway through a value counts as failure. Size 0 succeeds without calling recv,
// whose 0 would read as a closed stream; empty arguments depend on this.
bool receiveAll(int socket, void* data, size_t size) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = recv(socket, at, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        size -= size_t(got);
    }
    return true;
}

template <typename T>
bool sendNumber(int socket, T value) {
    return sendAll(socket, &value, sizeof value);
}

template <typename T>
bool receiveNumber(int socket, T& value) {
    return receiveAll(socket, &value, sizeof value);
}

} // namespace

// The fixed part is 4 + 4 + 8 + 4 = 20 bytes; an argument "--mode" then adds 4 + 6 = 10.
bool writeReplayRequest(int socket, const ReplayRequest& request) {
    // One buffer, one send: the worker reads a whole request without waiting on many small writes.
    std::string message;
    auto put = [&](const auto& value) { message.append(reinterpret_cast<const char*>(&value), sizeof value); };
    put(request.cpuSeconds);
    put(request.wallSeconds);
    put(request.mostMemory);
    // The cast fixes the width on the wire: put copies as many bytes as its argument's type has,
    // and size_t may be wider than the uint32_t read back.
    put(static_cast<uint32_t>(request.arguments.size()));
    for (const std::string& argument : request.arguments) {
        put(static_cast<uint32_t>(argument.size()));
        message += argument;
    }
    return sendAll(socket, message.data(), message.size());
}

std::optional<ReplayRequest> readReplayRequest(int socket) {
    ReplayRequest request;
    uint32_t count = 0;
    if (!receiveNumber(socket, request.cpuSeconds) || !receiveNumber(socket, request.wallSeconds) ||
        !receiveNumber(socket, request.mostMemory) || !receiveNumber(socket, count) || count > MOST_ARGUMENTS)
        return std::nullopt;
    request.arguments.resize(count);
    for (std::string& argument : request.arguments) {
        uint32_t size = 0;
        if (!receiveNumber(socket, size) || size > MOST_ARGUMENT_BYTES) return std::nullopt;
        argument.resize(size);
        if (!receiveAll(socket, argument.data(), size)) return std::nullopt;
    }
    return request;
}

bool writeReplayStatus(int socket, int32_t status) { return sendNumber(socket, status); }

// Nothing means the connection failed or closed, which differs from a received NOT_RUN.
std::optional<int32_t> readReplayStatus(int socket) {
    int32_t status = 0;
    if (!receiveNumber(socket, status)) return std::nullopt;
    return status;
}
