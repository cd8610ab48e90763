#pragma once
// An X server of the test's own (Xvfb, on a display number it picks itself, so that runs at the
// same time never meet), optionally with a real window manager (openbox) on it; both end with
// the object. Where a program is missing, `missing()` names it and the test skips.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pktest {

class VirtualDisplay {
public:
    enum class Manager { None, Openbox };

    explicit VirtualDisplay(Manager manager, const std::string& screen = "1366x768x24") {
        if (!startServer(screen) || manager == Manager::None) return;
        startOpenbox();
    }
    ~VirtualDisplay() {
        stop(manager_);
        stop(server_);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    /// ":N" once the server (and the manager, when asked for) runs; empty otherwise.
    const std::string& name() const { return name_; }
    /// Why there is no display: the program that is not installed or did not start.
    const std::string& missing() const { return missing_; }

    /// The first `program` on PATH, or empty.
    static std::string findProgram(const std::string& program) {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        for (size_t start = 0; start <= dirs.size();) {
            const size_t end = std::min(dirs.find(':', start), dirs.size());
            const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
            start = end + 1;
        }
        return {};
    }

private:
    static constexpr auto STARTUP_LIMIT = std::chrono::seconds(20);

    // The helpers' output is theirs, not the test's.
    static pid_t spawn(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            posix_spawn_file_actions_addopen(&files, fd, "/dev/null", O_RDWR, 0);
        pid_t child = 0;
        const int failed = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        return failed == 0 ? child : 0;
    }

    bool startServer(const std::string& screen) {
        const std::string xvfb = findProgram("Xvfb");
        if (xvfb.empty()) {
            missing_ = "Xvfb is not installed (Debian package xvfb)";
            return false;
        }
        int ready[2];
        if (::pipe(ready) != 0) {
            missing_ = "no pipe for Xvfb";
            return false;
        }
        ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        // Xvfb writes the display number it took to this descriptor once it accepts clients.
        server_ = spawn({xvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp"});
        ::close(ready[1]);
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (::poll(&wait, 1, int(std::chrono::milliseconds(STARTUP_LIMIT).count())) > 0 &&
               ::read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(ready[0]);
        if (number.empty()) {
            missing_ = "Xvfb did not start";
            return false;
        }
        name_ = ":" + number;
        return true;
    }

    void startOpenbox() {
        const std::string openbox = findProgram("openbox");
        const std::string display = name_;
        name_.clear();
        if (openbox.empty()) {
            missing_ = "openbox is not installed (Debian package openbox)";
            return;
        }
        // openbox runs its start-up command once it manages the screen.
        const std::filesystem::path flag = std::filesystem::temp_directory_path() /
                                           ("plonkit-openbox-" + std::to_string(::getpid()) + display.substr(1));
        std::filesystem::remove(flag);
        manager_ = spawn({"/usr/bin/env", "DISPLAY=" + display, openbox, "--startup", "touch " + flag.string()});
        const auto until = std::chrono::steady_clock::now() + STARTUP_LIMIT;
        while (!std::filesystem::exists(flag) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!std::filesystem::exists(flag)) {
            missing_ = "openbox did not start";
            return;
        }
        std::filesystem::remove(flag);
        name_ = display;
    }

    static void stop(pid_t& child) {
        if (child <= 0) return;
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        child = 0;
    }

    pid_t server_ = 0, manager_ = 0;
    std::string name_, missing_;
};

} // namespace pktest
