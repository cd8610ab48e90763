#pragma once
// A path in the temp directory that no other test run on the machine uses at the same time:
// several build directories (debug, sanitizers, other engineers') run their suites at once.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace pktest {

inline std::filesystem::path tempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
}

} // namespace pktest
