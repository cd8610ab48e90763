#pragma once
// What the fuzz targets share: a private scratch folder that is the search path and the
// writable directory, a way to hand the input to loaders that read files, and a failure that
// stops the run (libFuzzer keeps the input that caused it).

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

/// The scratch folder, made on first use, ending in a separator; also the engine's writable
/// directory and its first search path. The engine's log is silenced.
const std::string& scratchDir();
/// Writes the input to `name` in the scratch folder and returns the name.
const std::string& writeScratch(const std::string& name, const uint8_t* data, size_t size);
/// A broken promise (a round trip that does not hold): prints the reason and aborts.
[[noreturn]] void fail(const char* what);

} // namespace fuzz

#define FUZZ_CHECK(condition, what)                                                                                    \
    do {                                                                                                               \
        if (!(condition)) fuzz::fail(what);                                                                            \
    } while (false)
