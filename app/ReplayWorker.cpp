#include "ReplayWorker.h"

#include "Program.h"
#include "ReplayRequest.h"

#include <pk/files/FileUtils.h>
#include <pk/sched/Director.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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
