#pragma once
// The saved-file targets start each input from an empty writable directory holding only the
// input, under the name the game reads it from, and read the game's files back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

/// Empties the writable directory, then writes the input as `name`.
void onlyFile(const std::string& name, const uint8_t* data, size_t size);
/// The file of the writable directory as it is on disk now.
std::vector<uint8_t> fileBytes(const std::string& name);

} // namespace fuzz
