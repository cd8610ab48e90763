#pragma once
// An X server of the test's own: Xvfb on a display number it picks itself (-displayfd), so that
// test runs at the same time never meet; it ends with the object. Where it cannot start,
// `name()` is empty and `missing()` says why, for the test's skip message.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

extern char** environ;

namespace pktest {

class XvfbServer {
public:
    XvfbServer() { start(); }
    ~XvfbServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// ":N" once the server accepts clients; empty otherwise.
    const std::string& name() const { return name_; }
    /// Why there is no server.
    const std::string& missing() const { return missing_; }

private:
    static constexpr int STARTUP_LIMIT_MS = 20000;

    void start() {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            missing_ = std::string("no pipe for Xvfb: ") + std::strerror(errno);
            return;
        }
        // Xvfb writes the display number it took to this descriptor once it accepts clients; its
        // own output is not the test's.
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, ready[1], 3);
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            posix_spawn_file_actions_addopen(&files, fd, "/dev/null", O_RDWR, 0);
        char* argv[] = {
            const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), const_cast<char*>("3"),
            const_cast<char*>("-screen"),   const_cast<char*>("0"),          const_cast<char*>("1366x768x24"),
            const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
        const int failed = posix_spawnp(&pid_, "Xvfb", &files, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&files);
        ::close(ready[1]);
        if (failed != 0) {
            pid_ = 0;
            missing_ = std::string("Xvfb cannot run (Debian package xvfb): ") + std::strerror(failed);
        } else {
            readDisplayNumber(ready[0]);
        }
        ::close(ready[0]);
    }

    void readDisplayNumber(int from) {
        std::string number;
        pollfd wait{from, POLLIN, 0};
        char c = 0;
        while (::poll(&wait, 1, STARTUP_LIMIT_MS) > 0 && ::read(from, &c, 1) == 1 && c != '\n') number += c;
        if (number.empty()) {
            missing_ = "Xvfb did not start";
            return;
        }
        name_ = ":" + number;
    }

    pid_t pid_ = 0;
    std::string name_, missing_;
};

} // namespace pktest
