#include "BrowserLaunch.h"

#ifdef PK_HAS_SDL

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace {

// The opener may wait for as long as the browser runs; a thread of its own reaps it.
void reapWhenDone(pid_t child) {
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

} // namespace

bool openInBrowser(const std::string& link, const std::filesystem::path& output, std::string& error) {
    const std::string target = output.empty() ? "/dev/null" : output.string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, target.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    // The link is an argument of its own, never read by a shell.
    char opener[] = "xdg-open";
    std::string argument = link;
    char* argv[] = {opener, argument.data(), nullptr};
    pid_t child = 0;
    const int failed = posix_spawnp(&child, opener, &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) {
        error = std::string("cannot start xdg-open: ") + std::strerror(failed);
        return false;
    }
    reapWhenDone(child);
    return true;
}

#endif
