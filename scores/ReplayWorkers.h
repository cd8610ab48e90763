#pragma once
// The service's replay workers: `plonkit --replay-worker` processes, started when first needed and
// again when one dies, one a core, each running one replay at a time.

#include "ReplayRequest.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

class ReplayWorkers {
public:
    /// `game` is the plonkit program; `count` workers at most (0: one for each core the service may use).
    ReplayWorkers(std::string game, unsigned count = 0);
    ~ReplayWorkers();
    ReplayWorkers(const ReplayWorkers&) = delete;
    ReplayWorkers& operator=(const ReplayWorkers&) = delete;

    /// The run's wait status; NOT_RUN when no worker could be started. A program that ends
    /// before it answers gives its own status, and one silent past the run's wall-clock limit is
    /// killed (SIGKILL). `waitedMs`, when given, gets the time spent waiting for a free worker.
    int run(const ReplayRequest& request, double* waitedMs = nullptr);

private:
    struct Worker {
        pid_t pid = -1;
        int socket = -1;
    };
    Worker take();
    void give(Worker worker);
    Worker start() const;
    /// Closes the worker's socket and waits for it to end; its wait status.
    static int stop(Worker& worker);

    std::string game_;
    unsigned most_;
    unsigned started_ = 0;
    std::vector<Worker> idle_;
    std::mutex mutex_;
    std::condition_variable freed_;
};
