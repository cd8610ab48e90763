#include "ReplayWorkers.h"

#include <cerrno>
#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The cores this process may run on (taskset narrows them), not all the machine's.
unsigned usableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    const int count = CPU_COUNT(&cores);
    return count > 0 ? unsigned(count) : 1;
}

// The worker stops a run at its wall-clock limit; a worker that says nothing for longer than that
// is no plonkit, or stuck, and is stopped for it.
constexpr int ANSWER_GRACE_MS = 2000;

bool answersInTime(int socket, uint32_t wallSeconds) {
    pollfd waiting{socket, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&waiting, 1, int(wallSeconds) * 1000 + ANSWER_GRACE_MS)) < 0 && errno == EINTR) {}
    return ready != 0;
}

} // namespace

ReplayWorkers::ReplayWorkers(std::string game, unsigned count)
    : game_(std::move(game)), most_(count ? count : usableCores()) {}

ReplayWorkers::~ReplayWorkers() {
    for (Worker& worker : idle_) stop(worker);
}

ReplayWorkers::Worker ReplayWorkers::take() {
    std::unique_lock<std::mutex> lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || started_ < most_; });
    if (!idle_.empty()) {
        Worker worker = idle_.back();
        idle_.pop_back();
        return worker;
    }
    ++started_;
    return {};
}

void ReplayWorkers::give(Worker worker) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (worker.pid > 0) idle_.push_back(worker);
        else --started_;
    }
    freed_.notify_one();
}

ReplayWorkers::Worker ReplayWorkers::start() const {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return {};
    // Built before the fork: the service runs threads, so the child may only make system calls.
    const char* argv[] = {game_.c_str(), "--replay-worker", nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(ends[1], STDIN_FILENO);
        dup2(ends[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        // The service's sockets and store stay the service's.
        close_range(STDERR_FILENO + 1, ~0U, 0);
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return {};
    }
    return {pid, ends[0]};
}

int ReplayWorkers::stop(Worker& worker) {
    close(worker.socket);
    int status = 0;
    while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {}
    worker = {};
    return status;
}

int ReplayWorkers::run(const ReplayRequest& request, double* waitedMs) {
    const auto asked = std::chrono::steady_clock::now();
    Worker worker = take();
    if (waitedMs)
        *waitedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
    int status = NOT_RUN;
    for (;;) {
        // A worker that served before and is gone now was ended from outside: it is replaced. One
        // started for this run that ends before it answers is the program's answer itself.
        const bool fresh = worker.pid <= 0;
        if (fresh) worker = start();
        if (worker.pid <= 0) break;
        if (writeReplayRequest(worker.socket, request)) {
            if (!answersInTime(worker.socket, request.wallSeconds)) {
                kill(worker.pid, SIGKILL);
                status = stop(worker);
                break;
            }
            if (const std::optional<int32_t> answer = readReplayStatus(worker.socket)) {
                status = *answer;
                break;
            }
        }
        const int ended = stop(worker);
        if (fresh) {
            status = ended;
            break;
        }
    }
    give(worker);
    return status;
}
