#pragma once
// Whole-file reads and writes of the small binary records in the writable directory.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SaveFile {

/// The writable directory followed by the name.
std::string pathOf(const std::string& name);

/// At most `maxBytes` from the start of the file; nullopt when it cannot be opened.
std::optional<std::vector<uint8_t>> readPrefix(const std::string& path, size_t maxBytes);

/// Writes a temporary file beside `path` and renames it over the old one, so a write that is
/// cut short leaves the previous file whole. False (with a log line naming the file) on failure.
bool writeReplacing(const std::string& path, const std::vector<uint8_t>& bytes);

/// Removes the temporary file a write of `path` cut short by a kill or a power loss left behind.
void removeStaleTemporary(const std::string& path);

} // namespace SaveFile
