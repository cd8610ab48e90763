/*
 * Runs posted tasks on a fixed set of threads that share one queue, one mutex and a count of
 * running tasks. Workers sleep on wake_ and signal idle_ when the queue is empty and no task is
 * running. Tasks start in posting order, but with several workers they may finish in another.
 */
#include <pk/base/WorkQueue.h>

#include <algorithm>
#include <cstdlib>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace pk {

namespace {

void lowerThisThreadsPriority() {
#ifdef __linux__
    // Linux keeps a nice value per thread.
    constexpr int BACKGROUND_NICE = 10;
    // The thread id, not the process id, confines the change to the calling thread.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), BACKGROUND_NICE);
#endif
}

} // namespace

WorkQueue::WorkQueue(size_t workers, Priority priority) {
    for (size_t i = 0; i < std::max<size_t>(workers, 1); ++i)
        threads_.emplace_back([this, priority] { work(priority); });
}

// Tasks still queued are run before the join returns, because workers leave only once the queue is
// empty.
WorkQueue::~WorkQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkQueue::post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkQueue::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough, since a task leaves it before it runs. A task must not wait
    // here: it counts as running itself and would wait forever.
    idle_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
}

size_t WorkQueue::workersForThisMachine() {
    // Text that is not a positive number falls through to the detected count.
    if (const char* wanted = std::getenv("LP_NUM_THREADS")) {
        const long count = std::strtol(wanted, nullptr, 10);
        if (count > 0) return static_cast<size_t>(count);
    }
#ifdef __linux__
    // A process pinned to a few cores (taskset) gains nothing from more threads than those.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(CPU_COUNT(&allowed), 1);
#endif
    return std::max<size_t>(std::thread::hardware_concurrency(), 1);
}

void WorkQueue::work(Priority priority) {
    if (priority == Priority::Background) lowerThisThreadsPriority();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        ++running_;
        // The lock is dropped during the task so that other workers can go on and the task itself
        // may post.
        lock.unlock();
        task();
        lock.lock();
        --running_;
        if (tasks_.empty() && running_ == 0) idle_.notify_all();
    }
}

} // namespace pk
