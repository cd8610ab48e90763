#pragma once
// Memory for the first frame's textures, faulted in on a worker while the renderer starts. The GL
// driver copies each uploaded picture into memory of its own, and fresh memory costs the main
// thread a page fault per page: most of the first frame's upload time. Handed over just before the
// uploads, the reserve is free heap memory, already resident, that those copies are made in.

#include <pk/base/WorkQueue.h>

#include <atomic>
#include <cstddef>
#include <future>
#include <memory>

namespace pk {

/// Large blocks (decoded pictures) get mappings of their own, handed back to the system when
/// freed; glibc would otherwise raise its threshold on the first free and keep the next ones in its
/// heaps after they are gone. Does nothing outside glibc.
void keepLargeBlocksInOwnMappings();

class UploadReserve {
public:
    /// Takes `bytes` (at most what the heap can serve) from the heap of the calling thread and faults
    /// them in on one of `workers`, which must outlive it. Outside glibc it holds nothing.
    UploadReserve(size_t bytes, WorkQueue& workers);
    /// Hands over if that was not done; what the uploads did not take of the reserve is then
    /// handed back to the system, on one of the workers.
    ~UploadReserve();
    UploadReserve(const UploadReserve&) = delete;
    UploadReserve& operator=(const UploadReserve&) = delete;

    /// Stops the faulting where it has got to and frees the memory, so that the next large blocks
    /// (the driver's copies of the pictures) are made in it. Later calls do nothing.
    void handOver();
    /// Bytes held until the hand-over.
    size_t size() const { return memory_ ? bytes_ : 0; }

private:
    // The worker's task runs, or is called off before it starts, never both: memory called off
    // is freed at once, memory being faulted only once the worker has let go of it.
    enum State { QUEUED, FAULTING, CALLED_OFF };
    struct Faulting {
        std::atomic<int> state{QUEUED};
        std::atomic<bool> stop{false};
        std::promise<void> done;
    };
    WorkQueue& workers_;
    char* memory_ = nullptr;
    size_t bytes_ = 0;
    std::shared_ptr<Faulting> faulting_;
    std::future<void> faulted_;
};

} // namespace pk
