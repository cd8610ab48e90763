#include "Persistence/SaveFile.h"

#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace SaveFile {
namespace {

// Data reaches the disk before the rename makes it the file, so a power loss cannot leave a
// renamed but empty record behind.
bool writeAndSync(FILE* file, const std::vector<uint8_t>& bytes) {
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    return std::fclose(file) == 0 && written;
}

std::string temporaryOf(const std::string& path) { return path + ".tmp"; }

} // namespace

std::string pathOf(const std::string& name) { return pk::FileUtils::getInstance()->getWritablePath() + name; }

std::optional<std::vector<uint8_t>> readPrefix(const std::string& path, size_t maxBytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes(maxBytes);
    bytes.resize(std::fread(bytes.data(), 1, maxBytes, file));
    std::fclose(file);
    return bytes;
}

bool writeReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temporary = temporaryOf(path);
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        pk::log("%s: cannot write (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    if (!writeAndSync(file, bytes) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        pk::log("%s: cannot write (%s)", path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    pk::FileUtils::getInstance()->flushWritablePath();
    return true;
}

void removeStaleTemporary(const std::string& path) {
    const std::string temporary = temporaryOf(path);
    if (std::remove(temporary.c_str()) == 0) pk::log("%s: removed what a write cut short left", temporary.c_str());
}

} // namespace SaveFile
