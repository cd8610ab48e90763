#include "ReplayWorker.h"

#include "App/GameApp.h"
#include "Program.h"
#include "ReplayRequest.h"

#include <pk/files/FileUtils.h>
#include <pk/render/BitmapFont.h>
#include <pk/render/SpriteFrame.h>
#include <pk/sched/Director.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void preloadFonts(const std::filesystem::path& directory) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
        if (entry.path().extension() == ".fnt")
            pk::BitmapFontCache::getInstance()->getFont("fonts/" + entry.path().filename().string());
}

// Parsed once here, the sheets and fonts every run loads are each child's from its start, and a
// run finds them held rather than parsing them again. Those of every resource directory, since
// the frame's size picks one. The worker itself never runs a game, so no run sees another's.
void preloadResources(const std::string& resourceRoot) {
    pk::FileUtils* files = pk::FileUtils::getInstance();
    files->setResourceRoot(resourceRoot);
    files->setResourcesFixed(true);
    for (const GameApp::Resource* resource :
         {&GameApp::SMALL_RESOURCE, &GameApp::MEDIUM_RESOURCE, &GameApp::LARGE_RESOURCE}) {
        files->setSearchPaths({resource->directory});
        for (const char* sheet : GameApp::SPRITE_SHEETS)
            pk::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        preloadFonts(std::filesystem::path(resourceRoot) / resource->directory / "fonts");
    }
    files->setSearchPaths({});
    preloadFonts(std::filesystem::path(resourceRoot) / "fonts");
}

// In the forked child: what a freshly started `plonkit ARGS` would do, within the limits.
[[noreturn]] void runLimited(const ReplayRequest& request, const std::string& resourceRoot, bool endProcess) {
    const rlimit cpu{request.cpuSeconds, request.cpuSeconds + 1};
    const rlimit noCores{0, 0};
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_CORE, &noCores);
    if (request.mostMemory) {
        const rlimit memory{request.mostMemory, request.mostMemory};
        setrlimit(RLIMIT_AS, &memory);
    }
    // A run that waits rather than computes is stopped by the clock.
    alarm(request.wallSeconds);
    // The request socket stays the worker's; the run's own output goes nowhere.
    const int quiet = open("/dev/null", O_RDWR);
    dup2(quiet, STDIN_FILENO);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    close_range(STDERR_FILENO + 1, ~0U, 0);
    // A verdict reads the game's state and score: nobody sees the run, and the installed
    // resources stay as they are while it plays.
    pk::Director::getInstance()->setUnseen(true);
    pk::FileUtils::getInstance()->setResourcesFixed(true);
    std::vector<const char*> argv;
    for (const std::string& argument : request.arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    std::exit(runProgram(int(argv.size() - 1), argv.data(), resourceRoot, endProcess));
}

} // namespace

int serveReplays(const std::string& resourceRoot, bool endProcess) {
    preloadResources(resourceRoot);
    while (const std::optional<ReplayRequest> request = readReplayRequest(STDIN_FILENO)) {
        if (request->arguments.empty()) break;
        int status = NOT_RUN;
        const pid_t child = fork();
        if (child == 0) runLimited(*request, resourceRoot, endProcess);
        if (child > 0)
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        if (!writeReplayStatus(STDOUT_FILENO, status)) break;
    }
    return EXIT_SUCCESS;
}
