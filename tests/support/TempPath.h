#pragma once
// A path in a temp folder that no other test run on the machine uses at the same time (several
// build directories run their suites at once), removed when the test process ends.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace pktest {

inline std::filesystem::path tempPath(const std::string& name) {
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("plonkit-test-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path / name;
}

} // namespace pktest
