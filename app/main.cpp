// plonkit: the game on the desktop, or headless for tests and automated players (see --help).

#include "Program.h"
#include "ReplayWorker.h"

#include <cstring>

// Sanitizer builds tear everything down at the end, so that leak checks still see it all.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool END_WITHOUT_TEARDOWN = false;
#else
constexpr bool END_WITHOUT_TEARDOWN = true;
#endif

int main(int argc, char* argv[]) {
    // The score service's replayer, started by the service alone: not a player's option.
    if (argc == 2 && std::strcmp(argv[1], "--replay-worker") == 0)
        return serveReplays(PK_RESOURCE_DIR, END_WITHOUT_TEARDOWN);
    return runProgram(argc, argv, PK_RESOURCE_DIR, END_WITHOUT_TEARDOWN);
}
