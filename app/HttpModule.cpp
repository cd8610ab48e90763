// The program's side of the score sender's module: the first send loads it from beside the
// program; without it, every send is unreachable and its replay waits in the outbox.

#include "HttpModule.h"
#include "ProgramModule.h"

#include <mutex>

namespace {

const HttpModuleEntry* loadModule(std::string& problem) {
    static std::once_flag loaded;
    static const HttpModuleEntry* entry = nullptr;
    static std::string why;
    // Sends run on the sender's worker; the first of them loads the module, once.
    std::call_once(loaded, [] {
        entry = static_cast<const HttpModuleEntry*>(programModuleEntry(PK_HTTP_MODULE, "PLONKIT_HTTP_MODULE", why));
    });
    problem = why;
    return entry;
}

} // namespace

ScoreAnswer postReplay(const std::string& baseUrl, const std::string& replayJson) {
    std::string problem;
    const HttpModuleEntry* module = loadModule(problem);
    if (!module) return {ScoreAnswer::Outcome::Unreachable, "this build has no HTTP module (" + problem + ")"};
    return module->post(baseUrl, replayJson);
}
