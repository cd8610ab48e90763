#pragma once
// Parts of the program that need large libraries (the window's SDL, the score sender's HTTP and
// TLS) live in modules beside it, loaded on first use, so that a run that never needs them never
// loads those libraries or pays for their memory.

#include <string>

/// The entry named `symbol` of the module `file` in the program's own folder, loading the module
/// if need be; null with `error` saying why when the module is missing or has no such entry.
const void* programModuleEntry(const char* file, const char* symbol, std::string& error);
