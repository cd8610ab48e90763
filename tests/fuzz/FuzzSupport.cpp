/*
 * Sets up the scratch folder once per process and points the engine's file access at it; the other
 * helpers build on that folder.
 */
#include "FuzzSupport.h"

#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fuzz {

namespace {

// Removed when the run ends normally; a crash leaves it for a look.
struct ScratchFolder {
    std::string path;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& scratchDir() {
    static const ScratchFolder folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "plonkit-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("cannot make a scratch folder");
        pattern += '/';
        pk::setLogSink([](const std::string&) {});
        pk::FileUtils::getInstance()->setWritablePath(pattern);
        pk::FileUtils::getInstance()->addSearchPath(pattern);
        // Returned without a copy, since the destructor of a temporary would delete the folder
        // just made.
        return ScratchFolder{pattern};
    }();
    return folder.path;
}

const std::string& writeScratch(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(scratchDir() + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The stream closes on return, so the caller can read the file at once. The result is the
    // caller's own string and lives no longer than it.
    return name;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace fuzz
