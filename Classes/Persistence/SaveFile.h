#pragma once
// Whole-file reads and writes of the small binary records in the writable directory.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace SaveFile {

/// The writable directory followed by the name.
std::string pathOf(const std::string& name);

/// At most `maxBytes` from the start of the file; nullopt when it cannot be opened.
std::optional<std::vector<uint8_t>> readPrefix(const std::string& path, size_t maxBytes);

/// Replaces the file with `bytes` through the engine's file writer: a write cut short leaves the
/// previous file whole, an unchanged file is not rewritten, and the write may finish after this
/// returns. `written` hears whether the bytes reached the disk (a failure logs a line naming the file).
void writeReplacing(const std::string& path, std::vector<uint8_t> bytes,
                    std::function<void(bool written)> written = {});

/// Removes the temporary file a write of `path` cut short by a kill or a power loss left behind.
void removeStaleTemporary(const std::string& path);

} // namespace SaveFile
