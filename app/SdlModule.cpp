// The program's side of the window module: the first window or picture loads it from beside the
// program; without it (a build without SDL2) both say so.

#include "ProgramModule.h"
#include "SdlModule.h"

#include <pk/base/Log.h>

namespace {

const SdlModuleEntry* loadModule(std::string& error) {
    static const SdlModuleEntry* entry = nullptr;
    static std::string problem;
    if (entry || !problem.empty()) {
        error = problem;
        return entry;
    }
    entry = static_cast<const SdlModuleEntry*>(programModuleEntry(PK_SDL_MODULE, "PLONKIT_SDL_MODULE", problem));
    if (!entry) problem = "this build has no SDL2 window module (" + problem + ")";
    error = problem;
    return entry;
}

} // namespace

std::unique_ptr<Frontend> launchWindowed(pk::Application& app, const Options& options, std::string& error) {
    const SdlModuleEntry* module = loadModule(error);
    if (!module) {
        // The reason from loadModule has no full stop, so that each caller can add what it means
        // for the player.
        error += ", so it cannot open a window; run with --headless";
        return nullptr;
    }
    return module->openWindow(app, options, error);
}

bool saveDrawListPng(const pk::DrawList& list, const std::string& path) {
    std::string error;
    const SdlModuleEntry* module = loadModule(error);
    if (!module) {
        pk::log("%s: %s, so it cannot draw screenshots", path.c_str(), error.c_str());
        return false;
    }
    return module->savePicture(list, path);
}
