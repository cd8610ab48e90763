/*
 * Loads a shared library from the executable's own folder, wherever the program was started, and
 * looks up one symbol in it.
 */
#include "ProgramModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

const void* programModuleEntry(const char* file, const char* symbol, std::string& error) {
    std::error_code ignored;
    const std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path() / file;
    // The handle is never closed, so the returned entry stays valid.
    void* module = dlopen(beside.c_str(), RTLD_LAZY | RTLD_LOCAL);
    const void* entry = module ? dlsym(module, symbol) : nullptr;
    if (!entry) {
        // dlerror has nothing to say when a symbol exists but its value is null, hence the
        // fallback text.
        const char* why = dlerror();
        error = why ? why : std::string(file) + " has no " + symbol;
    }
    return entry;
}
