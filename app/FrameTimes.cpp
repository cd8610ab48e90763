/*
 * Writes a timestamp per record() call to a file held from open() until destruction.
 */
#include "FrameTimes.h"

#include <pk/base/Log.h>

#include <cerrno>
#include <cstring>
#include <time.h>

bool FrameTimes::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) pk::log("%s: cannot write the frame times: %s", path.c_str(), std::strerror(errno));
    return file_ != nullptr;
}

FrameTimes::~FrameTimes() {
    if (file_) std::fclose(file_);
}

void FrameTimes::record() {
    if (!file_) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanoseconds are padded to nine digits, so 5 s and 42 ns gives 5.000000042.
    std::fprintf(file_, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
}
