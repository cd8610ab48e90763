#pragma once
// Worker threads that run posted tasks in the order they were posted (one worker: strictly one
// after another). For work that must not hold up a frame: decoding, loading, writing files.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pk {

class WorkQueue {
public:
    /// Background workers yield the processor to the main thread where the platform allows, so
    /// work done ahead (decoding) never slows the frame or the start-up it is meant to speed up.
    enum class Priority { Normal, Background };

    /// Starts `workers` threads (at least one).
    explicit WorkQueue(size_t workers = 1, Priority priority = Priority::Normal);
    /// Runs what is still queued, then joins the threads.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    /// Queues a task; it must not throw. May be called from any thread, including a task.
    void post(std::function<void()> task);
    /// Returns once every task posted before the call has finished.
    void waitIdle();
    /// Threads for work that may run side by side: the cores this process may run on, or
    /// LP_NUM_THREADS when set, never fewer than one.
    static size_t workersForThisMachine();

private:
    void work(Priority priority);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace pk
