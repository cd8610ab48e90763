/*
 * Reads a bounded prefix with C file calls and leaves replacing files to the engine's writer.
 * Nothing here interprets the bytes; callers check length and content.
 */
#include "Persistence/SaveFile.h"

#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>
#include <pk/files/FileWriter.h>

#include <cstdio>

namespace SaveFile {

std::string pathOf(const std::string& name) { return pk::FileUtils::getInstance()->getWritablePath() + name; }

std::optional<std::vector<uint8_t>> readPrefix(const std::string& path, size_t maxBytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes(maxBytes);
    // Shrinks the buffer to what was really read, so a short file gives fewer bytes and an empty
    // one an empty vector, not nullopt.
    bytes.resize(std::fread(bytes.data(), 1, maxBytes, file));
    std::fclose(file);
    return bytes;
}

void writeReplacing(const std::string& path, std::vector<uint8_t> bytes, std::function<void(bool)> written) {
    pk::FileWriter::getInstance()->writeReplacing(path, std::move(bytes), std::move(written));
}

void removeStaleTemporary(const std::string& path) {
    const std::string temporary = pk::FileWriter::temporaryPathOf(path);
    // Failure is the usual case, with no leftover to remove, so only success is logged.
    if (std::remove(temporary.c_str()) == 0) pk::log("%s: removed what a write cut short left", temporary.c_str());
}

} // namespace SaveFile
