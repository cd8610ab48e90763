#pragma once
// A whole file's bytes as text: empty when it cannot be read, which a test's comparison shows.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pktest {

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace pktest
